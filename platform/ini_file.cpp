/*
 * Turns each read into a lookup on a shared parse that is not changed, and each write into one
 * locked cycle of parse, edit and replace. Reads get their parse from ReadText and copy the
 * results out through CopyCut or CopyList. Writes end in WriteIniStrings, where the order matters:
 * check all changes, resolve the name, lock, take the parse, edit it, replace the file, then hand
 * the edited parse to the cache.
 */
#include "platform/ini_file.h"

#include <string.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/case_fallback.h"
#include "platform/ini_cache.h"
#include "platform/ini_replace.h"
#include "platform/ini_text.h"

namespace platform {
namespace {

// The length 3 keeps the NUL in the set; a view made from the bare literal would end before it.
bool HoldsLineBreakOrNul(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

std::string_view TrimLeft(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// A header's name ends at its first "]", so a section stored as "a]b" would read back as "a".
bool IsStorableSection(std::string_view section) {
  return !TrimLeft(section).empty() && !HoldsLineBreakOrNul(section) && section.find(']') == std::string_view::npos;
}

bool IsStorableChange(const IniChange& change) {
  return IsStorableSection(change.section) && IsStorableIniKey(change.key) &&
         (!change.value || IsStorableIniValue(*change.value));
}

std::shared_ptr<const IniText> ReadText(const char* path) {
  // The name as given is the common case: one status call, no lookup.
  std::string file = path;
  struct stat status;
  if (stat(file.c_str(), &status) != 0) {
    file = ResolveExistingName(path);
    // An empty parse instead of null lets callers look things up without a check: they find no
    // keys and no sections.
    if (stat(file.c_str(), &status) != 0) return std::make_shared<const IniText>("");
  }
  CleanIniLeftoversOnFirstRead(file);
  return LoadIniText(file, status);
}

uint32_t CopyCut(std::string_view text, char* buffer, uint32_t size) {
  // Must come first: size is unsigned, so size - 1 would wrap round for 0. With size 4, "abcdef"
  // is copied as "abc" and a NUL, and 3 is returned.
  if (size == 0) return 0;
  const size_t length = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<uint32_t>(length);
}

// The names "a" and "bc" make a list of 5 bytes with their NULs. Size 6 holds it whole and returns
// 5; size 5 gets "a", NUL, "b" and two NULs, and returns 3, so the last name may be cut short.
uint32_t CopyList(const std::vector<std::string>& names, char* buffer, uint32_t size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  if (list.size() + 1 <= size) {
    memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    // An empty list has no name's NUL before the final one, so the second NUL is written here;
    // size is at least 2 by now.
    if (list.empty()) buffer[1] = '\0';
    return static_cast<uint32_t>(list.size());
  }
  memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

}  // namespace

bool IsStorableIniKey(std::string_view key) {
  // Blanks are skipped first because reading does so too: " [x" at the start of a line would be
  // taken for a header.
  const std::string_view start = TrimLeft(key);
  if (start.empty() || start.front() == '[' || start.front() == ';') return false;
  return !HoldsLineBreakOrNul(key) && key.find('=') == std::string_view::npos;
}

bool IsStorableIniValue(std::string_view value) { return !HoldsLineBreakOrNul(value); }

bool IniValueReadsBack(std::string_view value) {
  if (!IsStorableIniValue(value)) return false;
  if (value.empty()) return true;
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  if (is_blank(value.front()) || is_blank(value.back())) return false;
  // The same test as in EntryValue: a lone quote character stays, while two quotes with nothing
  // between would read back as empty.
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return !quoted;
}

uint32_t ReadIniString(const char* section, const char* key, const char* default_value, char* buffer,
                       uint32_t size, const char* path) {
  // An entry with nothing after its "=" counts as found, so it yields "" and not the default.
  const std::optional<std::string> value = ReadText(path)->Find(section, key);
  if (value) return CopyCut(*value, buffer, size);
  return CopyCut(default_value != nullptr ? default_value : "", buffer, size);
}

uint32_t ReadIniKeys(const char* section, char* buffer, uint32_t size, const char* path) {
  return CopyList(ReadText(path)->Keys(section), buffer, size);
}

std::vector<std::pair<std::string, std::string>> ReadIniSection(const char* section, const char* path) {
  const std::shared_ptr<const IniText> text = ReadText(path);
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::string& key : text->Keys(section)) {
    // Looked up before key is moved from, and in the same parse that listed the keys.
    std::string value = text->Find(section, key).value_or("");
    entries.emplace_back(std::move(key), std::move(value));
  }
  return entries;
}

uint32_t ReadIniSectionNames(char* buffer, uint32_t size, const char* path) {
  return CopyList(ReadText(path)->SectionNames(), buffer, size);
}

bool WriteIniStrings(const std::vector<IniChange>& changes, const char* path) {
  bool sets = false;
  for (const IniChange& change : changes) {
    if (!IsStorableChange(change)) return false;
    sets = sets || change.value.has_value();
  }
  if (changes.empty()) return true;

  const std::string file = ResolveExistingName(path);
  IniFolderLock lock(file);
  if (!lock.held()) return false;
  std::shared_ptr<IniText> text;
  bool exists = false;
  struct stat old;
  // Taken under the lock: a parse from before it could lack another writer's change, which the
  // replace would then undo.
  if (!TakeIniTextForWrite(file, &text, &exists, &old)) return false;
  if (!exists && !sets) return true;
  for (const IniChange& change : changes) {
    if (change.value) {
      text->Set(change.section, change.key, *change.value);
    } else {
      text->Remove(change.section, change.key);
    }
  }
  std::string bytes = text->Bytes();
  struct stat written;
  if (!ReplaceIniFile(file, bytes, exists ? &old : nullptr, &written)) return false;
  // Still under the lock, which is released on return. A failed replace never gets here, so edits
  // that did not reach the file are not kept.
  KeepIniText(file, IniFileIdentity::Of(written), std::move(bytes), std::move(text));
  return true;
}

bool WriteIniString(const char* section, const char* key, const char* value, const char* path) {
  // Both null checks come before the IniChange is built, as a std::string cannot be made from
  // null.
  if (section == nullptr) return true;
  if (key == nullptr) return false;
  IniChange change{section, key, value != nullptr ? std::optional<std::string>(value) : std::nullopt};
  return WriteIniStrings({std::move(change)}, path);
}

}  // namespace platform
