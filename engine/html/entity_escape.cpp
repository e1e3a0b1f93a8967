#include <charconv>
#include <cstring>

#include "engine/html/entity_table.h"
#include "engine/html/html_escape.h"
#include "platform/cp1252.h"

namespace {

bool NeedsEntity(unsigned char b) { return b == '"' || b == '&' || b == '<' || b == '>' || b >= 128; }

bool EndsEntityName(char c) { return c == ';' || c == ' ' || c == '?' || c == '\0'; }

}  // namespace

void EncodeEntities(std::string& text) {
  size_t first = 0;
  while (first < text.size() && !NeedsEntity(static_cast<unsigned char>(text[first]))) ++first;
  if (first == text.size()) return;
  std::string encoded(text, 0, first);
  encoded.reserve(text.size() + 16);
  for (size_t i = first; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!NeedsEntity(b)) {
      encoded += static_cast<char>(b);
      continue;
    }
    encoded += '&';
    if (const char* name = EntityName(b)) {
      encoded += name;
    } else {
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(platform::Cp1252ToUnicode(b))).ptr;
      encoded += '#';
      encoded.append(digits, end);
    }
    encoded += ';';
  }
  text.swap(encoded);
}

void DecodeEntities(char* text, EntityScope scope) {
  // One walk: `in` reads the text as it was, `out` writes the decoded text
  // (never ahead of `in`), so the length of the text does not matter.
  const char* in = text;
  char* out = text;
  while (*in != '\0' && (*in != '?' || scope == EntityScope::kWholeText)) {
    if (*in != '&') {
      *out++ = *in++;
      continue;
    }
    const char* name = in + 1;
    int32_t length = 0;
    while (!EndsEntityName(name[length])) ++length;
    const int byte = FindEntityChar(name, length);
    if (byte < 0) {
      *out++ = *in++;  // an "&" that starts no entity is text
      continue;
    }
    // The name goes, and with it the ";" or blank that ended it.
    in = name + length + (name[length] == ';' || name[length] == ' ' ? 1 : 0);
    *out++ = static_cast<char>(byte);
  }
  if (out != in) std::memmove(out, in, std::strlen(in) + 1);
}

void DecodeEntities(std::string& text, EntityScope scope) {
  DecodeEntities(text.data(), scope);
  text.resize(std::strlen(text.c_str()));
}
