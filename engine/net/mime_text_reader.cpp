// TMIMETextReader: a message in memory as the reader's source.
#include "engine/net/mime_text_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

TMIMETextReader::TMIMETextReader(std::string message, PieceSize piece_size)
    : message_(std::move(message)), piece_size_(std::move(piece_size)) {}

int32_t TMIMETextReader::ReadSourcePiece(char* buffer, int32_t size) {
  // A size below 2 cannot hold one byte and its NUL.
  if (offset_ >= message_.size() || size < 2) return 0;
  size_t limit = static_cast<size_t>(size - 1);  // room for the NUL
  // The floor of 1 keeps count above 0, since a 0 would be taken for the message's end.
  if (piece_size_) limit = std::min(limit, static_cast<size_t>(std::max<int32_t>(piece_size_(), 1)));
  const size_t line_end = message_.find('\n', offset_);
  // A last line without '\n' runs to the message's end: "ab\ncd" gives 3 bytes, then 2.
  const size_t to_line_end = line_end == std::string::npos ? message_.size() - offset_ : line_end + 1 - offset_;
  const size_t count = std::min(limit, to_line_end);
  std::memcpy(buffer, message_.data() + offset_, count);
  buffer[count] = '\0';
  offset_ += count;
  return static_cast<int32_t>(count);
}
