// An open file: the opening dispositions, reads, writes, seek and times.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_status.h"

namespace platform {

// Access rights (combine with |).
inline constexpr uint32_t kAccessRead = 0x80000000u;
inline constexpr uint32_t kAccessWrite = 0x40000000u;
// Every write lands at the end of the file as one piece (O_APPEND), also when
// other writers append at the same moment.
inline constexpr uint32_t kAccessAppend = 0x00000004u;

// Share modes. Accepted so callers state their intent, not enforced: POSIX
// has no mandatory sharing, and nothing in the system relies on a second open
// being refused (the compound files keep their own locks).
inline constexpr uint32_t kShareNone = 0;
inline constexpr uint32_t kShareRead = 1;
inline constexpr uint32_t kShareWrite = 2;
inline constexpr uint32_t kShareDelete = 4;

// What Open does with an existing or missing file.
enum class Disposition : uint32_t {
  kCreateNew = 1,          // create; fail when it exists
  kCreateAlways = 2,       // create, or empty the existing file
  kOpenExisting = 3,       // fail when missing
  kOpenAlways = 4,         // open, creating it when missing
  kTruncateExisting = 5,   // empty an existing file; fail when missing
};

// Flags and attributes of Open: the attribute bits (file_attributes.h) are
// accepted and not applied; a new file reads as archive, as one created with
// normal attributes. The sequential-scan hint is passed to the kernel.
inline constexpr uint32_t kFlagSequentialScan = 0x08000000u;
// The name is taken exactly as given: no other case of it is looked for.
// For a name the caller knows to be new (looking for another case of a
// missing name reads its whole folder).
inline constexpr uint32_t kFlagPosixSemantics = 0x01000000u;

enum class SeekMethod { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// One open regular file. Not copyable; movable. Closed on destruction. One
// object is used by one thread at a time.
class File {
 public:
  File() = default;
  // Takes over an open descriptor of a regular file (closed by this object).
  explicit File(int descriptor) : descriptor_(descriptor) {}
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  // Opens name (passed through ResolveExistingName, so an existing file is
  // found ignoring case; a new file keeps the given spelling). Folders are
  // refused (EISDIR). Files are created with mode 0666 less the umask. An
  // object that is open is closed first. False with errno set on failure; the
  // object is then closed.
  bool Open(const char* name, uint32_t access, Disposition disposition, uint32_t share,
            uint32_t flags_and_attributes);

  bool IsOpen() const { return descriptor_ >= 0; }

  // Releases the descriptor. The descriptor is gone afterwards even when the
  // system reports an error (then false): a descriptor is never closed twice.
  bool Close();

  // Up to count bytes at the current offset; 0 at the end; -1 on failure
  // (errno set).
  int64_t Read(void* buffer, std::size_t count);

  // Writes all count bytes (retrying short writes); returns the number
  // written, which is short only when the system failed part-way, or -1 when
  // nothing could be written.
  int64_t Write(const void* buffer, std::size_t count);

  // Moves the offset; returns the new offset, or -1 (offset unchanged).
  int64_t Seek(int64_t offset, SeekMethod method);

  // The status of the open file (size, times); false with errno on failure.
  bool GetStatus(FileStatus* status) const;

  // Sets the last-access and last-write times; a null pointer leaves that
  // time alone. The creation time cannot be set on POSIX file systems and is
  // ignored.
  bool SetTimes(const FileTime* creation, const FileTime* last_access, const FileTime* last_write);

  // The descriptor, for the few callers that need it (mapping); -1 when closed.
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

}  // namespace platform
