/*
 * Lists a folder, filters its names by pattern and hands out the matches one at a time. First
 * takes a sorted snapshot of the names and then relies on Next for the first result; Next calls
 * Fill, which reads each file's status only at that point. The cursor next_ and the list names_
 * carry the search between calls, and folder_ turns each name back into a path.
 */
#include "platform/find_files.h"

#include <dirent.h>
#include <errno.h>

#include <algorithm>
#include <cstring>

#include "platform/case_fallback.h"
#include "platform/file_attributes.h"
#include "platform/file_status.h"
#include "platform/text_case.h"

namespace platform {
namespace {

bool Glob(const char* name, const char* pattern) {
  // Iterative wildcard match with one back-track point for the last "*".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' ||
               (*pattern != '\0' && FoldCase(static_cast<unsigned char>(*pattern)) ==
                                        FoldCase(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      // On a mismatch the last "*" takes in one more character and matching restarts behind it.
      // For "aab" against "*ab", the "*" first takes nothing and fails at the second "a", then
      // takes one "a" and the rest matches.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

bool IsShortNameCharacter(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of its string, so a zero byte has to be ruled out
  // separately.
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

// The characters of text usable in a short name, upper-cased (A-Z only), at
// most limit of them.
std::string ShortNamePiece(const char* begin, const char* end, std::size_t limit) {
  std::string piece;
  for (const char* p = begin; p < end && piece.size() < limit; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!IsShortNameCharacter(c)) continue;
    piece += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return piece;
}

// The short form of a name that is not a valid 8.3 name: up to six
// characters of the base, "~1", and up to three of the extension.
std::string MakeShortName(const char* name) {
  const char* end = name + std::strlen(name);
  const char* dot = std::strrchr(name, '.');
  if (dot == name) dot = nullptr;  // a leading dot starts no extension
  // Unusable characters are skipped without counting toward the limit: "my notes.text" becomes
  // "MYNOTE~1.TEX".
  std::string result = ShortNamePiece(name, dot != nullptr ? dot : end, 6) + "~1";
  if (dot != nullptr) {
    const std::string extension = ShortNamePiece(dot + 1, end, 3);
    if (!extension.empty()) result += "." + extension;
  }
  return result;
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

bool ListedBefore(const std::string& a, const std::string& b) {
  if (IsDotEntry(a) != IsDotEntry(b)) return IsDotEntry(a);
  const int folded = CompareNoCase(a.c_str(), b.c_str());
  if (folded != 0) return folded < 0;
  // Names equal but for case still need a fixed order, so "A" comes before "a".
  return a < b;
}

template <std::size_t N>
void CopyName(char (&target)[N], const std::string& name) {
  const std::size_t length = std::min(name.size(), N - 1);
  std::memcpy(target, name.data(), length);
  target[length] = '\0';
}

}  // namespace

bool MatchesPattern(const char* name, const char* pattern) {
  if (Glob(name, pattern)) return true;
  const std::size_t length = std::strlen(pattern);
  // "*.*" fails on "README" for want of a dot; cut to "*", it matches.
  if (length >= 2 && std::strcmp(pattern + length - 2, ".*") == 0) {
    return Glob(name, std::string(pattern, length - 2).c_str());
  }
  return false;
}

bool IsValidShortName(const char* name) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return true;
  const char* dot = std::strchr(name, '.');
  const std::size_t base = dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
  if (base < 1 || base > 8) return false;
  if (dot != nullptr) {
    const std::size_t extension = std::strlen(dot + 1);
    if (extension < 1 || extension > 3) return false;
  }
  for (const char* p = name; *p != '\0'; ++p) {
    // Only the first dot is exempt. A second one, as in "a.b.c", is not a short name character and
    // makes the name invalid.
    if (p != dot && !IsShortNameCharacter(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

bool FileSearch::First(const char* pattern, FindData* data) {
  Close();
  const char* slash = std::strrchr(pattern, '/');
  const std::string name_pattern = slash != nullptr ? slash + 1 : pattern;
  folder_.clear();
  if (slash != nullptr) {
    // A slash at the very start means the root, whose path already ends in "/"; other folders get
    // the slash added back.
    folder_ = slash == pattern ? "/" : ResolveExistingName(std::string(pattern, slash)) + "/";
  }
  DIR* listing = opendir(folder_.empty() ? "." : folder_.c_str());
  if (listing == nullptr) return false;
  names_.clear();
  while (const dirent* entry = readdir(listing)) {
    // A name that would not fit in file_name with its terminator is left out, as a cut name would
    // not lead back to the file.
    if (std::strlen(entry->d_name) >= sizeof(FindData::file_name)) continue;
    if (MatchesPattern(entry->d_name, name_pattern.c_str())) names_.emplace_back(entry->d_name);
  }
  closedir(listing);
  std::sort(names_.begin(), names_.end(), ListedBefore);
  next_ = 0;
  open_ = true;
  if (Next(data)) return true;
  Close();
  // Set last, so that errno left by skipped entries does not hide the reason.
  errno = ENOENT;
  return false;
}

bool FileSearch::Next(FindData* data) {
  while (open_ && next_ < names_.size()) {
    if (Fill(data)) return true;
  }
  return false;
}

bool FileSearch::Fill(FindData* data) {
  // The cursor moves on before the status is read, so a failing entry is passed over and the loop
  // in Next ends.
  const std::string& name = names_[next_++];
  const std::string path = folder_ + name;
  FileStatus status;
  if (!GetFileStatus(path.c_str(), &status)) return false;
  *data = FindData{};
  data->attributes = AttributesOf(path.c_str(), status);
  data->creation_time = status.times.creation;
  data->last_access_time = status.times.last_access;
  data->last_write_time = status.times.last_write;
  // Size is split into 32-bit halves: 5368709120 bytes give high 1 and low 1073741824. Folders
  // report 0.
  data->size_high = status.is_directory ? 0 : static_cast<uint32_t>(status.size >> 32);
  data->size_low = status.is_directory ? 0 : static_cast<uint32_t>(status.size);
  CopyName(data->file_name, name);
  if (!IsValidShortName(name.c_str())) CopyName(data->alternate_name, MakeShortName(name.c_str()));
  return true;
}

void FileSearch::Close() {
  open_ = false;
  names_.clear();
  next_ = 0;
}

}  // namespace platform
