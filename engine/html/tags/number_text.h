// Numbers as the tags write and read them: never through the user's locale
// (the decimal point is always "."), so a page is the same on every machine.
#pragma once

#include <cstdint>
#include <string>

// value in fixed-point notation with that many decimals (0 to 6), rounded
// to nearest; "nan" and "inf" for those values.
std::string FormatFixed(double value, int decimals);
// The real number that text begins with (leading blanks skipped); false when
// it begins with none, or the number is out of range.
bool ParseReal(const char* text, double* value);
// The integer that text begins with (leading blanks skipped), as atoi reads
// it; false when it begins with no digit or sign and digit.
bool ParseLeadingInteger(const char* text, int32_t* value);
