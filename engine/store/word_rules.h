// The rules the settings store and the content objects apply to keys and
// values: a path separator for values of "directory" keys and the scramble of
// values of "password" keys. HasWordPrefix, which decides which keys they
// apply to, is exported from <brontel/setup.h>.
#pragma once

#include <brontel/setup.h>

#include <string>
#include <string_view>

// True when `path` is not empty and its last character is neither "\" nor "/".
bool NeedsTrailingSeparator(const char* path);

// "/" when `path` holds a "/" anywhere, else "\". Constant text.
const char* PathSeparatorFor(const char* path);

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
