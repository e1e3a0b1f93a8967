#include "engine/html/tags/value_checks.h"

#include <cstring>

#include "platform/text_case.h"

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string Lowered(const std::string& text) {
  std::string lowered = text;
  for (char& c : lowered) c = static_cast<char>(platform::FoldCase(static_cast<unsigned char>(c)));
  return lowered;
}

// "prefix" followed by a number from first to last.
bool IsNumberedCharset(const std::string& name, const char* prefix, int first, int last) {
  const size_t length = std::strlen(prefix);
  if (name.compare(0, length, prefix) != 0 || name.size() == length || name.size() > length + 4) return false;
  int number = 0;
  for (size_t i = length; i < name.size(); ++i) {
    if (!IsAsciiDigit(name[i])) return false;
    number = number * 10 + (name[i] - '0');
  }
  return name[length] != '0' && number >= first && number <= last;
}

}  // namespace

std::string AllowedCharset(const char* charset) {
  static constexpr const char* kNamed[] = {"us-ascii",  "utf-8",  "koi8-r", "koi8-u", "iso-2022-jp",
                                           "shift_jis", "euc-jp", "gb2312", "big5",   "euc-kr"};
  const std::string name = Lowered(charset != nullptr ? charset : "");
  for (const char* named : kNamed)
    if (name == named) return name;
  if (IsNumberedCharset(name, "iso-8859-", 1, 15) || IsNumberedCharset(name, "windows-", 1250, 1258)) return name;
  return "iso-8859-1";
}

std::string SafeLinkAddress(const char* address) {
  if (address == nullptr) return "";
  // What a browser parses: leading blanks and control bytes dropped, tabs
  // and line breaks anywhere removed.
  const char* at = address;
  while (*at != '\0' && static_cast<unsigned char>(*at) <= ' ') ++at;
  std::string seen;
  for (; *at != '\0'; ++at)
    if (*at != '\t' && *at != '\n' && *at != '\r') seen += *at;
  const size_t colon = seen.find(':');
  const size_t path = seen.find_first_of("/?#");
  if (colon == std::string::npos || (path != std::string::npos && path < colon)) return address;
  const std::string scheme = Lowered(seen.substr(0, colon));
  static constexpr const char* kSchemes[] = {"http", "https", "ftp", "mailto", "news"};
  for (const char* allowed : kSchemes)
    if (scheme == allowed) return address;
  // Also a text before the colon that is no scheme at all ("a b:c"), which
  // a browser would take as a relative reference: no link needs one.
  return "";
}
