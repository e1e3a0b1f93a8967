// Numbers as the settings and state files hold them: signed decimal text,
// independent of the process's locale.
#pragma once

#include <cstdint>

// Reads text as the C library's conversion to a 32-bit long does: leading
// white space (space, tab, line feed, vertical tab, form feed, carriage
// return) skipped, an optional sign, then decimal digits up to the first
// other character. No digits give 0; a value beyond the 32-bit range gives
// INT32_MAX or INT32_MIN.
int32_t ParseStoredNumber(const char* text);

// Room for the longest number, "-2147483648", and its NUL.
inline constexpr int kStoredNumberSize = 12;

// Writes number as signed decimal text into text (kStoredNumberSize bytes).
void FormatStoredNumber(int32_t number, char* text);
