// Reading a message's stored body for the page: whole, or line by line.
#pragma once

#include <cstdint>
#include <string>

class TMail;

// The body is read in pieces of this many bytes.
inline constexpr int32_t kBodyPiece = 256;
// The longest line handed on; a longer one arrives as several lines.
inline constexpr size_t kBodyLineRoom = 255;

// The body's bytes from the current position to its end.
std::string ReadBody(TMail& message);

// The lines of the body from the current position: the bytes up to each
// line feed, without it and without a carriage return before it, at most
// kBodyLineRoom bytes each, so that no byte of a long line is lost. A last
// line without a line feed counts; a line feed at the very end starts no
// further line.
class TBodyLines {
 public:
  explicit TBodyLines(TMail& message) : message_(message) {}
  // The next line into `line`; false at the end of the body.
  bool Next(std::string& line);

 private:
  TMail& message_;
  // Bytes read and not yet handed on.
  std::string pending_;
  bool at_end_ = false;
};

class THTMLDocument;

// Writes HTML made from a message (converted text, or sanitized HTML) into
// the page: as HTML where the tag stands in text; inside markup, where HTML
// would end the tag around it, as escaped text (WriteTagText).
void WriteMessageHtml(THTMLDocument& document, const std::string& html);
