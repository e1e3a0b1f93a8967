// The rules the settings store and the content objects apply to keys and
// values: a path separator for values of "directory" keys and the scramble of
// values of "password" keys. HasWordPrefix, which decides which keys they
// apply to, is exported from <brontel/setup.h>.
#pragma once

#include <brontel/setup.h>

#include <cstddef>
#include <string>
#include <string_view>

// Room for a directory value with its separator and terminator.
inline constexpr size_t kDirectoryValueSize = 260;

// The separator a path uses: "/" when it holds a "/" anywhere, else "\".
char PathSeparatorFor(const char* path);

// The directory rule, which the settings and state stores and the content
// objects (not the items) apply to every text they keep: the text to keep
// for `value` under `key`. When key holds a word beginning "directory"
// (HasWordPrefix) and value is not empty and ends in neither "\" nor "/",
// that is value followed by a separator, "/" when value holds a "/"
// anywhere, else "\", written into `buffer`; otherwise value itself (the
// pointer passed in). Null, with nothing written, when value needs a
// separator and is longer than 258 characters, so that with it it would not
// fit the buffer.
const char* ApplyDirectoryRule(const char* key, const char* value, char (&buffer)[kDirectoryValueSize]);

// Copies `source` into `destination` (room for strlen(source) + 1 bytes; the
// two may be the same buffer) and raises each byte by its position, modulo
// 256: "abc" becomes "ace". A byte that becomes NUL ends the text there; see
// ScrambledBytes for the form that keeps every byte.
void ScrambleValue(const char* source, char* destination);

// The inverse of ScrambleValue: each byte lowered by its position, modulo 256.
void UnscrambleValue(const char* source, char* destination);

// The scrambled form of `value` with every byte kept, a NUL included, so a
// caller can see whether that form can be stored as text.
std::string ScrambledBytes(std::string_view value);
