// The posted web forms that arrive by mail: "name=value&name=value..." data
// (application/x-www-form-urlencoded), read in pieces as a part delivers
// them. Both the message import (form fields into an item) and the survey
// reader (votes) read forms this way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Parses form data fed in pieces of any size. A name ends at "=", a value at
// "&" or at the end of the data (Finish); in both "+" stands for a blank.
// Raw CR and LF bytes are skipped wherever they stand: they are the line
// ends and wraps of the mail that carried the form (whose own line ends
// arrive as "%0D%0A"), so the last value does not end in one.
// A name keeps at most kNameRoom characters and a value kValueRoom (further
// bytes are dropped). Names and values are URL-decoded (DecodeURL: "%" and
// two hex digits, up to the first "?"), as browsers encode both; the limits
// count the bytes before decoding. A name never followed by "=" is dropped. Each finished field goes to the callback, name and value valid
// for the call only.
class TFormParser {
 public:
  static constexpr size_t kNameRoom = 127;
  static constexpr size_t kValueRoom = 1023;
  using Field = std::function<void(const char* name, const char* value)>;

  explicit TFormParser(Field field);

  void Feed(const char* bytes, int32_t count);
  // The data ended: a value being read ends here. A reader stopped before
  // the end does not call it, so the value it was reading is dropped.
  void Finish();

 private:
  void EndValue();

  Field field_;
  std::string name_;
  std::string value_;
  bool in_value_ = false;
};
