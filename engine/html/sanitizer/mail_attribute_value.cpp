/*
 * Turns a stored attribute value into plain bytes in one pass and escapes such bytes for writing.
 * At each "&" the decoder asks ReadReference for a byte and an end offset, and goes on behind the
 * reference or, when there is none, behind the "&" alone.
 */
#include "engine/html/sanitizer/mail_attribute_value.h"

#include "engine/html/entity_table.h"
#include "engine/html/html_escape.h"

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsNameByte(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsControl(unsigned char c) { return c < 32 || c == 127; }

// The reference that starts at text[at] == '&': its byte, and in *end the
// offset behind it; -1 when it is none.
int ReadReference(const char* text, int32_t length, int32_t at, int32_t* end) {
  int32_t i = at + 1;
  if (i < length && text[i] == '#') {
    ++i;
    const bool hexadecimal = i < length && (text[i] == 'x' || text[i] == 'X');
    if (hexadecimal) ++i;
    const int32_t digits = i;
    while (i < length && (hexadecimal ? IsHexDigit(text[i]) : IsDecimalDigit(text[i]))) ++i;
    if (i == digits) return -1;
    // For "&#65;" the lookup gets "#65", without "&" and ";", and *end becomes 5; for "&#65" it
    // becomes 4.
    const int byte = FindEntityChar(text + at + 1, i - at - 1);
    *end = i < length && text[i] == ';' ? i + 1 : i;
    return byte;
  }
  while (i < length && IsNameByte(text[i])) ++i;
  // The required ";" leaves "?a=1&copy=2" unchanged.
  if (i == at + 1 || i >= length || text[i] != ';') return -1;
  const int byte = FindEntityChar(text + at + 1, i - at - 1);
  *end = i + 1;
  return byte;
}

}  // namespace

std::string DecodeMailAttributeValue(const char* text, int32_t length, bool drop_controls) {
  std::string decoded;
  decoded.reserve(static_cast<size_t>(length));
  for (int32_t at = 0; at < length;) {
    unsigned char byte = static_cast<unsigned char>(text[at]);
    int32_t next = at + 1;
    if (byte == '&') {
      const int referenced = ReadReference(text, length, at, &next);
      // *end may already be set when the lookup fails, hence the reset of next.
      if (referenced >= 0) byte = static_cast<unsigned char>(referenced);
      else next = at + 1;
    }
    at = next;
    // Tested after decoding, so "&#9;" is treated like a raw tab.
    if (!IsControl(byte)) decoded += static_cast<char>(byte);
    else if (!drop_controls) decoded += ' ';
  }
  return decoded;
}

std::string EncodeMailAttributeValue(std::string decoded) {
  EncodeEntities(decoded);
  return decoded;
}
