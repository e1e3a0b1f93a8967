// TStorage and TStream: a compound file (or a storage inside one) and a
// stream inside a storage, over the compound-file layer (platform/cfb).
//
// Results are plain integers: 1 for success and 0 for failure, except where
// a byte count or a position is returned (then -1 is the failure value).
// Nothing throws and nothing is reported to the user.
//
// Modes are passed as three integers (access, create, share) that are
// combined with | and handed to the layer unchanged: access 0x0 (read) or
// 0x2 (read-write), create 0x1000 (make a new element, replacing one of the
// same name) or 0, share 0x10 (exclusive, every open), and 0x4000000 (delete
// on release) for temporary storages. The layer refuses other combinations.
//
// Times: the compound file keeps element times in universal time, and every
// TTime that TStorage takes or gives is that universal time, unconverted
// (the engine's one time base, <brontel/ttime.h>).
//
// Names are 8-bit text; the layer maps them to the file's UTF-16 names one
// Windows-1252 character to one unit, and file names go to the file system
// as the file layer passes them, so the same name always denotes the same
// file or element. File names have at most 259 characters (longer ones fail
// the open); element names at most 31.
//
// An object is used by one thread at a time.
#pragma once

#include <brontel/export.h>
#include <brontel/ttime.h>

#include <cstdint>
#include <memory>

namespace platform::cfb {
class Storage;
class Stream;
}  // namespace platform::cfb

class BRONTEL_API TStorage {
 public:
  // Bits of the flags.
  static constexpr uint32_t kOpen = 0x1;
  static constexpr uint32_t kTimesPending = 0x80000000u;

  // A closed object: no storage, flags 0, the three times zero.
  TStorage();
  // Construct closed, then Open.
  TStorage(const char* file, int access, int create, int share);
  TStorage(platform::cfb::Storage* parent, const char* name, int access, int create, int share);
  // Close when open.
  ~TStorage();
  TStorage(const TStorage&) = delete;
  TStorage& operator=(const TStorage&) = delete;

  // Opens (create without 0x1000) or creates (with it, replacing a file of
  // that name) a compound file, and reads its times. Fails while the file is
  // open anywhere, in this process or another. An object that is open is
  // left as it is and the call fails.
  int Open(const char* file, int access, int create, int share);
  // Opens or creates a sub-storage of parent, which this object then holds
  // with a reference of its own until Close; reads its times.
  int Open(platform::cfb::Storage* parent, const char* name, int access, int create, int share);
  // A nameless temporary compound file (mode | 0x1012); gone once released.
  // Its times are not read.
  int OpenTemporary(int mode);
  // Applies pending times (errors ignored), releases the storage and then the
  // parent; 0 when not open, else 1. Releasing a storage that was changed
  // sets its modification time to the present before the pending times are
  // applied, so times given to SetTimes win.
  int Close();

  // Copies every element of source into this storage; 0 for a null source or
  // a closed object.
  int Copy(platform::cfb::Storage* source);
  // Destroys or renames an element; 1 only on complete success.
  int DeleteElement(const char* name);
  int RenameElement(const char* old_name, const char* new_name);
  // The times of the sub-storage name (universal time); null pointers are
  // skipped. 0 when it cannot be opened (it is open elsewhere, or absent).
  int GetElementTimes(const char* name, TTime* created, TTime* accessed, TTime* modified);
  // New times for this storage (universal time), applied by Close; null pointers
  // keep that time. Returns 1.
  int SetTimes(const TTime* created, const TTime* accessed, const TTime* modified);
  // Reads the three times of this storage into the object.
  void GetInfo();

  // The layer's storage, to open children in it; null while closed. Valid
  // until Close.
  platform::cfb::Storage* Interface() const { return storage_.get(); }
  bool IsOpen() const { return (flags_ & kOpen) != 0; }
  uint32_t Flags() const { return flags_; }
  const TTime& CreationTime() const { return creation_time_; }
  const TTime& AccessTime() const { return access_time_; }
  const TTime& ModificationTime() const { return modification_time_; }

 private:
  void ReadTimes();

  std::shared_ptr<platform::cfb::Storage> storage_;
  std::shared_ptr<platform::cfb::Storage> parent_;  // null for a root
  uint32_t flags_ = 0;
  TTime creation_time_;
  TTime access_time_;
  TTime modification_time_;
};

class BRONTEL_API TStream {
 public:
  // Bits of the flags.
  static constexpr uint32_t kOpen = 0x1;
  static constexpr uint32_t kAtEnd = 0x2;

  // A closed object: flags, size and position 0.
  TStream();
  // Construct closed, then Open.
  TStream(platform::cfb::Storage* parent, const char* name, int access, int create, int share);
  // Close when open.
  ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Opens (or, with create 0x1000, creates, replacing a stream of that name)
  // the stream name of parent, holding parent until Close. The size is read,
  // the position is 0. 0 for a null parent, a failure, or an object that is
  // open already.
  int Open(platform::cfb::Storage* parent, const char* name, int access, int create, int share);
  // Releases the stream and the parent; size, position and flags 0. 0 when
  // not open.
  int Close();

  // Up to count bytes at the position: the count read (short at the end, 0
  // past it), -1 when closed or the read fails. Sets the at-end flag when the
  // position reaches the size; never clears it.
  int Read(char* buffer, int count);
  // One line: the bytes up to the next line feed (without it, and without a
  // carriage return before it), cut to size - 1 bytes, NUL-terminated;
  // returns its length, or -1 at the end of the stream. Reads in 64-byte
  // chunks and seeks back to just past the line feed. A size of 0 or less
  // gives -1 and reads nothing.
  int ReadLine(char* buffer, int size);
  // Writes count bytes at the position (a gap past the end reads as zeros):
  // the count written, -1 when closed or the write fails.
  int Write(const char* buffer, int count);
  // Moves the position: offset taken as an unsigned 32-bit distance, origin
  // 0 (start), 1 (current) or 2 (end). Returns the new position, or the old
  // one when the move fails; -1 when closed. Sets the at-end flag when the
  // position is at or past the size, else clears it.
  int32_t Seek(int32_t offset, int origin);
  // Sets the stream's length; the position and the at-end flag stay. 1 on
  // success, 0 when closed or the layer refuses.
  int SetSize(uint32_t size);
  // Reads the size from the stream's statistics.
  void GetInfo();

  bool IsOpen() const { return (flags_ & kOpen) != 0; }
  uint32_t Flags() const { return flags_; }
  uint32_t Size() const { return size_; }
  uint32_t Position() const { return position_; }

 private:
  std::unique_ptr<platform::cfb::Stream> stream_;
  std::shared_ptr<platform::cfb::Storage> parent_;
  uint32_t flags_ = 0;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
};
