/*
 * Opens and creates compound files and lets callers walk, build, copy and destroy the tree of
 * elements inside them. A call that edits the tree turns a name into a directory entry id with
 * FindChild, checks access, changes the Directory and flushes the file. The open flag in an entry
 * carries the sharing rule: constructors set it and destructors clear it. A child object holds its
 * parent object, so an element that is not open has nothing open below it. MarkChanged records
 * edits up the parent chain, and destructors turn that record into modification times.
 */
#include "platform/cfb/storage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/cfb/compound_file.h"
#include "platform/cfb/element_name.h"
#include "platform/cfb/format.h"
#include "platform/cfb/stream.h"
#include "platform/cfb/stream_data.h"

namespace platform::cfb {

using format::kNoEntry;

namespace {

enum class Use { kOpenFile, kCreateFile, kTemporary, kOpenElement, kCreateElement };

// The mode combinations the layer accepts; *writable tells the access.
Status CheckMode(uint32_t mode, Use use, bool* writable) {
  constexpr uint32_t kAccessBits = 0x3;
  constexpr uint32_t kShareBits = 0x70;
  const uint32_t access = mode & kAccessBits;
  if (access != kRead && access != kReadWrite) return Status::kInvalidMode;
  if ((mode & kShareBits) != kShareExclusive) return Status::kInvalidMode;
  // Starts from the access and share bits and widens the set by use, so a bit outside it is
  // refused instead of ignored. kDeleteOnRelease, for example, passes for kTemporary but gives
  // kInvalidMode for kCreateFile.
  uint32_t allowed = kAccessBits | kShareBits;
  const bool creating = use == Use::kCreateFile || use == Use::kTemporary || use == Use::kCreateElement;
  if (creating) allowed |= kCreate;
  if (use == Use::kTemporary) allowed |= kDeleteOnRelease;
  if ((mode & ~allowed) != 0) return Status::kInvalidMode;
  // Whatever is created is opened for writing, so creating with kRead is refused. CreateStorage
  // and CreateStream rely on this when they pass true for writable.
  if (creating && access != kReadWrite) return Status::kInvalidMode;
  *writable = access == kReadWrite;
  return Status::kOk;
}

// Destroys entry id with everything below it; it must not be open.
void DestroyEntry(CompoundFile& file, uint32_t id) {
  // Callers test the open flag of id alone. That covers the subtree, because an open descendant
  // keeps the objects of its ancestors alive and their flags set.
  Directory& dir = file.directory();
  dir.Unlink(id);
  std::vector<uint32_t> pending{id};
  while (!pending.empty()) {
    const uint32_t next = pending.back();
    pending.pop_back();
    // Data and children are dealt with before Release: StreamData finds the chain through the
    // entry's start and size, and Children needs the entry as well.
    if (dir[next].type == format::kEntryStream) StreamData(file, next).Free();
    if (dir[next].type == format::kEntryStorage) {
      for (const uint32_t child : dir.Children(next)) pending.push_back(child);
    }
    dir.Release(next);
  }
}

// A new entry named name in storage, with the present time for storages.
// Nothing changes when the file has no room for it.
Status AddEntry(CompoundFile& file, uint32_t storage, uint8_t type, const std::u16string& name, uint32_t* id) {
  const Status status = file.ReserveEntry(type, id);
  if (status != Status::kOk) return status;
  Directory& dir = file.directory();
  // The name goes in before Insert, since the format orders siblings by name. Entries are reached
  // through dir[*id] after the reservation, which may have moved them.
  dir[*id].name = name;
  if (type == format::kEntryStorage) dir[*id].created = dir[*id].modified = FileTimeNow();
  dir.Insert(storage, *id);
  return Status::kOk;
}

// Copies in 64 KiB pieces into a target that is expected to be empty. A stream of 150000 bytes
// goes over as 65536, 65536 and 18928. The first piece reaches the mini stream cutoff whenever the
// whole stream does, so the target gets its final kind of unit at once and is not migrated later.
// An error leaves the pieces already written.
Status CopyStreamBytes(CompoundFile& from, uint32_t source, CompoundFile& to, uint32_t target) {
  StreamData in(from, source);
  StreamData out(to, target);
  std::vector<uint8_t> chunk(64 * 1024);
  for (uint64_t at = 0; at < in.size();) {
    std::size_t got = 0;
    Status status = in.Read(at, chunk.data(), chunk.size(), &got);
    if (status == Status::kOk) status = out.Write(at, chunk.data(), got);
    if (status != Status::kOk) return status;
    at += got;
  }
  return Status::kOk;
}

// Copies the children of storage source (in file from) into storage target
// (in file to), storages merged into storages of the same name.
Status CopyChildren(CompoundFile& from, uint32_t source, CompoundFile& to, uint32_t target) {
  std::vector<std::pair<uint32_t, uint32_t>> pending{{source, target}};
  while (!pending.empty()) {
    const auto [from_storage, to_storage] = pending.back();
    pending.pop_back();
    for (const uint32_t child : from.directory().Children(from_storage)) {
      const DirEntry original = from.directory()[child];  // a copy: adding entries may move them
      Directory& dir = to.directory();
      uint32_t id = dir.Find(to_storage, original.name);
      if (id != kNoEntry) {
        // An open element can be neither replaced nor merged into. This also stops a copy into an
        // ancestor from destroying the storage being copied, which is open itself.
        if (dir[id].open) return Status::kAccessDenied;
        // Only two storages merge. A stream over a stream, or a stream and a storage in either
        // order, means the old element goes first with all its contents.
        const bool merge = original.type == format::kEntryStorage && dir[id].type == format::kEntryStorage;
        if (!merge) {
          DestroyEntry(to, id);
          id = kNoEntry;
        }
      }
      if (id == kNoEntry) {
        const Status status = AddEntry(to, to_storage, original.type, original.name, &id);
        if (status != Status::kOk) return status;
        // Class id and state bits go only to entries made here; a merged storage keeps its own.
        // Times are not carried over: AddEntry gives a new storage the present.
        std::memcpy(dir[id].class_id, original.class_id, sizeof original.class_id);
        dir[id].state_bits = original.state_bits;
      }
      if (original.type == format::kEntryStream) {
        const Status status = CopyStreamBytes(from, child, to, id);
        if (status != Status::kOk) return status;
      } else {
        pending.emplace_back(child, id);
      }
    }
  }
  return Status::kOk;
}

ElementInfo EntryInfo(const DirEntry& e) {
  ElementInfo info;
  info.type = e.type == format::kEntryStream ? ElementType::kStream : ElementType::kStorage;
  info.name = DecodeName(e.name);
  if (e.type == format::kEntryStream) {
    info.size = e.size;
  } else {
    info.created = e.created;
    info.modified = e.modified;
  }
  return info;
}

}  // namespace

Storage::Storage(std::shared_ptr<CompoundFile> file, std::shared_ptr<Storage> parent, uint32_t entry, bool writable)
    : file_(std::move(file)), parent_(std::move(parent)), entry_(entry), writable_(writable) {
  file_->directory()[entry_].open = true;
}

// Runs while file_ and parent_ are still held. parent_ is let go only afterwards, so along a chain
// of objects released together the innermost storage is stamped and flushed first, then its
// parent.
Storage::~Storage() {
  Directory& dir = file_->directory();
  if (changed_ && writable_ && parent_ != nullptr) {
    dir[entry_].modified = FileTimeNow();
    dir.MarkDirty(entry_);
  }
  dir[entry_].open = false;
  file_->Flush();
}

Status Storage::Root(std::shared_ptr<CompoundFile> file, std::shared_ptr<Storage>* out) {
  const bool writable = file->writable();
  out->reset(new Storage(std::move(file), nullptr, format::kRootEntryId, writable));
  return Status::kOk;
}

Status Storage::CreateFile(const std::string& path, uint32_t mode, std::shared_ptr<Storage>* out,
                           FileSystem& files) {
  bool writable = false;
  // Each step runs only if the ones before it succeeded, so a bad mode is reported before the file
  // system is touched.
  Status status = CheckMode(mode, Use::kCreateFile, &writable);
  std::unique_ptr<FileAccess> access;
  if (status == Status::kOk) status = files.CreateNamed(path, (mode & kCreate) != 0, &access);
  std::unique_ptr<CompoundFile> file;
  if (status == Status::kOk) status = CompoundFile::CreateNew(std::move(access), &file);
  if (status != Status::kOk) return status;
  return Root(std::move(file), out);
}

Status Storage::OpenFile(const std::string& path, uint32_t mode, std::shared_ptr<Storage>* out,
                         FileSystem& files) {
  bool writable = false;
  Status status = CheckMode(mode, Use::kOpenFile, &writable);
  std::unique_ptr<FileAccess> access;
  if (status == Status::kOk) status = files.OpenExisting(path, writable, &access);
  std::unique_ptr<CompoundFile> file;
  if (status == Status::kOk) status = CompoundFile::Load(std::move(access), &file);
  if (status != Status::kOk) return status;
  return Root(std::move(file), out);
}

Status Storage::CreateTemporary(uint32_t mode, std::shared_ptr<Storage>* out, FileSystem& files) {
  bool writable = false;
  Status status = CheckMode(mode, Use::kTemporary, &writable);
  std::unique_ptr<FileAccess> access;
  if (status == Status::kOk) status = files.CreateTemporary(&access);
  std::unique_ptr<CompoundFile> file;
  if (status == Status::kOk) status = CompoundFile::CreateNew(std::move(access), &file);
  if (status != Status::kOk) return status;
  return Root(std::move(file), out);
}

// Flushes even after a failure, and an earlier error wins over one from the flush.
Status Storage::Done(Status status) {
  const Status flushed = file_->Flush();
  return status == Status::kOk ? flushed : status;
}

void Storage::MarkChanged() {
  // A storage marked changed has its ancestors marked already.
  for (Storage* s = this; s != nullptr && !s->changed_; s = s->parent_.get()) s->changed_ = true;
}

// Finding nothing is kOk with *id at kNoEntry, so callers test the status first and then the id.
// wide is filled for them to store as an entry's name.
Status Storage::FindChild(const std::string& name, std::u16string* wide, uint32_t* id) const {
  const Status status = EncodeName(name, wide);
  if (status != Status::kOk) return status;
  return file_->directory().FindListed(entry_, *wide, id);
}

Status Storage::CreateEntry(const std::string& name, uint32_t mode, uint8_t type, uint32_t* id) {
  bool writable = false;
  Status status = CheckMode(mode, Use::kCreateElement, &writable);
  if (status != Status::kOk) return status;
  if (!writable_) return Status::kAccessDenied;
  std::u16string wide;
  uint32_t existing = kNoEntry;
  if ((status = FindChild(name, &wide, &existing)) != Status::kOk) return status;
  Directory& dir = file_->directory();
  if (existing != kNoEntry) {
    if ((mode & kCreate) == 0) return Status::kAlreadyExists;
    if (dir[existing].open) return Status::kAccessDenied;
  }
  // The entry and its directory sector are taken before anything is
  // destroyed: a file that cannot grow leaves the storage as it was.
  if ((status = file_->ReserveEntry(type, id)) != Status::kOk) return status;
  // The new entry is already reserved, so the id freed here cannot be the one in *id.
  if (existing != kNoEntry) DestroyEntry(*file_, existing);
  dir[*id].name = wide;
  if (type == format::kEntryStorage) dir[*id].created = dir[*id].modified = FileTimeNow();
  dir.Insert(entry_, *id);
  MarkChanged();
  // Written out before the object exists. When that fails the new entry is
  // taken back, so no later write puts it in the file (an element it
  // replaced stays destroyed).
  if ((status = file_->Flush()) != Status::kOk) {
    dir.Unlink(*id);
    dir.Release(*id);
  }
  return status;
}

Status Storage::PrepareOpen(const std::string& name, uint32_t mode, uint8_t type, uint32_t* id, bool* writable) {
  Status status = CheckMode(mode, Use::kOpenElement, writable);
  if (status != Status::kOk) return status;
  // A writable element needs a writable storage. So wherever an object is writable, its whole
  // parent chain is, and MarkChanged reaches only storages that may be stamped.
  if (*writable && !writable_) return Status::kAccessDenied;
  std::u16string wide;
  if ((status = FindChild(name, &wide, id)) != Status::kOk) return status;
  if (*id == kNoEntry || file_->directory()[*id].type != type) return Status::kNotFound;
  if (file_->directory()[*id].open) return Status::kAccessDenied;
  return Status::kOk;
}

Status Storage::CreateStorage(const std::string& name, uint32_t mode, std::shared_ptr<Storage>* out) {
  uint32_t id = 0;
  const Status status = CreateEntry(name, mode, format::kEntryStorage, &id);
  if (status == Status::kOk) out->reset(new Storage(file_, shared_from_this(), id, true));
  return status;
}

Status Storage::OpenStorage(const std::string& name, uint32_t mode, std::shared_ptr<Storage>* out) {
  uint32_t id = 0;
  bool writable = false;
  const Status status = PrepareOpen(name, mode, format::kEntryStorage, &id, &writable);
  if (status == Status::kOk) out->reset(new Storage(file_, shared_from_this(), id, writable));
  return status;
}

Status Storage::CreateStream(const std::string& name, uint32_t mode, std::unique_ptr<Stream>* out) {
  uint32_t id = 0;
  const Status status = CreateEntry(name, mode, format::kEntryStream, &id);
  if (status == Status::kOk) out->reset(new Stream(file_, shared_from_this(), id, true));
  return status;
}

Status Storage::OpenStream(const std::string& name, uint32_t mode, std::unique_ptr<Stream>* out) {
  uint32_t id = 0;
  bool writable = false;
  const Status status = PrepareOpen(name, mode, format::kEntryStream, &id, &writable);
  if (status == Status::kOk) out->reset(new Stream(file_, shared_from_this(), id, writable));
  return status;
}

Status Storage::DestroyElement(const std::string& name) {
  if (!writable_) return Status::kAccessDenied;
  std::u16string wide;
  uint32_t id = kNoEntry;
  const Status status = FindChild(name, &wide, &id);
  if (status != Status::kOk) return status;
  if (id == kNoEntry) return Status::kNotFound;
  if (file_->directory()[id].open) return Status::kAccessDenied;
  DestroyEntry(*file_, id);
  MarkChanged();
  return Done(Status::kOk);
}

Status Storage::RenameElement(const std::string& old_name, const std::string& new_name) {
  if (!writable_) return Status::kAccessDenied;
  std::u16string old_wide;
  std::u16string new_wide;
  uint32_t id = kNoEntry;
  uint32_t other = kNoEntry;
  Status status = FindChild(old_name, &old_wide, &id);
  if (status != Status::kOk) return status;
  // A new name that stands for several elements is taken.
  status = FindChild(new_name, &new_wide, &other);
  if (status == Status::kAmbiguousName) return Status::kAlreadyExists;
  if (status != Status::kOk) return status;
  if (id == kNoEntry) return Status::kNotFound;
  // The new name may find the element itself, as when both names are equal; that is no conflict.
  if (other != kNoEntry && other != id) return Status::kAlreadyExists;
  Directory& dir = file_->directory();
  if (dir[id].open) return Status::kAccessDenied;
  // Siblings are ordered by name, so the entry must leave the order under its old name and enter
  // it under the new one. Shorter names come first in this format: with B and C present, renaming
  // B to AA moves it behind C.
  dir.Unlink(id);
  dir[id].name = new_wide;
  dir.Insert(entry_, id);
  MarkChanged();
  return Done(Status::kOk);
}

Status Storage::CopyTo(Storage& destination) {
  if (!destination.writable_) return Status::kAccessDenied;
  // Entries written into this subtree could come up as children still to be copied, so the copy
  // would feed on itself.
  if (destination.file_ == file_ && file_->directory().IsWithin(destination.entry_, entry_)) {
    return Status::kInvalidArgument;
  }
  // destination is marked and flushed even when the copy fails, because elements copied before the
  // failure stay. The first error is the one returned.
  const Status status = CopyChildren(*file_, entry_, *destination.file_, destination.entry_);
  destination.MarkChanged();
  const Status flushed = destination.file_->Flush();
  return status == Status::kOk ? flushed : status;
}

Status Storage::SetElementTimes(const std::string& name, const FileTime* created, const FileTime* /*accessed*/,
                                const FileTime* modified) {
  if (!writable_) return Status::kAccessDenied;
  std::u16string wide;
  uint32_t id = kNoEntry;
  const Status status = FindChild(name, &wide, &id);
  if (status != Status::kOk) return status;
  if (id == kNoEntry) return Status::kNotFound;
  Directory& dir = file_->directory();
  // Times for a stream are accepted without effect, so callers need not know the type first.
  if (dir[id].type != format::kEntryStorage) return Status::kOk;
  if (created != nullptr) dir[id].created = *created;
  // The sub-storage may be open at this point. If it was changed through its object, releasing
  // that object replaces this modification time with the present.
  if (modified != nullptr) dir[id].modified = *modified;
  dir.MarkDirty(id);
  MarkChanged();
  return Done(Status::kOk);
}

Status Storage::Stat(ElementInfo* info) const {
  const DirEntry& e = file_->directory()[entry_];
  // Only the root has no parent. Its name and times come from the file access, not from its
  // directory entry.
  if (parent_ != nullptr) {
    *info = EntryInfo(e);
    return Status::kOk;
  }
  *info = ElementInfo{};
  info->type = ElementType::kRoot;
  info->name = file_->access().path();
  return file_->access().Times(&info->created, &info->modified, &info->accessed);
}

Status Storage::List(std::vector<ElementInfo>* elements) const {
  elements->clear();
  const Directory& dir = file_->directory();
  for (const uint32_t id : dir.Children(entry_)) elements->push_back(EntryInfo(dir[id]));
  return Status::kOk;
}

}  // namespace platform::cfb
