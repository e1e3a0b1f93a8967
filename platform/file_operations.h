// Whole-file operations: delete, move, copy, create a folder, change the
// current folder. Each takes an existing name through ResolveExistingName,
// returns true on success and false with errno set on failure. Any thread may
// call them; the current folder is process-wide.
#pragma once

#include <cstdint>

namespace platform {

// Removes a file. Folders are refused.
bool DeleteFile(const char* path);

// Renames a file or folder. Never replaces an existing target (EEXIST), also
// when the target exists under another letter case; renaming a name to
// another case of itself is allowed.
bool MoveFile(const char* from, const char* to);

// Renames a complete new file over a file it stands in for, replacing it in
// one step (an existing target is found ignoring case). The new file first
// takes the target's permission bits and stored attribute word, so the
// replaced file keeps them.
// With kFlagPosixSemantics (file_handle.h) both names are taken as given.
bool ReplaceFile(const char* from, const char* to, uint32_t flags = 0);

// Options of CopyFile (combine with |).
inline constexpr uint32_t kCopyFailIfExists = 1;   // EEXIST when the target exists
inline constexpr uint32_t kCopyKeepModifyTime = 2; // the copy gets the source's modify time

// Copies the bytes, the permission bits and the stored attribute word of a
// file. The copy is written into an unnamed file beside the target and given
// the target's name only when complete, so a reader never sees half a copy, a
// failed copy leaves an existing target as it was, and a crash leaves no
// stray file in the folder. An existing target (found ignoring case) is
// replaced unless kCopyFailIfExists.
bool CopyFile(const char* from, const char* to, uint32_t options);

// Creates one folder (mode 0777 less the umask). EEXIST when the name exists,
// also under another letter case.
bool CreateDirectory(const char* path);

// Makes path the process's current folder.
bool SetCurrentDirectory(const char* path);

}  // namespace platform
