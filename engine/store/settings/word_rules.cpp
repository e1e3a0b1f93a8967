/*
 * Decides which keys get special treatment and changes their values: directories gain a closing
 * separator, passwords are shifted byte by byte. Both directions of the shift share one helper, so
 * they stay exact inverses.
 */
#include "engine/store/settings/word_rules.h"

#include <string.h>

#include "platform/text_case.h"

namespace {

char Shifted(char byte, size_t position, int direction) {
  // Unsigned arithmetic wraps, so the mask is right in both directions: 'a' (97) at position 2
  // becomes 99, and 99 lowered by 2 becomes 97 again.
  const unsigned shifted = static_cast<unsigned char>(byte) + direction * static_cast<unsigned>(position);
  return static_cast<char>(shifted & 0xFF);
}

// Copies first, so source and destination may overlap, then shifts each
// original byte; the loop runs over the source's length, not up to a NUL the
// shift may have produced.
void ShiftValue(const char* source, char* destination, int direction) {
  const size_t length = strlen(source);
  memmove(destination, source, length + 1);
  for (size_t i = 0; i < length; ++i) destination[i] = Shifted(destination[i], i, direction);
}

bool NeedsTrailingSeparator(const char* path, size_t length) {
  return length > 0 && path[length - 1] != '\\' && path[length - 1] != '/';
}

}  // namespace

char PathSeparatorFor(const char* path) { return strchr(path, '/') != nullptr ? '/' : '\\'; }

BRONTEL_C int32_t HasWordPrefix(const char* text, const char* word) {
  if (text == nullptr || word == nullptr) return 0;
  const size_t word_length = strlen(word);
  for (const char* p = text; *p != '\0'; ++p) {
    // A word starts at the beginning or after a blank: "Mail Directory" matches "directory",
    // "Subdirectory" does not.
    const bool word_starts_here = p == text || p[-1] == ' ';
    if (word_starts_here && platform::CompareNoCaseN(p, word, word_length) == 0) return 1;
  }
  // An empty text skips the loop, so an empty word is answered here.
  return word_length == 0 ? 1 : 0;
}

const char* ApplyDirectoryRule(const char* key, const char* value, char (&buffer)[kDirectoryValueSize]) {
  if (!HasWordPrefix(key, "directory")) return value;
  const size_t length = strlen(value);
  if (!NeedsTrailingSeparator(value, length)) return value;
  // 258 characters plus separator and terminator fill the 260 bytes exactly; 259 are refused.
  if (length + 2 > kDirectoryValueSize) return nullptr;
  memcpy(buffer, value, length);
  buffer[length] = PathSeparatorFor(value);
  buffer[length + 1] = '\0';
  return buffer;
}

void ScrambleValue(const char* source, char* destination) { ShiftValue(source, destination, 1); }

void UnscrambleValue(const char* source, char* destination) { ShiftValue(source, destination, -1); }

std::string ScrambledBytes(std::string_view value) {
  std::string scrambled(value);
  for (size_t i = 0; i < scrambled.size(); ++i) scrambled[i] = Shifted(scrambled[i], i, 1);
  return scrambled;
}
