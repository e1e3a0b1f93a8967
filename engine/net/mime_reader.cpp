// TMIMEReader: part headers, boundaries and the line lookahead.
#include "engine/net/mime_reader.h"

#include <cctype>
#include <cstring>

#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The length of line without its line end (CR LF, LF or CR) and without the
// blanks and tabs before it.
int32_t TrimmedLength(const char* line, int32_t length) {
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
  while (length > 0 && IsBlankOrTab(line[length - 1])) --length;
  return length;
}

// Whether line (length bytes, line end and padding already cut) is
// "--" boundary, or with end set "--" boundary "--".
bool IsBoundaryLine(const char* line, int32_t length, const std::string& boundary, bool end) {
  const auto size = static_cast<int32_t>(boundary.size());
  if (length != size + (end ? 4 : 2)) return false;
  if (line[0] != '-' || line[1] != '-' || boundary.compare(0, boundary.size(), line + 2, boundary.size()) != 0)
    return false;
  return !end || (line[size + 2] == '-' && line[size + 3] == '-');
}

// An extended parameter value (charset'language'text) as its text, %XX
// escapes decoded; one without the two quotes stays as it is.
std::string WithoutCharsetAndEscapes(const std::string& value) {
  const size_t first = value.find('\'');
  const size_t second = first == std::string::npos ? first : value.find('\'', first + 1);
  if (second == std::string::npos) return value;
  std::string text;
  // The charset and language are dropped and the bytes are not converted: "utf-8'en'a%20b" gives
  // "a b". An escape cut short at the end, such as "%4", is copied literally.
  for (size_t index = second + 1; index < value.size(); ++index) {
    const auto is_hex = [&](size_t at) { return std::isxdigit(static_cast<unsigned char>(value[at])) != 0; };
    if (value[index] == '%' && index + 2 < value.size() && is_hex(index + 1) && is_hex(index + 2)) {
      text += static_cast<char>(HexValue(value[index + 1]) << 4 | HexValue(value[index + 2]));
      index += 2;
    } else {
      text += value[index];
    }
  }
  return text;
}

// Takes ownership of text, which must come from new[] or be null; a null just clears the field.
void Replace(char** field, char* text) {
  delete[] *field;
  *field = text;
}

}  // namespace

TMIMEReader::~TMIMEReader() { ClearPartInfo(); }

// Leaves boundaries_ alone, because OpenPart calls this between parts while the enclosing
// multiparts are still open.
void TMIMEReader::ClearPartInfo() {
  for (char** field : {&content_type_, &charset_, &content_id_, &description_, &file_name_}) Replace(field, nullptr);
  encoding_ = kEncodingNone;
}

// Has to run before a new message's first header, since headers add boundaries. at_line_start_ is
// set so that the very first line can count as a boundary, and part_ended_ so that Read gives 0
// until OpenPart starts a part.
void TMIMEReader::ClearInfo() {
  ClearPartInfo();
  boundaries_.clear();
  part_count_ = 0;
  have_lookahead_ = false;
  at_line_start_ = true;
  source_ended_ = false;
  part_ended_ = true;
  message_opened_ = false;
  held_line_end_.clear();
  decoded_.clear();
  decoded_offset_ = 0;
  base64_bits_ = 0;
  base64_count_ = 0;
  base64_padded_ = false;
}

// Returns a string the caller must free with delete[], or null when the parameter is missing or
// its value is empty. Hits inside longer words are passed over: "name" in "filename=a; name=b"
// gives "b".
char* TMIMEReader::ParameterValue(const char* value, const char* parameter) {
  const auto name_length = static_cast<int32_t>(std::strlen(parameter));
  for (const char* found = FindTextNoCase(value, parameter); found != nullptr;
       found = FindTextNoCase(found + 1, parameter)) {
    // The name must stand as a parameter's name: after the start, a ';' or
    // white space, and followed by '=' (or by "*=", a value that names its
    // character set and language: charset'language'value, %XX escapes).
    if (found != value && !IsBlankOrTab(found[-1]) && found[-1] != ';') continue;
    const char* text = found + name_length;
    const bool extended = *text == '*';
    if (extended) ++text;
    while (IsBlankOrTab(*text)) ++text;
    if (*text != '=') continue;
    ++text;
    while (IsBlankOrTab(*text)) ++text;
    const char* end;
    if (*text == '"') {
      ++text;
      end = std::strchr(text, '"');
      // Without a closing quote the value runs to the end of the header.
      if (end == nullptr) end = text + std::strlen(text);
    } else {
      end = text + std::strcspn(text, "; \t");
    }
    std::string result(text, static_cast<size_t>(end - text));
    if (extended) result = WithoutCharsetAndEscapes(result);
    if (result.empty()) return nullptr;
    return StrDup(result.c_str());
  }
  return nullptr;
}

