// Private-profile (INI) files: named values in sections of a text file.
//
// Reading: see platform/ini_text.h for how a file is read (LF, CRLF or CR CR
// LF lines, a UTF-8 byte-order mark skipped, names matched ignoring case after
// trimming, first match wins, blanks trimmed and one pair of quotes removed
// from values). A missing or unreadable file reads as an empty one. Reads take
// no lock: a write replaces the whole file in one rename, so a reader sees
// either the old file or the new one. A file is parsed once and the parse
// kept while the file stays as it was (platform/ini_cache.h), so reading many
// keys costs one parse and a status call per key.
//
// Writing: every write call reaches the file before it returns. The new text
// goes to an unnamed file in the same folder, which then replaces the file by
// rename, so a crash never leaves half a file; writers hold a lock on the
// folder from reading the old text to the rename, so no two threads or
// processes lose each other's writes. No lock file or temporary file is left
// beside the file, after a crash neither (platform/ini_replace.h). A new file
// is created with mode 0600; a replaced file keeps its mode. Each write
// changes the file's modify time: to the present time, or, when the clock has
// not moved on since the last write, to just after that write's time. A
// write rewrites the whole file: to change many keys, change them in one
// WriteIniStrings call.
//
// Paths are local paths with "/"; an existing file is found under a name
// that differs only in case (platform/case_fallback.h), and a write replaces
// that file. Texts are 8-bit and end at their first NUL. Every function may
// be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Copies the value of `key` in `section` of the file `path` into `buffer`
// (`size` bytes), or `default_value` (null meaning "") when the key is absent.
// The text is cut to size - 1 characters and NUL-terminated. Returns the
// number of characters copied, without the NUL; 0 when size is 0. Section
// and key must not be null (list keys and sections with the functions below).
uint32_t ReadIniString(const char* section, const char* key, const char* default_value, char* buffer,
                       uint32_t size, const char* path);

// Lists the keys of `section`, or the section names of the file, in file
// order, each followed by a NUL, the list followed by one more NUL. Returns
// the list's length without the final NUL. When the list does not fit, the
// buffer holds as much as fits, ending in two NULs, and the result is
// size - 2 (0 for a size below 2). The section must not be null.
uint32_t ReadIniKeys(const char* section, char* buffer, uint32_t size, const char* path);
uint32_t ReadIniSectionNames(char* buffer, uint32_t size, const char* path);

// The entries of `section` as (key, value) pairs, in file order: each key
// that ReadIniKeys lists, with the value ReadIniString reads for it. One read
// for the whole section, where a key-by-key read checks the file once per key.
std::vector<std::pair<std::string, std::string>> ReadIniSection(const char* section, const char* path);

// Sets `key` = `value` in `section` of `path`, creating the file and the
// section when they are missing; a null `value` deletes the key (deleting
// from a missing file creates nothing). A null `section` asks only that
// earlier writes have reached the file, which they always have: it returns
// true at once. Returns false, writing nothing, for a null key, a section
// that is empty or holds "]", CR or LF, a key that IsStorableIniKey refuses
// or a value that IsStorableIniValue refuses, and when the file cannot be
// written (the old file then stays as it was).
bool WriteIniString(const char* section, const char* key, const char* value, const char* path);

// One change of a WriteIniStrings batch: key = value in section, or without
// a value the key deleted.
struct IniChange {
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

// Makes the changes in their order, as that many WriteIniString calls would
// (a later change of a key, in any case, wins), with one read and one
// rewrite of the file for all of them. Returns false, writing nothing, when
// any change would be refused by WriteIniString (its section, key or value)
// or when the file cannot be written. Changes that only delete, from a
// missing file, create nothing; an empty list writes nothing.
bool WriteIniStrings(const std::vector<IniChange>& changes, const char* path);

// A key can be stored when it is not empty after trimming, holds no CR, LF,
// NUL or "=" and does not begin with "[" or ";".
bool IsStorableIniKey(std::string_view key);
// A value can be stored when it holds no CR, LF or NUL.
bool IsStorableIniValue(std::string_view value);
// A value reads back exactly as it was written when it can be stored, does
// not begin or end with a blank or tab and is not enclosed in one pair of
// matching quotes (which reading would remove).
bool IniValueReadsBack(std::string_view value);

}  // namespace platform
