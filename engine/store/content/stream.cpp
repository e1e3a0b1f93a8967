/*
 * Presents one stream inside a compound-file storage as a file with a 32-bit position and size.
 * Open takes a reference to the parent storage and fetches the size; Read, Write and Seek then
 * keep position_ in step with the layer below. The kAtEnd flag is derived by comparing position_
 * with size_, so both must be right for it to be. ReadLine is built on Read and Seek, reading
 * ahead in pieces and then stepping back to the start of the next line.
 */
#include <brontel/storage.h>

#include <cstring>

#include "platform/cfb/cfb.h"

namespace cfb = platform::cfb;

namespace {
// ReadLine reads the stream in pieces of this size.
constexpr int kLineChunk = 64;
}  // namespace

TStream::TStream() = default;

TStream::TStream(cfb::Storage* parent, const char* name, int access, int create, int share) {
  Open(parent, name, access, create, share);
}

TStream::~TStream() {
  if (IsOpen()) Close();
}

int TStream::Open(cfb::Storage* parent, const char* name, int access, int create, int share) {
  if (parent == nullptr || name == nullptr || IsOpen()) return 0;
  const uint32_t mode =
      static_cast<uint32_t>(access) | static_cast<uint32_t>(create) | static_cast<uint32_t>(share);
  const cfb::Status status = (mode & cfb::kCreate) ? parent->CreateStream(name, mode, &stream_)
                                                   : parent->OpenStream(name, mode, &stream_);
  if (status != cfb::Status::kOk) return 0;
  // Keeps the parent storage alive for as long as the stream is open.
  parent_ = parent->shared_from_this();
  flags_ = kOpen;
  position_ = 0;
  // Needed before the first Read, which compares the position with size_ to detect the end.
  GetInfo();
  return 1;
}

int TStream::Close() {
  if (!IsOpen()) return 0;
  stream_.reset();
  parent_.reset();
  size_ = position_ = flags_ = 0;
  return 1;
}

// Returns the bytes read, which may be fewer than count, or -1 on failure with the position
// unchanged.
int TStream::Read(char* buffer, int count) {
  if (!IsOpen() || count < 0) return -1;
  uint32_t got = 0;
  if (stream_->Read(buffer, static_cast<uint32_t>(count), &got) != cfb::Status::kOk) {
    // Keep the layer's position where this object says it is.
    stream_->Seek(position_, cfb::Stream::Origin::kBegin, nullptr);
    return -1;
  }
  position_ += got;
  // Reading only moves forward, so the flag is set here and never cleared; Seek clears it.
  if (position_ >= size_) flags_ |= kAtEnd;
  return static_cast<int>(got);
}

// Returns the length kept, without the line end. With size 5 and "abcdefgh\r\n" at position 0,
// room is 4, "abcd" is stored, next becomes 10 and the result is 4.
int TStream::ReadLine(char* buffer, int size) {
  // Without room for the terminator there is nowhere to put a line.
  if (!IsOpen() || size <= 0) return -1;
  int room = size - 1;
  int kept = 0;
  bool found = false;
  // Tracks where the following line starts, separately from position_, which Read moves by whole
  // pieces.
  uint32_t next = position_;
  // A short piece means the stream has ended, so the loop goes on only after a full one.
  for (int got = kLineChunk; got == kLineChunk && !found;) {
    char chunk[kLineChunk];
    got = Read(chunk, kLineChunk);
    if (got < 0) break;
    int length = got;
    const void* line_feed = std::memchr(chunk, '\n', static_cast<std::size_t>(got));
    if (line_feed != nullptr) {
      length = static_cast<int>(static_cast<const char*>(line_feed) - chunk);
      next += static_cast<uint32_t>(length) + 1;
      found = true;
    } else {
      next += static_cast<uint32_t>(got);
    }
    // Once the room is used up the rest of the line is read and dropped.
    const int copied = length < room ? length : room;
    std::memcpy(buffer + kept, chunk, static_cast<std::size_t>(copied));
    kept += copied;
    room -= copied;
  }
  // Gives back what was read beyond the line feed, and clears kAtEnd if the read-ahead had set it.
  Seek(static_cast<int32_t>(next), 0);
  // Done on the assembled line, because the CR can end one piece while its LF begins the next.
  if (kept > 0 && buffer[kept - 1] == '\r') --kept;
  buffer[kept] = '\0';
  // An empty line returns 0 because its line feed was found; -1 means nothing was left to read or
  // the first read failed.
  return kept == 0 && !found ? -1 : kept;
}

int TStream::Write(const char* buffer, int count) {
  if (!IsOpen() || count < 0) return -1;
  uint32_t written = 0;
  if (stream_->Write(buffer, static_cast<uint32_t>(count), &written) != cfb::Status::kOk) {
    stream_->Seek(position_, cfb::Stream::Origin::kBegin, nullptr);
    return -1;
  }
  position_ += written;
  // Writing past the old end grows the known size; overwriting earlier bytes leaves it alone.
  if (position_ > size_) size_ = position_;
  return static_cast<int>(written);
}

int32_t TStream::Seek(int32_t offset, int origin) {
  if (!IsOpen()) return -1;
  // The distance is the offset's 32 bits read as unsigned, never sign-extended.
  const int64_t distance = static_cast<uint32_t>(offset);
  const cfb::Stream::Origin from = origin == 1   ? cfb::Stream::Origin::kCurrent
                                   : origin == 2 ? cfb::Stream::Origin::kEnd
                                                 : cfb::Stream::Origin::kBegin;
  uint64_t position = 0;
  // An origin other than 0, 1 or 2 moves nothing, and the current position is returned, as it is
  // after a failed seek.
  if ((origin == 0 || origin == 1 || origin == 2) &&
      stream_->Seek(distance, from, &position) == cfb::Status::kOk) {
    position_ = static_cast<uint32_t>(position);
    if (position_ >= size_) {
      flags_ |= kAtEnd;
    } else {
      flags_ &= ~kAtEnd;
    }
  }
  return static_cast<int32_t>(position_);
}

int TStream::SetSize(uint32_t size) {
  if (!IsOpen()) return 0;
  size_ = size;
  return stream_->SetSize(size) == cfb::Status::kOk ? 1 : 0;
}

void TStream::GetInfo() {
  if (!IsOpen()) return;
  cfb::ElementInfo info;
  if (stream_->Stat(&info) == cfb::Status::kOk) size_ = static_cast<uint32_t>(info.size);
}
