// What a message's bytes become on the wire in the SMTP data phase.
#pragma once

#include <cstdint>
#include <string>

// Every line end of the message, whether CR LF, a bare CR or a bare LF,
// goes out as CR LF, and a '.' that begins a line gets a second '.' in
// front, so that no line of the message can read as the end of the data.
// The state carries from one Encode to the next: a message may come in
// pieces cut anywhere, even between the CR and the LF of one line end.
class TSmtpTransparency {
 public:
  // Appends the wire form of count bytes to *wire.
  void Encode(const char* bytes, int32_t count, std::string* wire);
  // The mark that ends the data after what was encoded: ".\r\n" when the
  // last line was ended, else "\r\n.\r\n", which ends it first.
  const char* EndMark() const;
  // Back to the start of a message.
  void Reset();

 private:
  bool line_start_ = true;
  bool after_cr_ = false;  // the last byte was a CR: a LF right after is part of its line end
};
