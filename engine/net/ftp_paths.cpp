/*
 * Rewrites backslashes to '/' before splitting, so one separator is enough to look for;
 * StripTrailingSeparator does no rewriting and expects that form already.
 */
#include "engine/net/ftp_paths.h"

std::string WirePath(const char* path) {
  std::string text = path != nullptr ? path : "";
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

std::string StripTrailingSeparator(const std::string& path) {
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

TRemotePath SplitRemotePath(const char* path) {
  const std::string wire = WirePath(path);
  const std::size_t last = wire.rfind('/');
  if (last == std::string::npos) return {"", wire};
  // "/a/b" gives "/a" and "b"; "/a/" gives "/a" and "".
  return {last == 0 ? "/" : wire.substr(0, last), wire.substr(last + 1)};
}
