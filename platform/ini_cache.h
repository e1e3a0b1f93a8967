// Parsed INI files kept between calls, so that reading many keys of one file
// parses it once, and a write starts from the parse the last write left.
//
// An entry holds a file's bytes and their parse, keyed on the file's path
// and identity: device, inode, size and modify time. A write of this layer
// gives the file a new inode and a later modify time; any other change of
// the file changes its size or its modify time, except a rewrite in place to
// the same size within one tick of the file system's clock. So while a
// file's modify time is that recent, the entry is used only after the file's
// bytes were read again and found equal to the entry's. (A program that
// rewrites a file to the same size and then sets its old modify time back is
// not noticed.)
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ini_text.h"

namespace platform {

struct IniFileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_seconds = 0;
  long modified_nanoseconds = 0;

  static IniFileIdentity Of(const struct stat& status);
  bool operator==(const IniFileIdentity&) const = default;
};

// The parse of the file at path, whose status the caller has just taken; an
// empty text when it cannot be read. Shared: never changed once returned.
std::shared_ptr<const IniText> LoadIniText(const std::string& path, const struct stat& status);

// For a writer that holds the file's lock: the parse of the file as it is
// now, which the caller may change (its own copy, out of the cache), and the
// file's status. *exists false for a missing file; false when the file
// exists but cannot be read.
bool TakeIniTextForWrite(const std::string& path, std::shared_ptr<IniText>* text, bool* exists,
                         struct stat* status);

// Keeps text, the parse of bytes, as the file at path, which the caller has
// just written with these bytes and now has this identity.
void KeepIniText(const std::string& path, const IniFileIdentity& identity, std::string bytes,
                 std::shared_ptr<IniText> text);

}  // namespace platform
