// Heap copies, guarded copies and in-place edits.
#include <cstring>
#include <new>

#include "engine/store/text/strings.h"

// The caller owns the copy and releases it with delete[]. Null means either null input or a failed
// allocation.
char* StrDup(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  char* copy = new (std::nothrow) char[size];
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

// A null source stores an empty string. The destination needs room for the source and its
// terminator.
char* SafeStrCpy(char* destination, const char* source) {
  if (destination != nullptr) std::strcpy(destination, source != nullptr ? source : "");
  return destination;
}

char* SafeStrCat(char* destination, const char* source) {
  if (destination != nullptr) std::strcat(destination, source != nullptr ? source : "");
  return destination;
}

// Copies at most length characters from start: "abcdef" with length 3 and start 2 gives "cde".
// Invalid ranges give an empty string.
char* CopySubstring(char* destination, const char* source, int32_t length, int32_t start) {
  if (destination == nullptr) return destination;
  std::size_t copied = 0;
  if (source != nullptr && length > 0 && start >= 0 && static_cast<std::size_t>(start) <= std::strlen(source)) {
    copied = strnlen(source + start, static_cast<std::size_t>(length));
    // memmove lets source and destination share one buffer.
    std::memmove(destination, source + start, copied);
  }
  destination[copied] = '\0';
  return destination;
}

void DeleteChars(char* position, int32_t count) {
  if (position == nullptr || count <= 0) return;
  const std::size_t length = std::strlen(position);
  // Capping the count keeps the move inside the text: removing 10 characters from "abc" leaves "".
  const std::size_t removed = static_cast<std::size_t>(count) < length ? static_cast<std::size_t>(count) : length;
  std::memmove(position, position + removed, length - removed + 1);
}

// Keeps the last separator: "C:\a\b.txt" gives "C:\a\", "C:b.txt" gives "C:" and "b.txt" gives "".
void GetDirectoryPart(const char* path, char* destination) {
  if (destination == nullptr) return;
  std::size_t end = 0;
  if (path != nullptr) {
    if (path[0] != '\0' && path[1] == ':') end = 2;
    for (std::size_t i = end; path[i] != '\0'; ++i) {
      if (path[i] == '/' || path[i] == '\\') end = i + 1;
    }
    std::memcpy(destination, path, end);
  }
  destination[end] = '\0';
}
