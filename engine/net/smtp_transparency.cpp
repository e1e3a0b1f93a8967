/*
 * Rewrites message bytes in one pass, steered by two flags that outlive the call: line_start_
 * decides dot doubling and the form of EndMark, after_cr_ drops the LF of a split pair. The pieces
 * "a\r" and "\n.b" give "a\r\n" and "..b".
 */
#include "engine/net/smtp_transparency.h"

void TSmtpTransparency::Encode(const char* bytes, int32_t count, std::string* wire) {
  // The extra room is an estimate, 68 bytes for 64; with more dots or bare line ends the string
  // just grows.
  wire->reserve(wire->size() + static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 32 + 2);
  for (int32_t i = 0; i < count; ++i) {
    const char byte = bytes[i];
    if (byte == '\n' && after_cr_) {
      after_cr_ = false;  // already sent with its CR
      continue;
    }
    after_cr_ = byte == '\r';
    if (byte == '\r' || byte == '\n') {
      wire->append("\r\n");
      line_start_ = true;
      continue;
    }
    if (byte == '.' && line_start_) wire->push_back('.');
    wire->push_back(byte);
    line_start_ = false;
  }
}

const char* TSmtpTransparency::EndMark() const { return line_start_ ? ".\r\n" : "\r\n.\r\n"; }

void TSmtpTransparency::Reset() {
  line_start_ = true;
  after_cr_ = false;
}
