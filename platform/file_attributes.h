// File attributes: the attribute word the engine reads and sets on files.
//
// The word lives in the user extended attribute kAttributeXattrName as
// decimal text. The page generator marks the files it writes with exactly
// kAttributeTemporary, and the clean-up deletes only files whose word is
// exactly that (or 0), so a file the owner put into a folder by other means
// must never read as temporary: a file without the extended attribute reads
// as archive.
#pragma once

#include <cstdint>

#include "platform/file_status.h"

namespace platform {

inline constexpr uint32_t kAttributeReadOnly = 0x01;
inline constexpr uint32_t kAttributeHidden = 0x02;
inline constexpr uint32_t kAttributeSystem = 0x04;
inline constexpr uint32_t kAttributeDirectory = 0x10;
inline constexpr uint32_t kAttributeArchive = 0x20;
// "No other attribute": what a file whose stored word is 0 reads as.
inline constexpr uint32_t kAttributeNormal = 0x80;
inline constexpr uint32_t kAttributeTemporary = 0x100;
inline constexpr uint32_t kAttributeOffline = 0x1000;
inline constexpr uint32_t kAttributeNotContentIndexed = 0x2000;

// What GetFileAttributes returns for a name that does not exist.
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

// The extended attribute that holds the word.
inline constexpr char kAttributeXattrName[] = "user.quorvane.attributes";

// The attribute word of an existing file or folder (case fallback applies):
// - a file: the stored word, archive when none is stored, normal when the
//   stored word is 0; read-only is added when we may not write the file or
//   it has no write permission bit at all;
// - a folder: directory, with any stored bits added.
// kInvalidFileAttributes with errno set when the name does not exist.
uint32_t GetFileAttributes(const char* path);

// The same for a path already resolved and its status (the directory search
// uses it so as not to read the status twice).
uint32_t AttributesOf(const char* resolved_path, const FileStatus& status);

// Stores the settable bits of attributes (read-only, hidden, system, archive,
// temporary, offline, not content-indexed; normal alone stores 0; other bits
// are dropped) on an existing file or folder. The permission bits are not
// changed. False with errno set when the name does not exist, or with
// ENOTSUP (EOPNOTSUPP) when its file system cannot hold user extended
// attributes; the file then keeps reading as before.
bool SetFileAttributes(const char* path, uint32_t attributes);

}  // namespace platform
