// TMIMEReader: moving from part to part and decoding a part's body.
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/net/mime_reader.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The 6-bit value of a base64 character, or -1 for any other character.
int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The value of a hexadecimal digit of either case, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The length of the line end (CR LF, LF or CR) that text ends with.
int32_t LineEndLength(const char* text, int32_t length) {
  if (length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n') return 2;
  if (length >= 1 && (text[length - 1] == '\n' || text[length - 1] == '\r')) return 1;
  return 0;
}

}  // namespace

int32_t TMIMEReader::OpenPart() {
  // What is left of the part before is dropped.
  decoded_.clear();
  decoded_offset_ = 0;
  part_ended_ = true;
  if (boundaries_.empty()) {
    if (message_opened_ || part_count_ != 0) return 0;
    message_opened_ = true;
    part_count_ = 1;
    part_ended_ = false;
    held_line_end_.clear();
    return 1;
  }
  ClearPartInfo();
  while (PeekLine()) {
    size_t level = 0;
    const BoundaryKind kind = ClassifyLookahead(&level);
    TakeLine();
    if (kind == BoundaryKind::kNone) continue;  // preamble, or the rest of a part not read to its end
    if (kind == BoundaryKind::kStart) {
      boundaries_.resize(level + 1);  // the nested multiparts left open end here
      // A boundary right after a boundary: an empty part, not given out.
      if (PeekLine() && ClassifyLookahead(&level) != BoundaryKind::kNone) continue;
      ReadHeaderBlock();
      ++part_count_;
      part_ended_ = false;
      held_line_end_.clear();
      base64_bits_ = 0;
      base64_count_ = 0;
      base64_padded_ = false;
      return 1;
    }
    boundaries_.resize(level);
    if (boundaries_.empty()) {
      while (PeekLine()) TakeLine();  // the epilogue
      return 0;
    }
  }
  return 0;
}

void TMIMEReader::ReadHeaderBlock() {
  std::string name;
  std::string value;
  auto offer = [&] {
    if (!name.empty()) ProcessObjectInfo(name.c_str(), value.c_str());
    name.clear();
  };
  // A message kept in a mailbox file may begin with its envelope line.
  bool first_line = boundaries_.empty() && part_count_ == 0;
  while (PeekLine()) {
    const Line& line = lookahead_;
    if (!line.begins_line) {  // the rest of a header line too long to keep
      TakeLine();
      continue;
    }
    size_t level = 0;
    if (ClassifyLookahead(&level) != BoundaryKind::kNone) break;  // a part of headers only
    std::string text(line.text, static_cast<size_t>(line.length));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) {
      TakeLine();  // the empty line ends the header block
      break;
    }
    if (std::exchange(first_line, false) && text.rfind("From ", 0) == 0) {
      TakeLine();
      continue;
    }
    if (IsBlankOrTab(text[0])) {
      if (!name.empty()) {
        const size_t first = text.find_first_not_of(" \t");
        value += ' ';
        value += text.substr(first == std::string::npos ? text.size() : first);
      }
    } else {
      // A line that is no header ("name: value") begins the body.
      const size_t colon = text.find(':');
      if (colon == std::string::npos || colon == 0 || text.find_first_of(" \t") < colon) break;
      offer();
      name = text.substr(0, colon);
      const size_t first = text.find_first_not_of(" \t", colon + 1);
      value = first == std::string::npos ? std::string() : text.substr(first);
    }
    TakeLine();
    if (value.size() > static_cast<size_t>(kHeaderValueSize)) value.resize(kHeaderValueSize);
  }
  offer();
}

void TMIMEReader::Emit(const char* bytes, int32_t count) { decoded_.append(bytes, static_cast<size_t>(count)); }

int32_t TMIMEReader::Read(char* buffer, int32_t size) {
  if (size <= 0) return 0;
  while (decoded_offset_ >= decoded_.size()) {
    decoded_.clear();
    decoded_offset_ = 0;
    if (part_ended_) return 0;
    if (!DecodeNextLine()) part_ended_ = true;
  }
  const size_t count = std::min(static_cast<size_t>(size), decoded_.size() - decoded_offset_);
  std::memcpy(buffer, decoded_.data() + decoded_offset_, count);
  decoded_offset_ += count;
  return static_cast<int32_t>(count);
}

