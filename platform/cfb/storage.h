// A storage of a compound file: the file's root or a storage inside it.
//
// Objects are shared: a child (storage or stream) holds its parent, and
// every element holds the file, so the file stays open, locked and in the
// process registry until the last object of it is released. Releasing a
// storage that was changed (an element created, destroyed, renamed or given
// times in it, a stream in it written or resized, or the same below it) sets
// its modification time to the present; a root's modification time is the
// file's own, which the writes set.
//
// Sharing is exclusive: while a file is open, every other open of it fails
// with kShareViolation, in this process and in others; an element that is
// open cannot be opened again, replaced, renamed or destroyed (kAccessDenied).
//
// Changes go to the file as they are made (there is no commit). Objects of
// one file may be used by one thread at a time; different files are
// independent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cfb/file_access.h"
#include "platform/cfb/types.h"

namespace platform::cfb {

class CompoundFile;
class Stream;

class Storage : public std::enable_shared_from_this<Storage> {
 public:
  // The file is reached through files: the operating system's unless the
  // caller gives another (file_access.h).
  //
  // Creates a compound file (mode kReadWrite | kShareExclusive, with kCreate
  // to replace an existing file of that name instead of failing).
  static Status CreateFile(const std::string& path, uint32_t mode, std::shared_ptr<Storage>* out,
                           FileSystem& files = DefaultFileSystem());
  // Opens an existing compound file (kRead or kReadWrite, | kShareExclusive).
  // Opening, and releasing unchanged, writes nothing: the file keeps its
  // bytes and its modify time. kCorrupt for a file the layer cannot read.
  static Status OpenFile(const std::string& path, uint32_t mode, std::shared_ptr<Storage>* out,
                         FileSystem& files = DefaultFileSystem());
  // A nameless compound file (kReadWrite | kShareExclusive, kCreate and
  // kDeleteOnRelease allowed) that is gone once released.
  static Status CreateTemporary(uint32_t mode, std::shared_ptr<Storage>* out,
                                FileSystem& files = DefaultFileSystem());

  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // A new sub-storage (kReadWrite | kShareExclusive; with kCreate an element
  // of that name is destroyed first, with its whole subtree, else it gives
  // kAlreadyExists). Its creation and modification times are the present.
  Status CreateStorage(const std::string& name, uint32_t mode, std::shared_ptr<Storage>* out);
  // kNotFound when there is no sub-storage of that name.
  Status OpenStorage(const std::string& name, uint32_t mode, std::shared_ptr<Storage>* out);
  // A new, empty stream; kCreate as for CreateStorage.
  Status CreateStream(const std::string& name, uint32_t mode, std::unique_ptr<Stream>* out);
  Status OpenStream(const std::string& name, uint32_t mode, std::unique_ptr<Stream>* out);

  // Destroys an element (a storage with everything in it); its sectors and
  // directory entries are reused by later elements.
  Status DestroyElement(const std::string& name);
  // kAlreadyExists when new_name names another element.
  Status RenameElement(const std::string& old_name, const std::string& new_name);
  // Copies every element of this storage into destination: streams replace
  // elements of the same name, storages are merged into storages of the same
  // name. kInvalidArgument when destination lies inside this storage.
  Status CopyTo(Storage& destination);
  // New times for a sub-storage; null pointers leave a time as it is. The
  // format keeps no access time and no stream times: those are ignored.
  Status SetElementTimes(const std::string& name, const FileTime* created, const FileTime* accessed,
                         const FileTime* modified);

  // This storage's statistics. A root's name is its file name (empty for a
  // temporary file) and its times are the file system's.
  Status Stat(ElementInfo* info) const;
  // The elements directly in this storage, in the format's sibling order.
  Status List(std::vector<ElementInfo>* elements) const;

 private:
  friend class Stream;
  Storage(std::shared_ptr<CompoundFile> file, std::shared_ptr<Storage> parent, uint32_t entry, bool writable);
  static Status Root(std::shared_ptr<CompoundFile> file, std::shared_ptr<Storage>* out);
  // The child that name stands for (kNoEntry when none) and the name's
  // UTF-16 form; kInvalidName or kAmbiguousName as element_name.h says.
  Status FindChild(const std::string& name, std::u16string* wide, uint32_t* id) const;
  // Makes the entry of a new element, replacing an element of that name
  // with kCreate, and writes it out; on failure no new entry remains.
  Status CreateEntry(const std::string& name, uint32_t mode, uint8_t type, uint32_t* id);
  Status PrepareOpen(const std::string& name, uint32_t mode, uint8_t type, uint32_t* id, bool* writable);
  Status Done(Status status);
  void MarkChanged();

  std::shared_ptr<CompoundFile> file_;
  std::shared_ptr<Storage> parent_;  // null for a root
  uint32_t entry_;
  bool writable_;
  bool changed_ = false;
};

// Sets the times of a compound file's root, which are the file's own, by
// file name; null pointers leave a time as it is. The creation time cannot
// be set on this platform and is ignored. kNotFound when there is no file.
Status SetRootTimes(const std::string& path, const FileTime* created, const FileTime* accessed,
                    const FileTime* modified);

}  // namespace platform::cfb
