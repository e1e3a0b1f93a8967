/*
 * Formats and parses numbers with to_chars and from_chars, which ignore the locale. The parsers
 * read a leading number and ignore what follows it.
 */
#include "engine/html/tags/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

const char* SkipBlanks(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  // The largest double has 309 digits before the point, so with sign, point and six decimals it
  // still fits.
  char text[512];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

bool ParseReal(const char* text, double* value) {
  if (text == nullptr) return false;
  text = SkipBlanks(text);
  const char* end = text + std::strlen(text);
  // from_chars takes no "+" sign.
  const char* start = *text == '+' ? text + 1 : text;
  const auto result = std::from_chars(start, end, *value, std::chars_format::general);
  // from_chars accepts "inf" and "nan", which are refused here although *value already holds them;
  // callers use it only on true.
  return result.ec == std::errc() && std::isfinite(*value);
}

bool ParseLeadingInteger(const char* text, int32_t* value) {
  if (text == nullptr) return false;
  text = SkipBlanks(text);
  const char* start = *text == '+' ? text + 1 : text;
  // "12abc" gives 12; a number too large for int32_t gives false and leaves *value as it was.
  const auto result = std::from_chars(start, start + std::strlen(start), *value);
  return result.ec == std::errc();
}
