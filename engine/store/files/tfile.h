// TFile: a file opened through the platform's file layer, with the size,
// position and times read when it was opened.
//
// Failures are reported only through results; nothing is logged here. A
// failed Open leaves the object closed and reusable. One object is used by
// one thread at a time.
#pragma once

#include <brontel/ttime.h>

#include <cstdint>

#include "platform/file_handle.h"

class TFile {
 public:
  // Bits of Flags().
  static constexpr uint32_t kOpen = 1;
  static constexpr uint32_t kAtEnd = 2;

  // Closed; flags, size and position zero.
  TFile() = default;
  // Flags zero, then Open with the same arguments.
  TFile(const char* name, uint32_t access, platform::Disposition disposition, uint32_t share,
        uint32_t flags_and_attributes);
  // Closes the file when it is open.
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // Opens name with the access rights, disposition, share mode and flags of
  // platform/file_handle.h (an existing name is found ignoring case). On
  // success: size and the three times from the file, position 0, the open
  // bit set; 1. On failure: size and position 0, flags unchanged; 0. A file
  // already open is closed first.
  int Open(const char* name, uint32_t access, platform::Disposition disposition, uint32_t share,
           uint32_t flags_and_attributes);

  // Closes the file: handle, flags, size and position become zero, the three
  // times stay. 0 when the system reported an error on closing (the file is
  // closed all the same), else 1.
  int Close();

  // Reads up to count bytes; the count read, 0 when the read fails. Adds it
  // to the position and sets the at-end bit once the position reaches the
  // size.
  uint32_t Read(void* buffer, uint32_t count);

  // Reads one line into buffer (size bytes of room; a size of 0 reads nothing
  // and gives -1): the bytes up to the next line feed, without it and without
  // a carriage return before it. Bytes beyond size - 1 are dropped, but the
  // whole line is consumed.
  // Returns the number of bytes copied, or -1 at the end of the file (nothing
  // copied and no line feed seen). Reads in 64-byte pieces and seeks back to
  // just after the line.
  int32_t ReadLine(char* buffer, uint32_t size);

  // Writes count bytes; the count written, 0 when the write fails. Adds it to
  // the position; size and the at-end bit do not change.
  uint32_t Write(const void* buffer, uint32_t count);

  // Moves to offset from the start, the current position or the end and
  // returns the new position; when the system refuses, the old position is
  // returned unchanged. The at-end bit is set when the new position is at or
  // past the size, cleared otherwise.
  uint32_t Seek(int32_t offset, platform::SeekMethod method);

  // Sets the file's times; any pointer may be null. The creation time cannot
  // be set on this platform and is ignored. 1 on success, else 0.
  int SetTime(const TTime* creation, const TTime* last_access, const TTime* last_write);

  uint32_t Flags() const { return flags_; }
  bool IsOpen() const { return (flags_ & kOpen) != 0; }
  bool AtEnd() const { return (flags_ & kAtEnd) != 0; }
  // The size when opened (low 32 bits).
  uint32_t Size() const { return size_; }
  uint32_t Position() const { return position_; }
  // Universal time, as read at open; kept after Close.
  const TTime& CreationTime() const { return creation_time_; }
  const TTime& LastAccessTime() const { return last_access_time_; }
  const TTime& LastWriteTime() const { return last_write_time_; }

 private:
  void UpdateAtEnd();

  platform::File handle_;
  uint32_t flags_ = 0;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
  TTime creation_time_;
  TTime last_access_time_;
  TTime last_write_time_;
};

// The index of the first byte equal to character within the first length
// bytes of buffer, or -1 (also for a length below 1).
int32_t FindCharIndex(const char* buffer, char character, int32_t length);
