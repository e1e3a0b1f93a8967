// Conversions between 8-bit text and the 16-bit text of compound-file names.
#include <cstring>
#include <new>

#include "engine/store/text/strings.h"
#include "platform/cp1252.h"

// Each byte gives one unit, so the destination needs strlen(text) + 1 units. The returned count
// excludes the terminator.
int32_t AnsiToWide(char16_t* destination, const char* text) {
  int32_t n = 0;
  for (; text[n] != '\0'; ++n) {
    destination[n] = static_cast<char16_t>(platform::Cp1252ToUnicode(static_cast<unsigned char>(text[n])));
  }
  destination[n] = 0;
  return n;
}

void WideToAnsi(char* destination, const char16_t* wide) {
  std::size_t n = 0;
  // Keeps the low byte of each unit: U+00E9 becomes the byte 0xE9.
  for (; wide[n] != 0; ++n) destination[n] = static_cast<char>(wide[n] & 0xFF);
  destination[n] = '\0';
}

int32_t WideLength(const char16_t* wide) {
  int32_t n = 0;
  while (wide[n] != 0) ++n;
  return n;
}

// WideToAnsi writes one byte per unit, so the length plus one is enough. The caller releases the
// copy with delete[].
char* WideToNewAnsi(const char16_t* wide) {
  if (wide == nullptr) return nullptr;
  char* copy = new (std::nothrow) char[static_cast<std::size_t>(WideLength(wide)) + 1];
  if (copy != nullptr) WideToAnsi(copy, wide);
  return copy;
}

void AppendAnsiToWide(char16_t* destination, const char* text) {
  // Writing starts on the old terminator, so the destination must already be terminated.
  AnsiToWide(destination + WideLength(destination), text);
}

void AppendWideToAnsi(char* destination, const char16_t* wide) {
  WideToAnsi(destination + std::strlen(destination), wide);
}
