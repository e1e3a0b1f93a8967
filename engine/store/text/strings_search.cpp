// Character and substring search.
#include <cstring>

#include "engine/store/text/strings.h"
#include "platform/text_case.h"

// Counts matches from 1 and returns an index from the start of text, not from start: the second
// '/' in "a/b/c" is at 3.
int32_t FindNthChar(const char* text, char c, int32_t n, int32_t start) {
  if (text == nullptr || n < 1 || start < 0 || static_cast<std::size_t>(start) > std::strlen(text)) return -1;
  int32_t seen = 0;
  for (int32_t i = start; text[i] != '\0'; ++i) {
    if (text[i] == c && ++seen == n) return i;
  }
  return -1;
}

// Here n counts from the end, but the index still counts from the front: n = 2 in "a/b/c" gives 1.
int32_t FindNthCharReverse(const char* text, char c, int32_t n) {
  if (text == nullptr || n < 1) return -1;
  int32_t seen = 0;
  for (int32_t i = static_cast<int32_t>(std::strlen(text)) - 1; i >= 0; --i) {
    if (text[i] == c && ++seen == n) return i;
  }
  return -1;
}

// The two slash kinds are not counted together: "a/b\c" with n = 2 gives -1.
int32_t FindNthSlash(const char* text, int32_t n, int32_t start) {
  const int32_t found = FindNthChar(text, '/', n, start);
  return found >= 0 ? found : FindNthChar(text, '\\', n, start);
}

// The lengths bound each read, so neither text needs a terminator. An empty pattern matches at the
// start of the buffer.
const char* FindTextNoCaseCounted(const char* buffer, int32_t buffer_length, const char* pattern,
                                  int32_t pattern_length) {
  if (buffer == nullptr || pattern == nullptr || pattern_length < 0 || pattern_length > buffer_length) {
    return nullptr;
  }
  // With 10 bytes and a pattern of 3, the last start is 7, which keeps i + k at 9 or below.
  for (int32_t i = 0; i <= buffer_length - pattern_length; ++i) {
    int32_t k = 0;
    while (k < pattern_length && platform::FoldCase(static_cast<unsigned char>(buffer[i + k])) ==
                                     platform::FoldCase(static_cast<unsigned char>(pattern[k]))) {
      ++k;
    }
    if (k == pattern_length) return buffer + i;
  }
  return nullptr;
}

const char* FindTextNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return nullptr;
  return FindTextNoCaseCounted(text, static_cast<int32_t>(std::strlen(text)), pattern,
                               static_cast<int32_t>(std::strlen(pattern)));
}
