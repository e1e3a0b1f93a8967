// Substring search with a skip table over the last byte of the window.
#include <cstddef>

#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

unsigned char Fold(char c) { return platform::FoldCase(static_cast<unsigned char>(c)); }

bool EqualNoCase(const char* a, const char* b, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// Shifts by the byte under the window's last position: the distance from
// that byte's last occurrence in pattern[0 .. length-2] to the pattern's end,
// or the whole length for a byte not in it. key() maps a byte to its table
// slot: the byte itself, or its folded form (both cases share a slot).
template <typename Key>
const char* SkipSearch(const char* buffer, int32_t buffer_length, const char* pattern, int32_t pattern_length,
                       Key key) {
  if (buffer == nullptr || pattern == nullptr || pattern_length < 0 || pattern_length > buffer_length) {
    return nullptr;
  }
  if (pattern_length == 0) return buffer;
  int32_t shift[256];
  for (int32_t& s : shift) s = pattern_length;
  for (int32_t i = 0; i < pattern_length - 1; ++i) shift[key(pattern[i])] = pattern_length - 1 - i;
  for (int32_t at = 0; at <= buffer_length - pattern_length;) {
    if (EqualNoCase(buffer + at, pattern, pattern_length)) return buffer + at;
    at += shift[key(buffer[at + pattern_length - 1])];
  }
  return nullptr;
}

}  // namespace

const char* FindTextSkipTable(const char* buffer, int32_t buffer_length, const char* pattern,
                              int32_t pattern_length) {
  return SkipSearch(buffer, buffer_length, pattern, pattern_length,
                    [](char c) { return static_cast<unsigned char>(c); });
}

const char* FindTextSkipTableNoCase(const char* buffer, int32_t buffer_length, const char* pattern,
                                    int32_t pattern_length) {
  return SkipSearch(buffer, buffer_length, pattern, pattern_length, Fold);
}
