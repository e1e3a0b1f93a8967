#include "engine/store/settings/setup_numbers.h"

#include <charconv>
#include <limits>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int32_t ParseStoredNumber(const char* text) {
  while (IsSpace(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Accumulates the magnitude, stopping at one past INT32_MAX so it never
  // overflows; the limit for a negative number is one larger.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    if (magnitude > limit) magnitude = limit;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void FormatStoredNumber(int32_t number, char* text) {
  const std::to_chars_result end = std::to_chars(text, text + kStoredNumberSize - 1, number);
  *end.ptr = '\0';
}
