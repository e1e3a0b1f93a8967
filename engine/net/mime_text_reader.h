// TMIMETextReader: a TMIMEReader over a message held in memory, given out
// in pieces that never cross a line end and hold at most piece_size bytes
// (as a connection may cut them).
//
//   TMIMETextReader reader(bytes);
//   reader.ReadHeaderBlock();
//   while (reader.OpenPart()) { ... reader.Read(buffer, size) ... }
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/mime_reader.h"

class TMIMETextReader : public TMIMEReader {
 public:
  // The size of each piece, asked before it is cut (values below 1 count
  // as 1); by default a whole line (up to the reader's line room).
  using PieceSize = std::function<int32_t()>;

  explicit TMIMETextReader(std::string message, PieceSize piece_size = nullptr);

 protected:
  int32_t ReadSourcePiece(char* buffer, int32_t size) override;

 private:
  std::string message_;
  size_t offset_ = 0;
  PieceSize piece_size_;
};
