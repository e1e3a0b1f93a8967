/*
 * Reads a link value up to the byte that settles its scheme: a ":" sends the collected name to the
 * list of allowed schemes, and a byte that cannot belong to a scheme ends the scan early.
 */
#include "engine/html/sanitizer/mail_link_scheme.h"

#include <iterator>

#include "platform/text_case.h"

namespace {

constexpr const char* kAllowedSchemes[] = {"http", "https", "ftp", "mailto", "cid"};

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeByte(unsigned char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

}  // namespace

bool IsAllowedMailLink(const std::string& value) {
  std::string scheme;
  // Taken as unsigned, so that bytes above 127 are not negative and skipped as blanks below.
  for (unsigned char c : value) {
    if (c <= ' ' || c == 127) continue;
    if (c == ':') {
      for (const char* allowed : kAllowedSchemes) {
        if (platform::EqualsNoCase(scheme.c_str(), allowed)) return true;
      }
      // A value that begins with ":" has an empty scheme, which equals no entry, and is refused
      // here too.
      return false;
    }
    // A byte that no scheme holds before ":" makes the link a relative one.
    if (!IsSchemeByte(c) || (scheme.empty() && !IsLetter(c))) return true;
    scheme += static_cast<char>(c);
  }
  return true;
}