int32_t TMIMEReader::ProcessObjectInfo(const char* name, const char* value) {
  if (platform::EqualsNoCase(name, "Content-Type")) {
    // A nested multipart adds its boundary on top of the outer ones, which stay until OpenPart
    // cuts the stack back. A missing or over-long boundary adds no level.
    if (FindTextNoCase(value, "multipart") != nullptr) {
      char* boundary = ParameterValue(value, "boundary");
      if (boundary != nullptr && std::strlen(boundary) <= static_cast<size_t>(kMaxBoundary))
        boundaries_.emplace_back(boundary);
      delete[] boundary;
    }
    Replace(&charset_, ParameterValue(value, "charset"));
    Replace(&content_type_, StrDup(value));
    return 1;
  }
  if (platform::EqualsNoCase(name, "Content-Transfer-Encoding")) {
    struct Code {
      const char* name;
      int32_t code;
    };
    static constexpr Code kCodes[] = {
        {"7Bit", kEncoding7Bit}, {"8Bit", kEncoding8Bit}, {"Base64", kEncodingBase64}, {"Binary", kEncodingBinary}};
    char token[64];
    // The name ends at a blank, ';' or '(', and is cut to 63 characters to leave room in token for
    // the terminator.
    CopySubstring(token, value, static_cast<int32_t>(std::strcspn(value, " \t;(")) < 63
                                    ? static_cast<int32_t>(std::strcspn(value, " \t;("))
                                    : 63,
                  0);
    encoding_ = kEncodingQuotedPrintable;
    for (const Code& code : kCodes)
      if (platform::EqualsNoCase(token, code.name)) encoding_ = code.code;
    return 1;
  }
  if (platform::EqualsNoCase(name, "Content-Description")) {
    Replace(&description_, StrDup(value));
    return 1;
  }
  if (platform::EqualsNoCase(name, "Content-Disposition")) {
    // Other dispositions leave file_name_ as it was, yet still count as handled.
    if (FindTextNoCase(value, "attachment") != nullptr || FindTextNoCase(value, "inline") != nullptr)
      Replace(&file_name_, ParameterValue(value, "filename"));
    return 1;
  }
  if (platform::EqualsNoCase(name, "Content-ID")) {
    std::string id = value;
    // Each bracket is cut on its own, so "<x1>" and "x1" both become "cid:x1", the URL form in
    // which HTML refers to a part.
    if (!id.empty() && id.front() == '<') id.erase(0, 1);
    if (!id.empty() && id.back() == '>') id.pop_back();
    Replace(&content_id_, StrDup(("cid:" + id).c_str()));
    return 1;
  }
  // 0 hands the header back: TMIMEEnabledPOP3 then offers it to TPOP3.
  return 0;
}

int32_t TMIMEReader::IsContent(const char* type) const {
  // A part without a Content-Type counts as plain text and needs the full name; otherwise a piece
  // of the header is enough, so "image/" fits "image/png".
  if (content_type_ == nullptr) return platform::EqualsNoCase(type, "text/plain") ? 1 : 0;
  return FindTextNoCase(content_type_, type) != nullptr ? 1 : 0;
}

bool TMIMEReader::IsStartBoundary(const char* line) const {
  if (boundaries_.empty()) return false;
  const auto length = static_cast<int32_t>(std::strlen(line));
  return IsBoundaryLine(line, TrimmedLength(line, length), boundaries_.back(), false);
}

bool TMIMEReader::IsEndBoundary(const char* line) const {
  if (boundaries_.empty()) return false;
  const auto length = static_cast<int32_t>(std::strlen(line));
  return IsBoundaryLine(line, TrimmedLength(line, length), boundaries_.back(), true);
}

// Loads one line, or one piece of a line too long for the buffer, and keeps it until it is taken,
// so repeated calls read nothing more. Only the first piece has begins_line set and only the last
// ends_line.
bool TMIMEReader::PeekLine() {
  if (have_lookahead_) return true;
  if (source_ended_) return false;
  Line& line = lookahead_;
  line.begins_line = at_line_start_;
  line.length = 0;
  line.ends_line = false;
  // Pieces until the line end or a full buffer.
  while (line.length < kLineRoom) {
    const int32_t count = ReadSourcePiece(line.text + line.length, kLineRoom + 1 - line.length);
    if (count <= 0) {
      source_ended_ = true;
      break;
    }
    line.length += count;
    // Only a piece's last byte is checked, so ReadSourcePiece must not return bytes beyond a line
    // feed.
    if (line.text[line.length - 1] == '\n') {
      line.ends_line = true;
      break;
    }
  }
  line.text[line.length] = '\0';
  at_line_start_ = line.ends_line;
  // A last line without a line end is still given out; false means nothing was left.
  if (line.length == 0) return false;
  have_lookahead_ = true;
  return true;
}

TMIMEReader::BoundaryKind TMIMEReader::ClassifyLookahead(size_t* level) {
  const Line& line = lookahead_;
  // A boundary must be a whole line; a final one without a line end passes once the source has run
  // dry.
  if (!line.begins_line || (!line.ends_line && !source_ended_)) return BoundaryKind::kNone;
  if (line.length < 2 || line.text[0] != '-' || line.text[1] != '-') return BoundaryKind::kNone;
  const int32_t length = TrimmedLength(line.text, line.length);
  // Innermost first. A match further out means the nested multiparts were never closed, and
  // OpenPart uses level to drop them.
  for (size_t index = boundaries_.size(); index-- > 0;) {
    if (IsBoundaryLine(line.text, length, boundaries_[index], false)) {
      *level = index;
      return BoundaryKind::kStart;
    }
    if (IsBoundaryLine(line.text, length, boundaries_[index], true)) {
      *level = index;
      return BoundaryKind::kEnd;
    }
  }
  return BoundaryKind::kNone;
}
