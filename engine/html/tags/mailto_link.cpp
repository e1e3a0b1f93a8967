/*
 * Builds mailto links from Windows-1252 text. MailtoLink hands the recipient and the subject to
 * AppendEncoded, which first converts the whole text to UTF-8 and then escapes it byte by byte.
 * RoutedRecipient only assembles plain text, and its quotes and angle brackets are escaped once
 * MailtoLink receives it.
 */
#include "engine/html/tags/mailto_link.h"

#include <cstdint>

#include "engine/html/hex_bytes.h"
#include "platform/cp1252.h"

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes are the longest form needed, as Windows-1252 has no character above U+FFFF: the
    // euro sign, 0x20AC, becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Appends text as percent-encoded UTF-8, keeping the unreserved bytes and
// `also`.
void AppendEncoded(std::string& out, const std::string& text, char also) {
  std::string utf8;
  for (const char c : text) AppendUtf8(utf8, platform::Cp1252ToUnicode(static_cast<unsigned char>(c)));
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    // A zero in `also` means no extra byte is kept; without the test for it, a zero byte in the
    // text would equal `also` and go out unescaped.
    if (IsUnreserved(b) || (also != '\0' && c == also)) {
      out += c;
    } else {
      const auto digits = HexByte(b);
      out += '%';
      out.append(digits.data(), digits.size());
    }
  }
}

}  // namespace

std::string MailtoLink(const std::string& recipient, const char* subject) {
  std::string link = "mailto:";
  AppendEncoded(link, recipient, '@');
  if (subject != nullptr) {
    std::string line = subject;
    // The cast in the test matters where char is signed: accented letters would be negative there
    // and turn into blanks.
    for (char& c : line)
      if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = ' ';
    link += "?Subject=";
    // With nothing extra kept, an "&" in the subject becomes "%26" and cannot start another field
    // of the link.
    AppendEncoded(link, line, '\0');
  }
  return link;
}

std::string RoutedRecipient(const std::string& routing_tag, const char* address) {
  return "\"" + routing_tag + "\"<" + (address != nullptr ? address : "") + ">";
}
