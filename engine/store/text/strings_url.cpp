// TURL: a URL split into scheme, user, password, host, port and path.
#include <charconv>
#include <cstring>
#include <string>

#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A scheme name: a letter, then letters, digits, "+", "-" or ".".
bool IsScheme(const char* begin, const char* end) {
  // The empty range is tested first, so that begin is dereferenced only when it holds a character.
  if (begin == end || !((*begin >= 'a' && *begin <= 'z') || (*begin >= 'A' && *begin <= 'Z'))) return false;
  for (const char* q = begin; q < end; ++q) {
    const bool letter = (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z');
    if (!letter && !IsDigit(*q) && *q != '+' && *q != '-' && *q != '.') return false;
  }
  return true;
}

// A heap copy of [begin, end), or null when the range is empty.
char* CopyRange(const char* begin, const char* end) {
  // Empty parts become null, the mark for an absent part: "bob:@host" has a user but no password.
  if (end <= begin) return nullptr;
  const std::string part(begin, end);
  return StrDup(part.c_str());
}

// Both absent, or both present and equal ignoring case.
bool SamePart(const char* a, const char* b) {
  // With at least one side null, a == b is true only when both are.
  if (a == nullptr || b == nullptr) return a == b;
  return platform::EqualsNoCase(a, b);
}

// The copy gives each URL its own text to delete. A part already present is kept.
void FillPart(char** part, const char* from) {
  if (*part == nullptr && from != nullptr) *part = StrDup(from);
}

}  // namespace

TURL::TURL(const char* text) {
  if (text == nullptr) return;
  const char* p = text;
  const char* colon = std::strchr(p, ':');
  // A digit after the colon marks a port, so "host:80/x" is read as host and port, not as a
  // scheme.
  if (colon != nullptr && IsScheme(p, colon) && !IsDigit(colon[1])) {
    scheme_ = CopyRange(p, colon);
    p = colon + 1;
  }
  while (*p == ' ' || IsSeparator(*p)) ++p;

  const char* authority_end = p;
  while (*authority_end != '\0' && !IsSeparator(*authority_end)) ++authority_end;
  const char* at = nullptr;
  for (const char* q = p; q < authority_end; ++q) {
    // The last '@' wins, so a password may contain one: "bob:p@ss@host" gives "p@ss" and "host".
    if (*q == '@') at = q;
  }
  if (at != nullptr) {
    const char* user_end = p;
    while (user_end < at && *user_end != ':') ++user_end;
    user_ = CopyRange(p, user_end);
    if (user_end < at) password_ = CopyRange(user_end + 1, at);
    p = at + 1;
  }
  const char* host_end = p;
  while (host_end < authority_end && *host_end != ':') ++host_end;
  host_ = CopyRange(p, host_end);
  if (host_end < authority_end) {
    int32_t port = 0;
    // Reading stops at the first character that is not a digit. The limit is tested after each
    // digit, so the product cannot overflow. Zero means no port.
    for (const char* q = host_end + 1; q < authority_end && IsDigit(*q); ++q) {
      port = port * 10 + (*q - '0');
      if (port > 65535) {
        port = 0;  // not a port number
        break;
      }
    }
    port_ = port;
  }
  // The path is stored without its leading separator, which Format puts back as '/'. A lone
  // trailing separator leaves the path null.
  if (*authority_end != '\0') path_ = CopyRange(authority_end + 1, authority_end + std::strlen(authority_end));
}

TURL::~TURL() {
  delete[] scheme_;
  delete[] user_;
  delete[] password_;
  delete[] host_;
  delete[] path_;
}

// Each part is filled independently of the others. The path is not taken over.
void TURL::FillMissingFrom(const TURL& other) {
  FillPart(&scheme_, other.scheme_);
  FillPart(&user_, other.user_);
  FillPart(&password_, other.password_);
  FillPart(&host_, other.host_);
  if (port_ == 0) port_ = other.port_;
}

// Returns a pointer into path_, so the caller must not free it or use it after the URL is gone. A
// path ending in a separator gives "".
const char* TURL::FileName() const {
  if (path_ == nullptr) return nullptr;
  const char* name = path_;
  for (const char* q = path_; *q != '\0'; ++q) {
    if (IsSeparator(*q)) name = q + 1;
  }
  return name;
}

// CopyRange yields no empty text, so a path from the constructor has a last character to test.
bool TURL::IsFile() const { return path_ != nullptr && !IsSeparator(path_[std::strlen(path_) - 1]); }

// User, password and port take no part in the comparison.
bool TURL::Equals(const TURL& other) const {
  return SamePart(host_, other.host_) && SamePart(path_, other.path_) && SamePart(scheme_, other.scheme_);
}

// Returns the full length without the terminator, even when the buffer is too small, so a null
// buffer measures the text. A result of size or more means it was cut. The password is left out.
int32_t TURL::Format(char* buffer, int32_t size) const {
  std::string text;
  if (scheme_ != nullptr) text += std::string(scheme_) + "://";
  if (user_ != nullptr) text += std::string(user_) + "@";
  if (host_ != nullptr) text += host_;
  if (port_ != 0) {
    char digits[12];
    // to_chars writes no terminator, so its end pointer bounds the string.
    text += ":" + std::string(digits, std::to_chars(digits, digits + sizeof digits, port_).ptr);
  }
  if (path_ != nullptr) text += std::string("/") + path_;
  if (buffer != nullptr && size > 0) {
    // One byte is kept for the terminator: size 5 holds 4 characters.
    const std::size_t n = text.size() < static_cast<std::size_t>(size) ? text.size() : static_cast<std::size_t>(size) - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int32_t>(text.size());
}
