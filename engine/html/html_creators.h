// The creators of element records (THTMLCreator). Each is a short-lived stack
// object that refers to the caller's text (not copied until Construct), so the
// text must stay valid until the element has been added.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/html/html_creator.h"

// An element of a fixed class with a text: a word, or a tag whose class the
// factory functions below choose by name.
class THTMLTextCreator : public THTMLCreator {
 public:
  THTMLTextCreator(uint8_t class_code, const char* text, int length)
      : class_code_(class_code), text_(text), length_(length) {}
  // Final and inline, so that a caller that knows the creator's type (the
  // tokenizer) builds the element without a virtual call.
  int Size() const final { return 1 + length_; }
  void Construct(unsigned char* place) const final {
    place[0] = class_code_;
    if (length_ > 0) std::memcpy(place + 1, text_, static_cast<size_t>(length_));
  }

 private:
  uint8_t class_code_;
  const char* text_;
  int length_;
};

// THTMLWord with the given text.
class THTMLWordCreator : public THTMLTextCreator {
 public:
  THTMLWordCreator(const char* text, int length);
};

// A start tag (the text between "<" and ">"), its class chosen by name:
// one of the thirteen named tags, a fragment marker, a comment or THTMLTag.
class THTMLTagCreator : public THTMLTextCreator {
 public:
  THTMLTagCreator(const char* text, int length);
};

// An end tag (the text between "</" and ">"): a named end tag or THTMLEndTag.
class THTMLEndTagCreator : public THTMLTextCreator {
 public:
  THTMLEndTagCreator(const char* text, int length);
};

// THTMLSpace.
class THTMLSpaceCreator : public THTMLTextCreator {
 public:
  THTMLSpaceCreator();
};

// THTMLLineBreak.
class THTMLLineBreakCreator : public THTMLTextCreator {
 public:
  THTMLLineBreakCreator();
};

// A THTMLWord whose text is the four bytes of a value as the machine stores it.
class THTMLValueCreator : public THTMLCreator {
 public:
  explicit THTMLValueCreator(uint32_t value) : value_(value) {}
  int Size() const override { return 1 + sizeof value_; }
  void Construct(unsigned char* place) const override;

 private:
  uint32_t value_;
};
