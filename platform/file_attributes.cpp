/*
 * Combines a decimal word kept in an extended attribute with the live file status. Reading and
 * setting by path both resolve the name first and work on the result. One mask limits the bits
 * taken from storage and the bits written to it, so directory and normal are worked out on
 * reading.
 */
#include "platform/file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <charconv>
#include <string>

#include "platform/case_fallback.h"

namespace platform {
namespace {

constexpr uint32_t kSettable = kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive |
                               kAttributeTemporary | kAttributeOffline | kAttributeNotContentIndexed;

// The stored word, or false when none is stored (or it is unreadable).
bool ReadStoredWord(const char* path, uint32_t* word) {
  // A 32-bit word needs at most 10 digits; a value over 16 bytes makes getxattr fail and counts as
  // none stored.
  char text[16];
  const ssize_t length = getxattr(path, kAttributeXattrName, text, sizeof text);
  if (length <= 0) return false;
  const auto [end, error] = std::from_chars(text, text + length, *word);
  return error == std::errc() && end == text + length;
}

bool IsReadOnlyForUs(const char* path, const FileStatus& status) {
  // Tested before access, which can grant a privileged user writing even with no write bit set.
  if ((status.mode & 0222) == 0) return true;
  return access(path, W_OK) != 0;
}

}  // namespace

uint32_t AttributesOf(const char* resolved_path, const FileStatus& status) {
  uint32_t stored = 0;
  const bool has_word = ReadStoredWord(resolved_path, &stored);
  if (status.is_directory) return kAttributeDirectory | (has_word ? stored & kSettable : 0);
  uint32_t word = has_word ? stored & kSettable : kAttributeArchive;
  if (IsReadOnlyForUs(resolved_path, status)) word |= kAttributeReadOnly;
  // A stored 0 on a writable file gives 0x80; on a read-only one it gives 0x01.
  return word == 0 ? kAttributeNormal : word;
}

uint32_t GetFileAttributes(const char* path) {
  const std::string resolved = ResolveExistingName(path);
  FileStatus status;
  if (!GetFileStatus(resolved.c_str(), &status)) return kInvalidFileAttributes;
  return AttributesOf(resolved.c_str(), status);
}

bool SetFileAttributes(const char* path, uint32_t attributes) {
  const std::string resolved = ResolveExistingName(path);
  FileStatus status;
  if (!GetFileStatus(resolved.c_str(), &status)) return false;
  char text[16];
  // 0x180 loses the normal bit and is stored as the text 256, without a terminating NUL.
  const auto result = std::to_chars(text, text + sizeof text, attributes & kSettable);
  return setxattr(resolved.c_str(), kAttributeXattrName, text, static_cast<std::size_t>(result.ptr - text), 0) == 0;
}

}  // namespace platform
