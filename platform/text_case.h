// Case-insensitive comparison of 8-bit Windows-1252 text.
//
// FoldCase is the one case-folding rule of the whole system: every comparison
// that "ignores case" (keys, names, tags, file names, words) goes through it,
// so two places never disagree on whether two texts are equal.
#pragma once

#include <cstddef>

namespace platform {

// The lower-case form of a Windows-1252 byte: A-Z, the accented capitals
// 0xC0-0xDE (not 0xD7, the multiplication sign) and the four capitals of the
// 0x80-0x9F range (S/Z with caron, OE, Y with diaeresis). Other bytes map to
// themselves.
unsigned char FoldCase(unsigned char c);

// Three-way comparison of the folded texts, like strcmp: <0, 0 or >0.
// Null pointers are not accepted.
int CompareNoCase(const char* a, const char* b);

// As CompareNoCase over at most n bytes.
int CompareNoCaseN(const char* a, const char* b, std::size_t n);

inline bool EqualsNoCase(const char* a, const char* b) { return CompareNoCase(a, b) == 0; }

}  // namespace platform
