/*
 * Maps text one character at a time through the platform's Windows-1252 conversion, in both
 * directions.
 */
#include "app/text_convert.h"

#include <QList>

#include "platform/cp1252.h"

QString FromCp1252(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  // As unsigned char, bytes from 0x80 up do not turn negative.
  for (unsigned char byte : text) {
    const char32_t code_point = platform::Cp1252ToUnicode(byte);
    result += QChar(static_cast<char16_t>(code_point));  // all of them lie in the BMP
  }
  return result;
}

std::string ToCp1252(const QString& text) {
  std::string result;
  result.reserve(static_cast<size_t>(text.size()));
  // toUcs4 joins surrogate pairs, so a character outside the BMP gives one "?", not two.
  for (const char32_t code_point : text.toUcs4()) {
    const int byte = platform::UnicodeToCp1252(code_point);
    result += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return result;
}
