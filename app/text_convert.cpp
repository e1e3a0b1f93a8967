#include "app/text_convert.h"

#include "platform/cp1252.h"

QString FromCp1252(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (unsigned char byte : text) {
    const char32_t code_point = platform::Cp1252ToUnicode(byte);
    result += QChar(static_cast<char16_t>(code_point));  // all of them lie in the BMP
  }
  return result;
}
