// Fuzzes the four escapers with their round-trip properties:
// - decoding the encoding gives the text back: entities up to the first "?"
//   (the decoder leaves the rest) or the whole text when it is told to read
//   it whole, URL escapes for any text without "?";
//   with one, the query comes back with only its quotes, "<" and ">"
//   escaped (the decoder leaves the query as it is);
// - an entity encoding holds no raw reserved or high byte, a URL encoding no
//   raw quote, "<" or ">";
// - the decoders never lengthen a text, whatever it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/html/html_escape.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsMarkupByte(char c) { return c == '"' || c == '\'' || c == '<' || c == '>'; }

// The query as the URL encoder writes it: only the markup bytes escaped.
std::string EscapedQuery(const std::string& query) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : query) {
    if (!IsMarkupByte(c)) {
      out += c;
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    out += '%';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The escapers work on NUL-terminated text: the input up to its first NUL.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

  std::string entities = text;
  EncodeEntities(entities);
  for (unsigned char c : entities) Check(c != '<' && c != '>' && c != '"' && c < 128);
  std::string back = entities;
  DecodeEntities(back);
  const size_t query = text.find('?');
  if (query == std::string::npos) {
    Check(back == text);
  } else {
    std::string rest = text.substr(query);
    EncodeEntities(rest);
    Check(back == text.substr(0, query) + rest);
  }
  std::string whole = entities;
  DecodeEntities(whole, EntityScope::kWholeText);
  Check(whole == text);

  std::string url = text;
  EncodeURL(url);
  for (char c : url) Check(!IsMarkupByte(c));
  DecodeURL(url);
  Check(url == (query == std::string::npos ? text : text.substr(0, query) + EscapedQuery(text.substr(query))));

  std::string decoded = text;
  DecodeEntities(decoded);
  Check(decoded.size() <= text.size());
  decoded = text;
  DecodeEntities(decoded, EntityScope::kWholeText);
  Check(decoded.size() <= text.size());
  decoded = text;
  DecodeURL(decoded);
  Check(decoded.size() <= text.size());
  return 0;
}
