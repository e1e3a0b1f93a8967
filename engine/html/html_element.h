// THTMLElement: one element of a document, read in place inside its record.
// The record holds the class code (html_element_class.h) and then the text;
// the text's length follows from the record length (packed_record.h).
//
// An element is a view: it is valid until the document's element list next
// changes, and copying it copies the view, not the record.
#pragma once

#include <cstdint>

class THTMLElement {
 public:
  // `payload` is a record payload of an element list, as
  // TPackedRecordList::Get returns it for a list built without return_records.
  explicit THTMLElement(const unsigned char* payload);

  // kKindWord, kKindStartTag, kKindEndTag, kKindLineBreak or kKindSpace.
  int Kind() const;
  // The tag id (html_element_class.h) of a start or end tag; 0 otherwise.
  int TagId() const;
  uint8_t ClassCode() const { return payload_[0]; }

  // The HTML text: a word as stored, a space " ", a line break CR LF, a tag
  // "<" text ">" or "</" text ">" with control bytes inside double quotes
  // written as %XX (comments and fragment markers unquoted). With a null
  // buffer returns the length needed and writes nothing; otherwise writes the
  // text without a terminator and returns its length when it fits in `room`,
  // else writes nothing and returns 0.
  int GetText(char* buffer, int room) const;

  // The plain-text form, coded: without kPlainNewLine the value is the
  // number of bytes, which continue the current line; with it, the text
  // starts a new line, bits 0-15 are the number of bytes and bits 16-30 the
  // column at which it leaves the line. Writes the form only when it fits
  // (a word when its length is at most room, a tag form when room exceeds
  // its length) and returns 0 otherwise; a null buffer only measures.
  uint32_t GetPlainText(char* buffer, int room) const;

  // Whether `length` bytes of `text` occur in the stored text, ignoring
  // case. Spaces and line breaks never match.
  bool Match(const char* text, int length) const;

  // The stored text: not terminated, any byte value (NUL included). For a
  // tag, the bytes between the brackets, without the "/" of an end tag.
  const char* Text() const { return reinterpret_cast<const char*>(payload_ + 1); }
  int TextLength() const;

 private:
  const unsigned char* payload_;
};

constexpr uint32_t kPlainNewLine = 0x80000000u;
constexpr uint32_t PlainNewLineCode(uint32_t bytes, uint32_t column) { return kPlainNewLine | (column << 16) | bytes; }
constexpr uint32_t PlainCodeBytes(uint32_t code) { return (code & kPlainNewLine) != 0 ? code & 0xFFFFu : code; }
constexpr uint32_t PlainCodeColumn(uint32_t code) { return (code >> 16) & 0x7FFFu; }
