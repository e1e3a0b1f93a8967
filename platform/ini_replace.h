// How an INI file is replaced safely: under a lock that every writer of this
// layer takes, by a new file that takes the old one's place in one rename.
//
// Nothing is ever left beside the file. The lock is an exclusive flock on
// the file's folder itself (with a mutex for the threads of this process), so
// there is no lock file. The new text is written into an unnamed file in the
// folder (O_TMPFILE), which gets a name only for the moment between linking
// it in and renaming it over the file: ".<file name>.new". Only a crash in
// that moment leaves that name behind, and the next write of the file, or
// the first read of it in a process, removes it. On a file system without
// unnamed files the new text is written under that name directly, with the
// same clean-up.
#pragma once

#include <sys/stat.h>

#include <mutex>
#include <string>

namespace platform {

// The writers' lock of the folder holding path (a resolved name).
class IniFolderLock {
 public:
  explicit IniFolderLock(const std::string& path);
  ~IniFolderLock();
  IniFolderLock(const IniFolderLock&) = delete;
  IniFolderLock& operator=(const IniFolderLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

// Takes the lock for a moment to remove what a crash left, the first time a
// process reads path. Cheap after the first call. (Every replace removes it
// too.)
void CleanIniLeftoversOnFirstRead(const std::string& path);

// Replaces the file at path (lock held) by bytes. old is the replaced file's
// status, or null for a new file (mode 0600); a replaced file keeps its mode,
// and the new file's modify time is later than the old one's (the present
// time, or just after the old time when the clock has not moved on since).
// *written is the new file's status. False, with the file as it was and no
// name left behind, when anything fails.
bool ReplaceIniFile(const std::string& path, const std::string& bytes, const struct stat* old,
                    struct stat* written);

}  // namespace platform
