// Element names: Windows-1252 text outside, UTF-16 inside the file.
//
// Every caller's 8-bit name is mapped through platform/cp1252.h, one byte to
// one UTF-16 unit. The file keeps its siblings in the format's order: a
// shorter name first, names of one length by their upper-case units. Two
// names are the same element when they are equal in that upper-case form;
// for names made from Windows-1252 text that is exactly platform::EqualsNoCase.
//
// Files from other writers may hold names with characters outside
// Windows-1252. Each such character reads as "?", so different names can
// read the same ("\u4E2D" and "\u6587" both read "?", and so does a real
// "?"). A name given to the layer stands for every element it reads as
// (ListedNameMatches); when a name holding "?" stands for more than one
// element of a storage, operations on it fail with kAmbiguousName instead of
// picking one.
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

// True when wanted, the UTF-16 form of a caller's name, stands for the
// stored name: the same length and, place by place, the same unit ignoring
// case, or a "?" in wanted where the stored name holds "?" or a unit outside
// Windows-1252. Without "?" in wanted this is CompareNames(...) == 0.
bool ListedNameMatches(const std::u16string& stored, const std::u16string& wanted);

}  // namespace platform::cfb
