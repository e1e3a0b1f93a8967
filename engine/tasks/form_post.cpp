#include "engine/tasks/form_post.h"

#include <utility>

#include "engine/html/html_escape.h"

TFormParser::TFormParser(Field field) : field_(std::move(field)) {}

void TFormParser::Feed(const char* bytes, int32_t count) {
  for (int32_t index = 0; index < count; ++index) {
    const char c = bytes[index];
    // Line ends come from the mail the form travelled in (its lines end and
    // wrap): the form's own line ends arrive encoded.
    if (c == '\r' || c == '\n') continue;
    if (!in_value_) {
      if (c == '=') {
        in_value_ = true;
      } else if (name_.size() < kNameRoom) {
        name_ += c == '+' ? ' ' : c;
      }
    } else if (c == '&') {
      EndValue();
    } else if (value_.size() < kValueRoom) {
      value_ += c == '+' ? ' ' : c;
    }
  }
}

void TFormParser::Finish() {
  if (in_value_) EndValue();
  name_.clear();
}

void TFormParser::EndValue() {
  // Browsers encode names as they encode values: a survey question named
  // "Colour?" arrives as "Colour%3F".
  DecodeURL(name_);
  DecodeURL(value_);
  field_(name_.c_str(), value_.c_str());
  name_.clear();
  value_.clear();
  in_value_ = false;
}
