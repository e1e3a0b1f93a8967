// Element names: Windows-1252 text outside, UTF-16 inside the file.
//
// Every caller's 8-bit name is mapped through platform/cp1252.h, one byte to
// one UTF-16 unit. The file keeps its siblings in the format's order: a
// shorter name first, names of one length by their upper-case units. Two
// names are the same element when they are equal in that upper-case form;
// for names made from Windows-1252 text that is exactly platform::EqualsNoCase.
#pragma once

#include <string>

#include "platform/cfb/types.h"

namespace platform::cfb {

// The UTF-16 form of an 8-bit name in *out. kInvalidName for an empty name,
// more than 31 characters, or one of the characters / \ : ! that the format
// reserves.
Status EncodeName(const std::string& name, std::u16string* out);

// The Windows-1252 form of a stored name; units the set lacks become "?".
std::string DecodeName(const std::u16string& name);

// The format's simple upper-case form of one UTF-16 unit (Latin, Greek and
// Cyrillic letters; every other unit is its own upper case).
char16_t UpperUnit(char16_t unit);

// The format's sibling order: <0, 0 (same element) or >0.
int CompareNames(const std::u16string& a, const std::u16string& b);

}  // namespace platform::cfb
