// Private-profile (INI) files: named values in sections of a text file.
//
// Reading: see platform/ini_text.h for how a file is read (LF or CRLF lines,
// names matched ignoring case after trimming, first match wins, blanks
// trimmed and one pair of quotes removed from values). A missing or
// unreadable file reads as an empty one. Reads take no lock: a write replaces
// the whole file in one rename, so a reader sees either the old file or the
// new one.
//
// Writing: every write call reaches the file before it returns. The new text
// goes to a temporary file beside the file, which then replaces it by rename,
// so a crash never leaves half a file. Writers hold an exclusive flock on the
// lock file "<path>.lock" (and a mutex of this process) from reading the old
// text to the rename, so no two threads or processes lose each other's
// writes. A new file is created with mode 0600; a replaced file keeps its
// mode. Each write changes the file's modify time: to the present time, or,
// when the clock has not moved on since the last write, to just after that
// write's time.
//
// Paths are local paths with "/"; an existing file is found under a name
// that differs only in case (platform/case_fallback.h), and a write replaces
// that file. Texts are 8-bit and end at their first NUL. Every function may
// be called from any thread.
#pragma once

#include <cstdint>
#include <string_view>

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

// Sets `key` = `value` in `section` of `path`, creating the file and the
// section when they are missing; a null `value` deletes the key (deleting
// from a missing file creates nothing). A null `section` asks only that
// earlier writes have reached the file, which they always have: it returns
// true at once. Returns false, writing nothing, for a null key, a section
// that is empty or holds "]", CR or LF, a key that IsStorableIniKey refuses
// or a value that IsStorableIniValue refuses, and when the file cannot be
// written (the old file then stays as it was).
bool WriteIniString(const char* section, const char* key, const char* value, const char* path);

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
