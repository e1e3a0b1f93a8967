// Directory search: the entries of one folder whose names match a pattern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_time.h"

namespace platform {

// One entry found, in the field order callers have always seen.
struct FindData {
  uint32_t attributes = 0;  // file_attributes.h
  FileTime creation_time = 0;     // universal time
  FileTime last_access_time = 0;
  FileTime last_write_time = 0;
  uint32_t size_high = 0;
  uint32_t size_low = 0;
  uint32_t reserved0 = 0;
  uint32_t reserved1 = 0;
  char file_name[260] = {};
  // Empty when file_name is a valid 8.3 name; otherwise a short form of it
  // ("LONGNA~1.HTM"). Only whether it is empty carries meaning.
  char alternate_name[14] = {};
};

// True when name matches pattern: "*" matches any run of characters, "?"
// exactly one, everything else itself ignoring case (FoldCase). A pattern
// ending in ".*" also matches the names that match it without those two
// characters, so "*.*" matches every name, dotted or not, and "a.*" matches
// "a".
bool MatchesPattern(const char* name, const char* pattern);

// True when name is a valid 8.3 name: a base of 1 to 8 and an optional
// extension of 1 to 3 characters after one ".", each a letter (either case),
// a digit, one of !#$%&'()-@^_`{}~ or a byte of 0x80 and above. "." and ".."
// count as valid.
bool IsValidShortName(const char* name);

// A search over the entries of one folder. The pattern is a folder path and,
// after the last "/", the name pattern; without a "/" the current folder is
// searched. The folder part is found ignoring case like any existing name.
// Entries come in a stable order: "." and "..", then the rest by name
// ignoring case (ties in byte order). The folder is listed when the search
// starts; each entry's attributes, size and times are read when it is
// returned, and an entry that has gone by then is skipped. Names longer than
// 259 bytes are skipped. Not copyable; one thread at a time.
class FileSearch {
 public:
  FileSearch() = default;
  ~FileSearch() = default;
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;
  FileSearch(FileSearch&&) noexcept = default;
  FileSearch& operator=(FileSearch&&) noexcept = default;

  // Starts a search and fills data with the first entry. False when the
  // folder cannot be read (errno set) or no entry matches (errno ENOENT);
  // the search is then closed.
  bool First(const char* pattern, FindData* data);

  // The next entry; false when there are no more (the search stays open
  // until Close).
  bool Next(FindData* data);

  // Ends the search. Harmless when not open.
  void Close();

  bool IsOpen() const { return open_; }

 private:
  bool Fill(FindData* data);

  bool open_ = false;
  std::string folder_;  // ends in "/" unless empty (the current folder)
  std::vector<std::string> names_;
  std::size_t next_ = 0;
};

}  // namespace platform
