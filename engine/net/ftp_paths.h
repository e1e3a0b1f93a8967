// Remote paths as the FTP client sends and splits them.
#pragma once

#include <string>

// The path as it goes on the wire: "\" becomes "/" (a null path is "").
std::string WirePath(const char* path);

// The path without one trailing separator; "/" alone stays.
std::string StripTrailingSeparator(const std::string& path);

// A path split at its last separator: the folder before it ("/" for a path
// like "/name", "" without a separator) and the name after it.
struct TRemotePath {
  std::string folder;
  std::string name;
};
TRemotePath SplitRemotePath(const char* path);
