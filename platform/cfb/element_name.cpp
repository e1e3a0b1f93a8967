/*
 * Converts element names between Windows-1252 bytes and UTF-16 units and compares them in the
 * format's order. Ordering and lookup both fold letters through one table, so they agree on which
 * names are equal. A changed mapping there would also change where a name belongs in trees already
 * stored in files.
 */
#include "platform/cfb/element_name.h"

#include "platform/cfb/format.h"
#include "platform/cp1252.h"

namespace platform::cfb {

Status EncodeName(const std::string& name, std::u16string* out) {
  if (name.empty() || name.size() > format::kMaxNameChars) return Status::kInvalidName;
  // Built apart from *out, so a reserved character late in the name leaves the caller's string
  // untouched.
  std::u16string wide;
  wide.reserve(name.size());
  for (const char c : name) {
    if (c == '/' || c == '\\' || c == ':' || c == '!') return Status::kInvalidName;
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed.
    wide.push_back(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c))));
  }
  *out = std::move(wide);
  return Status::kOk;
}

std::string DecodeName(const std::u16string& name) {
  std::string narrow;
  narrow.reserve(name.size());
  for (const char16_t unit : name) {
    const int byte = UnicodeToCp1252(unit);
    narrow.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return narrow;
}

char16_t UpperUnit(char16_t u) {
  if (u >= u'a' && u <= u'z') return static_cast<char16_t>(u - 32);
  if (u < 0xB5) return u;
  if (u == 0xB5) return 0x039C;  // micro sign -> capital mu
  // 0xF7 is the division sign, which sits among the small letters and has no capital.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char16_t>(u - 32);
  if (u == 0xFF) return 0x0178;
  if (u >= 0x0100 && u <= 0x017F) {
    // Latin Extended-A: capital and small letter side by side, the capital
    // on the even unit in 0100-0137 and 014A-0177, on the odd one in
    // 0139-0148 and 0179-017E.
    if (u == 0x0131) return u'I';
    if (u == 0x017F) return u'S';
    // Clearing the low bit gives the even capital: 0x0101 becomes 0x0100.
    if ((u <= 0x0137 && u != 0x0130) || (u >= 0x014A && u <= 0x0177)) return static_cast<char16_t>(u & ~1u);
    if ((u >= 0x0139 && u <= 0x0148) || (u >= 0x0179 && u <= 0x017E)) {
      // Here an even unit is the small letter: 0x013A becomes 0x0139.
      return (u & 1u) ? u : static_cast<char16_t>(u - 1);
    }
    return u;
  }
  if (u == 0x0192) return 0x0191;  // f with hook
  // Final sigma shares the capital of 0x03C3; subtracting 32 would give 0x03A2, which is no
  // letter.
  if (u >= 0x03B1 && u <= 0x03C9) return u == 0x03C2 ? char16_t{0x03A3} : static_cast<char16_t>(u - 32);
  if (u >= 0x0430 && u <= 0x044F) return static_cast<char16_t>(u - 32);
  if (u >= 0x0450 && u <= 0x045F) return static_cast<char16_t>(u - 80);
  return u;
}

int CompareNames(const std::u16string& a, const std::u16string& b) {
  // Length decides before any letter, so "Z" sorts before "AA".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = UpperUnit(a[i]);
    const char16_t y = UpperUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool ListedNameMatches(const std::u16string& stored, const std::u16string& wanted) {
  if (stored.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // A stored 0x4E2D passes here, while a stored "A" falls through to the comparison and fails
    // against "?".
    if (wanted[i] == u'?' && (stored[i] == u'?' || UnicodeToCp1252(stored[i]) < 0)) continue;
    if (UpperUnit(stored[i]) != UpperUnit(wanted[i])) return false;
  }
  return true;
}

}  // namespace platform::cfb
