// TMIMEReader: reads a mail message part by part.
//
// The message comes from ReadSourcePiece, which a subclass supplies (the
// POP3 client's body lines, or any other line source): each call returns
// the next line of the message with its line end, or a piece of a longer
// line, 0 at the end of the message and a negative count when the source
// failed. The message's own headers are offered to ProcessObjectInfo by
// whoever read them; a multipart message then has its outermost boundary
// on the stack.
//
// Use, for one message:
//   ClearInfo(); offer the message headers to ProcessObjectInfo;
//   while (OpenPart()) { the part headers are known; Read until 0, or
//                        SkipCurrentPart }
// A message without multipart structure has exactly one part, the message
// itself. Read delivers the part's body decoded by its transfer encoding
// (7bit, 8bit and binary unchanged, base64 and quoted-printable decoded),
// in pieces of at most the caller's size; the line end before a boundary
// belongs to the boundary and is not delivered.
//
// Boundaries: a line "--" boundary opens the next part of the multipart
// whose boundary it is, "--" boundary "--" closes it; blanks and tabs after
// either, and a line end of CR LF or LF alone, are allowed. Every open
// boundary is recognised, not only the innermost, so a nested multipart
// whose end boundary is missing is closed by the enclosing one's next
// boundary. Boundary lines are found whole however the source cuts them.
//
// Thread rule: one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMIMEReader {
 public:
  // The transfer encodings, as TransferEncoding answers them.
  enum : int32_t {
    kEncodingNone = 0,
    kEncoding7Bit = 1,
    kEncoding8Bit = 2,
    kEncodingBase64 = 3,
    kEncodingBinary = 4,
    kEncodingQuotedPrintable = 5,
  };
  // Lines up to this many bytes (line end included) are looked at whole:
  // a boundary or header line longer than this is not recognised as one.
  static constexpr int32_t kLineRoom = 1024;
  // The longest boundary kept; a longer one is not pushed, and the
  // multipart is read as one part.
  static constexpr int32_t kMaxBoundary = 256;
  // The room for a part header's value (longer values are cut).
  static constexpr int32_t kHeaderValueSize = 1023;

  TMIMEReader() = default;
  virtual ~TMIMEReader();
  TMIMEReader(const TMIMEReader&) = delete;
  TMIMEReader& operator=(const TMIMEReader&) = delete;

  // Offered every header of the message and of each part (names compared
  // ignoring case): Content-Type (a multipart one pushes its "boundary"
  // parameter; its "charset" parameter), Content-Transfer-Encoding,
  // Content-Description, Content-Disposition (the "filename" parameter when
  // it names "attachment" or "inline") and Content-ID ("cid:" and the id
  // without its angle brackets). 1 when the header was one of these, else 0.
  // Parameter values may be quoted or bare tokens.
  virtual int32_t ProcessObjectInfo(const char* name, const char* value);

  // Reads a header block (up to its empty line) from the source, each
  // header offered to ProcessObjectInfo: how a reader whose source holds
  // the whole message reads the message's own headers.
  void ReadHeaderBlock();

  // Moves to the next part and reads its headers: 1 when a part is open,
  // 0 when the message has no further part (or the source failed).
  int32_t OpenPart();
  // The next decoded piece of the current part, at most size bytes: its
  // length, 0 at the end of the part or of the message. Never writes more
  // than size bytes.
  int32_t Read(char* buffer, int32_t size);
  // Reads the current part to its end. Returns 1.
  int32_t SkipCurrentPart();

  // With a content type known: 1 when type occurs in it, ignoring case.
  // Without one: 1 when type is "text/plain", ignoring case.
  int32_t IsContent(const char* type) const;
  bool HasContentType() const { return content_type_ != nullptr; }

  // ClearPartInfo, every boundary dropped, part counter 0, and the reading
  // state of the message reset: call before each message.
  void ClearInfo();
  // Forgets the current part's headers (texts null, encoding 0).
  void ClearPartInfo();

  // Whether line (its line end optional) opens, or closes, a part of the
  // innermost multipart. Both answer false with no multipart open.
  bool IsStartBoundary(const char* line) const;
  bool IsEndBoundary(const char* line) const;

  // The current part's headers; null when absent.
  const char* PartContentType() const { return content_type_; }
  const char* Charset() const { return charset_; }
  const char* ContentId() const { return content_id_; }
  const char* Description() const { return description_; }
  const char* FileName() const { return file_name_; }
  int32_t TransferEncoding() const { return encoding_; }
  // The parts opened in the current message.
  int32_t PartCount() const { return part_count_; }
  // The open multipart boundaries, innermost last.
  const std::vector<std::string>& Boundaries() const { return boundaries_; }

 protected:
  // The next line of the message, or piece of one, with its line end; 0 at
  // the end of the message, negative when the source failed.
  virtual int32_t ReadSourcePiece(char* buffer, int32_t size) = 0;

 private:
  // A line of the message, whole up to kLineRoom bytes.
  struct Line {
    char text[kLineRoom + 1];
    int32_t length = 0;
    bool begins_line = true;  // false for the rest of a line longer than kLineRoom
    bool ends_line = false;   // the text ends with the line end
  };
  enum class BoundaryKind { kNone, kStart, kEnd };

  // Makes the next line current in lookahead_ (reading it when needed):
  // false at the end of the message or when the source failed.
  bool PeekLine();
  // The line PeekLine made current is consumed.
  void TakeLine() { have_lookahead_ = false; }
  // Which boundary line the looked-ahead line is, and of which open
  // multipart (its index in boundaries_).
  BoundaryKind ClassifyLookahead(size_t* level);
  // Decodes the next line of the part into decoded_; false once the part
  // has ended (decoded_ may then still hold its last bytes).
  bool DecodeNextLine();
  // Decodes one line's text (its line end cut off); true when it ends in a
  // soft line break.
  bool DecodeQuotedPrintable(const char* text, int32_t length);
  // Decodes base64 text of any length, skipping every character outside the
  // alphabet; a '=' ends the part's data.
  void DecodeBase64(const char* text, int32_t length);
  // The bytes of an unfinished base64 group, at the part's end or its '='.
  void EndBase64Group();
  // The end of the part: the bits of an unfinished base64 group become
  // bytes; the held line end is kept only at the end of the message.
  void EndPart(bool at_message_end);
  void Emit(const char* bytes, int32_t count);

  static char* ParameterValue(const char* value, const char* parameter);

  char* content_type_ = nullptr;
  char* charset_ = nullptr;
  char* content_id_ = nullptr;
  char* description_ = nullptr;
  char* file_name_ = nullptr;
  std::vector<std::string> boundaries_;
  int32_t part_count_ = 0;
  int32_t encoding_ = kEncodingNone;

  Line lookahead_;
  bool have_lookahead_ = false;
  bool at_line_start_ = true;  // the next piece from the source begins a line
  bool source_ended_ = false;
  bool part_ended_ = true;      // Read of the current part has nothing more
  bool message_opened_ = false; // the message itself was given out as its only part
  std::string held_line_end_;   // the line end of the last line given out
  std::string decoded_;         // bytes decoded but not yet given out
  size_t decoded_offset_ = 0;
  uint32_t base64_bits_ = 0;    // the 6-bit values of an unfinished group
  int32_t base64_count_ = 0;
  bool base64_padded_ = false;  // a '=' ended the base64 data of the part
};
