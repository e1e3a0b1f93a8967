/*
 * Wraps a platform file handle with a cached 32-bit size and position, the file's times and an end
 * flag. Open loads them, Read, Write and Seek advance the position, and Close resets all but the
 * times. ReadLine reads ahead through Read and then uses Seek to settle on the next line.
 */
#include "engine/store/files/tfile.h"

#include <algorithm>
#include <cstring>

namespace {

// ReadLine's piece size.
constexpr uint32_t kLinePiece = 64;

}  // namespace

TFile::TFile(const char* name, uint32_t access, platform::Disposition disposition, uint32_t share,
             uint32_t flags_and_attributes) {
  Open(name, access, disposition, share, flags_and_attributes);
}

TFile::~TFile() {
  if (IsOpen()) Close();
}

int TFile::Open(const char* name, uint32_t access, platform::Disposition disposition, uint32_t share,
                uint32_t flags_and_attributes) {
  // An object already open is reused: its old file is closed first, even if the new one then fails
  // to open.
  if (IsOpen()) Close();
  platform::FileStatus status;
  if (!handle_.Open(name, access, disposition, share, flags_and_attributes) || !handle_.GetStatus(&status)) {
    // Needed when the file opened but its status could not be read; otherwise the handle would
    // stay open.
    handle_.Close();
    size_ = 0;
    position_ = 0;
    return 0;
  }
  size_ = static_cast<uint32_t>(status.size);
  position_ = 0;
  creation_time_ = TTime::FromTicks(status.times.creation);
  last_access_time_ = TTime::FromTicks(status.times.last_access);
  last_write_time_ = TTime::FromTicks(status.times.last_write);
  flags_ |= kOpen;
  return 1;
}

int TFile::Close() {
  const bool closed = handle_.Close();
  flags_ = 0;
  size_ = 0;
  position_ = 0;
  return closed ? 1 : 0;
}

// A position equal to the size counts as the end, so an empty file is at its end after a seek to
// 0.
void TFile::UpdateAtEnd() {
  if (position_ >= size_) {
    flags_ |= kAtEnd;
  } else {
    flags_ &= ~kAtEnd;
  }
}

// Returns 0 at the end, on failure and when closed alike; a failure leaves position and flag as
// they were.
uint32_t TFile::Read(void* buffer, uint32_t count) {
  if (!handle_.IsOpen()) return 0;
  const int64_t got = handle_.Read(buffer, count);
  if (got < 0) return 0;
  position_ += static_cast<uint32_t>(got);
  if (position_ >= size_) flags_ |= kAtEnd;
  return static_cast<uint32_t>(got);
}

// Stores at most size - 1 characters but always consumes the whole line. With size 4 and
// "abcdef\r\nxy" at position 0, the newline is at index 7, "abc" is kept, line_end becomes 8 and 3
// is returned.
int32_t TFile::ReadLine(char* buffer, uint32_t size) {
  if (size == 0) return -1;
  uint32_t line_end = position_;
  uint32_t room = size - 1;
  uint32_t copied = 0;
  bool newline_seen = false;
  char piece[kLinePiece];
  uint32_t got = kLinePiece;
  while (got == kLinePiece && !newline_seen) {
    got = Read(piece, kLinePiece);
    if (got == 0) break;
    const int32_t newline = FindCharIndex(piece, '\n', static_cast<int32_t>(got));
    uint32_t kept = got;
    if (newline >= 0) {
      kept = static_cast<uint32_t>(newline);
      newline_seen = true;
      line_end += kept + 1;
    } else {
      line_end += got;
    }
    // Once room is 0 nothing more is copied, while line_end still advances to the newline.
    const uint32_t taken = std::min(kept, room);
    std::memcpy(buffer + copied, piece, taken);
    copied += taken;
    room -= taken;
  }
  // Read has gone on to the end of the piece, so the position is moved back to just after the
  // newline.
  Seek(static_cast<int32_t>(line_end), platform::SeekMethod::kFromStart);
  if (copied > 0 && buffer[copied - 1] == '\r') --copied;
  buffer[copied] = '\0';
  // Tells an empty line, which returns 0, from having nothing left to read.
  if (copied == 0 && !newline_seen) return -1;
  return static_cast<int32_t>(copied);
}

uint32_t TFile::Write(const void* buffer, uint32_t count) {
  if (!handle_.IsOpen()) return 0;
  const int64_t put = handle_.Write(buffer, count);
  if (put <= 0) return 0;
  position_ += static_cast<uint32_t>(put);
  return static_cast<uint32_t>(put);
}

uint32_t TFile::Seek(int32_t offset, platform::SeekMethod method) {
  if (handle_.IsOpen()) {
    const int64_t moved = handle_.Seek(offset, method);
    // A failed move keeps the old position, which is also what the caller gets back.
    if (moved >= 0) position_ = static_cast<uint32_t>(moved);
  }
  UpdateAtEnd();
  return position_;
}

int TFile::SetTime(const TTime* creation, const TTime* last_access, const TTime* last_write) {
  if (!handle_.IsOpen()) return 0;
  // Turns an omitted time into a null pointer for SetTimes; a given one is stored in the caller's
  // variable, which must outlive that call.
  const auto ticks = [](const TTime* time, platform::FileTime* out) -> const platform::FileTime* {
    if (time == nullptr) return nullptr;
    *out = time->Ticks();
    return out;
  };
  platform::FileTime c, a, w;
  return handle_.SetTimes(ticks(creation, &c), ticks(last_access, &a), ticks(last_write, &w)) ? 1 : 0;
}

// Gives an index rather than a pointer, with -1 for no match or a length below 1.
int32_t FindCharIndex(const char* buffer, char character, int32_t length) {
  if (length < 1) return -1;
  const void* found = std::memchr(buffer, character, static_cast<std::size_t>(length));
  return found != nullptr ? static_cast<int32_t>(static_cast<const char*>(found) - buffer) : -1;
}
