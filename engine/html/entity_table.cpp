/*
 * Maps between bytes and entity texts by linear search over one constant table. Bytes go to names
 * through EntityName; texts go to bytes through FindEntityChar, which tries the names first and
 * then the three numeric forms, turning code points into Windows-1252 on the way. FindEntityChar
 * reports a miss as -1, while EntityChar folds it into "?".
 */
#include "engine/html/entity_table.h"

#include <cstring>

#include "engine/html/hex_bytes.h"
#include "platform/cp1252.h"

const THTMLEntity kEntities[100] = {
    {"lt", 60},      {"gt", 62},      {"amp", 38},     {"quot", 34},    {"AElig", 198},  {"Aacute", 193},
    {"Acirc", 194},  {"Agrave", 192}, {"Aring", 197},  {"Atilde", 195}, {"Auml", 196},   {"Ccedil", 199},
    {"ETH", 208},    {"Eacute", 201}, {"Ecirc", 202},  {"Egrave", 200}, {"Euml", 203},   {"Iacute", 205},
    {"Icirc", 206},  {"Igrave", 204}, {"Iuml", 207},   {"Ntilde", 209}, {"Oacute", 211}, {"Ocirc", 212},
    {"Ograve", 210}, {"Oslash", 216}, {"Otilde", 213}, {"Ouml", 214},   {"THORN", 222},  {"Uacute", 218},
    {"Ucirc", 219},  {"Ugrave", 217}, {"Uuml", 220},   {"Yacute", 221}, {"aacute", 225}, {"acirc", 226},
    {"aelig", 230},  {"agrave", 224}, {"aring", 229},  {"atilde", 227}, {"auml", 228},   {"ccedil", 231},
    {"eacute", 233}, {"ecirc", 234},  {"egrave", 232}, {"eth", 240},    {"euml", 235},   {"iacute", 237},
    {"icirc", 238},  {"igrave", 236}, {"iuml", 239},   {"ntilde", 241}, {"oacute", 243}, {"ocirc", 244},
    {"ograve", 242}, {"oslash", 248}, {"otilde", 245}, {"ouml", 246},   {"szlig", 223},  {"thorn", 254},
    {"uacute", 250}, {"ucirc", 251},  {"ugrave", 249}, {"uuml", 252},   {"yacute", 253}, {"yuml", 255},
    {"acute", 180},  {"brvbar", 166}, {"cedil", 184},  {"cent", 162},   {"copy", 169},   {"curren", 164},
    {"deg", 176},    {"divide", 247}, {"frac12", 189}, {"frac14", 188}, {"frac34", 190}, {"iexcl", 161},
    {"iquest", 191}, {"laquo", 171},  {"macr", 175},   {"micro", 181},  {"middot", 183}, {"nbsp", 160},
    {"not", 172},    {"ordf", 170},   {"ordm", 186},   {"para", 182},   {"plusmn", 177}, {"pound", 163},
    {"raquo", 187},  {"reg", 174},    {"sect", 167},   {"shy", 173},    {"sup1", 185},   {"sup2", 178},
    {"sup3", 179},   {"times", 215},  {"uml", 168},    {"yen", 165},
};

namespace {

// Beyond the last Unicode code point: where reading digits may stop.
constexpr uint32_t kPastUnicode = 0x110000;

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHexadecimal(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An empty run fails, which is what turns away "#x" with no digits after it.
bool AllOf(const char* text, int32_t length, bool (*test)(char)) {
  if (length == 0) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (!test(text[i])) return false;
  }
  return true;
}

// The digits' value in the base, or kPastUnicode once it passes the last
// code point.
uint32_t CodePoint(const char* digits, int32_t length, uint32_t base) {
  // The bound is tested before each multiplication, so value stays below 0x110000 * 16 and cannot
  // overflow 32 bits however many digits come. Stopping early is harmless, since the result is
  // then kPastUnicode anyway.
  uint32_t value = 0;
  for (int32_t i = 0; i < length && value < kPastUnicode; ++i) {
    value = value * base + static_cast<uint32_t>(HexValue(digits[i]));
  }
  return value < kPastUnicode ? value : kPastUnicode;
}

// Codes up to 255 are taken as the byte itself, so 233 gives byte 233. Larger ones, such as 8364
// for the euro sign, need the Windows-1252 lookup.
unsigned char ByteForCodePoint(uint32_t code_point) {
  if (code_point <= 0xFF) return static_cast<unsigned char>(code_point);
  const int byte = platform::UnicodeToCp1252(code_point);
  return byte >= 0 ? static_cast<unsigned char>(byte) : '?';
}

}  // namespace

const char* EntityName(unsigned char code) {
  for (const THTMLEntity& entity : kEntities) {
    if (entity.code == code) return entity.name;
  }
  return nullptr;
}

int FindEntityChar(const char* text, int32_t length) {
  for (const THTMLEntity& entity : kEntities) {
    // The lengths are compared first, so memcmp stays within both texts and the entity text needs
    // no ending NUL.
    if (std::strlen(entity.name) == static_cast<size_t>(length) && std::memcmp(entity.name, text, length) == 0) {
      return entity.code;
    }
  }
  if (length < 2 || text[0] != '#') return -1;
  const char* number = text + 1;
  const int32_t digits = length - 1;
  unsigned char byte = 0;
  // The order of the tests decides what digits mean. "#41" is all decimal and gives byte 41, never
  // 0x41. "#E9" fails the decimal test, has no "x", and so is read as hexadecimal: 14 * 16 + 9 =
  // 233.
  if (AllOf(number, digits, IsDecimal)) {
    byte = ByteForCodePoint(CodePoint(number, digits, 10));
  } else if ((number[0] == 'x' || number[0] == 'X') && AllOf(number + 1, digits - 1, IsHexadecimal)) {
    byte = ByteForCodePoint(CodePoint(number + 1, digits - 1, 16));
  } else if (AllOf(number, digits, IsHexadecimal)) {
    byte = ParseHexByte(number, digits);
  } else {
    return -1;
  }
  // Zero can come from "#0" and also from the old form when its low 8 bits are zero, as in "#A00".
  // A NUL would end the decoded text early.
  return byte != 0 ? byte : '?';
}

unsigned char EntityChar(const char* text, int32_t length) {
  const int byte = FindEntityChar(text, length);
  // A "?" here is ambiguous: it stands for a miss as well as for a reference such as "#63".
  // Callers that must tell them apart use FindEntityChar.
  return byte >= 0 ? static_cast<unsigned char>(byte) : '?';
}