int32_t TMIMEReader::SkipCurrentPart() {
  char buffer[256];
  while (Read(buffer, sizeof buffer) > 0) {
  }
  return 1;
}

bool TMIMEReader::DecodeNextLine() {
  if (!PeekLine()) {
    EndPart(true);
    return false;
  }
  size_t level = 0;
  if (ClassifyLookahead(&level) != BoundaryKind::kNone) {
    EndPart(false);
    return false;
  }
  const Line& line = lookahead_;
  // The line end held back from the line before is part of the body after all.
  Emit(held_line_end_.data(), static_cast<int32_t>(held_line_end_.size()));
  held_line_end_.clear();
  const int32_t end = line.ends_line ? LineEndLength(line.text, line.length) : 0;
  const int32_t content = line.length - end;
  bool soft_break = false;
  if (encoding_ == kEncodingQuotedPrintable) {
    // A piece of a longer line decodes on; its line end comes with the last piece.
    soft_break = DecodeQuotedPrintable(line.text, content) && line.ends_line;
  } else if (encoding_ == kEncodingBase64) {
    DecodeBase64(line.text, content);
  } else {
    Emit(line.text, content);
  }
  // Base64 line ends carry no data; any other is held until the next line
  // shows it is not the boundary's.
  if (encoding_ != kEncodingBase64 && !soft_break) held_line_end_.assign(line.text + content, static_cast<size_t>(end));
  TakeLine();
  return true;
}

bool TMIMEReader::DecodeQuotedPrintable(const char* text, int32_t length) {
  for (int32_t index = 0; index < length; ++index) {
    if (text[index] != '=') {
      Emit(text + index, 1);
      continue;
    }
    // '=' with nothing but blanks after it on its line: a soft line break.
    int32_t after = index + 1;
    while (after < length && IsBlankOrTab(text[after])) ++after;
    if (after == length) return true;
    const int high = index + 2 < length ? HexDigit(text[index + 1]) : -1;
    const int low = index + 2 < length ? HexDigit(text[index + 2]) : -1;
    if (high >= 0 && low >= 0) {
      const char byte = static_cast<char>(high << 4 | low);
      Emit(&byte, 1);
      index += 2;
    } else {
      Emit(text + index, 1);  // not an escape: kept as it stands
    }
  }
  return false;
}

void TMIMEReader::DecodeBase64(const char* text, int32_t length) {
  for (int32_t index = 0; index < length && !base64_padded_; ++index) {
    if (text[index] == '=') {
      // Padding ends the data only where a group can end.
      if (base64_count_ >= 2) base64_padded_ = true;
      continue;
    }
    const int value = Base64Value(static_cast<unsigned char>(text[index]));
    if (value < 0) continue;  // blanks and other characters between groups
    base64_bits_ = base64_bits_ << 6 | static_cast<uint32_t>(value);
    if (++base64_count_ == 4) {
      const char bytes[3] = {static_cast<char>(base64_bits_ >> 16), static_cast<char>(base64_bits_ >> 8),
                             static_cast<char>(base64_bits_)};
      Emit(bytes, 3);
      base64_bits_ = 0;
      base64_count_ = 0;
    }
  }
  if (base64_padded_) EndBase64Group();
}

void TMIMEReader::EndBase64Group() {
  // Two characters hold one byte, three hold two; one alone holds none.
  if (base64_count_ >= 2) {
    const uint32_t bits = base64_bits_ << (6 * (4 - base64_count_));
    const char bytes[2] = {static_cast<char>(bits >> 16), static_cast<char>(bits >> 8)};
    Emit(bytes, base64_count_ - 1);
  }
  base64_bits_ = 0;
  base64_count_ = 0;
}

void TMIMEReader::EndPart(bool at_message_end) {
  if (encoding_ == kEncodingBase64) EndBase64Group();
  if (at_message_end) Emit(held_line_end_.data(), static_cast<int32_t>(held_line_end_.size()));
  held_line_end_.clear();
}
