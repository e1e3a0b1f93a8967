/*
 * Percent-escapes and unescapes URLs, with the first '?' as the border: behind it only markup
 * bytes are escaped, and nothing is decoded.
 */
#include <cstring>

#include "engine/html/hex_bytes.h"
#include "engine/html/html_escape.h"

namespace {

bool NeedsPercent(unsigned char b) { return b == ' ' || b == '#' || b == '%' || b >= 128; }

// The bytes that could end a quoted attribute or the tag around a URL.
bool IsMarkupByte(unsigned char b) { return b == '"' || b == '\'' || b == '<' || b == '>'; }

}  // namespace

void EncodeURL(std::string& text) {
  const size_t query = text.find('?');
  const size_t end = query == std::string::npos ? text.size() : query;
  std::string encoded;
  encoded.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A '%' before the query is escaped too, so encoding twice changes the text: "a b?c d" becomes
    // "a%20b?c d", then "a%2520b?c d".
    if (IsMarkupByte(b) || (i < end && NeedsPercent(b))) {
      const std::array<char, 2> digits = HexByte(b);
      encoded += '%';
      encoded.append(digits.data(), digits.size());
    } else {
      encoded += static_cast<char>(b);
    }
  }
  text.swap(encoded);
}

void DecodeURL(char* text) {
  char* end = std::strchr(text, '?');
  if (end == nullptr) end = text + std::strlen(text);
  char* out = text;
  for (const char* in = text; in < end;) {
    // A '%' with fewer than two characters left before the query is copied as it stands.
    if (*in == '%' && end - in >= 3) {
      *out++ = static_cast<char>(ParseHexByte(in + 1, 2));
      in += 3;
    } else {
      *out++ = *in++;
    }
  }
  // Closes the gap left by decoding, terminator included; the ranges can overlap, hence memmove.
  if (out != end) std::memmove(out, end, std::strlen(end) + 1);
}

void DecodeURL(std::string& text) {
  DecodeURL(text.data());
  text.resize(std::strlen(text.c_str()));
}
