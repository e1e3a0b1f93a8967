/*
 * Wraps one storage of a compound file, be it a file's root, a temporary storage or one nested in
 * a parent, and reports results as 1 or 0. Each Open overload fills storage_ and sets kOpen, which
 * the element operations test first. Opening by name also reads the element's times. Times given
 * to SetTimes stay in memory until Close writes them, and the destructor runs Close when the
 * caller has not.
 */
#include <brontel/storage.h>

#include <cstring>

#include "platform/cfb/cfb.h"

namespace cfb = platform::cfb;

namespace {

// The longest file name the engine accepts (260 with its terminator).
constexpr std::size_t kMaxFileName = 259;

uint32_t Mode(int access, int create, int share) {
  return static_cast<uint32_t>(access) | static_cast<uint32_t>(create) | static_cast<uint32_t>(share);
}

// Decides between the create and open calls; the same bit also stays in the mode passed on to
// them.
bool Creates(int create) { return (static_cast<uint32_t>(create) & cfb::kCreate) != 0; }

}  // namespace

TStorage::TStorage() = default;

TStorage::TStorage(const char* file, int access, int create, int share) { Open(file, access, create, share); }

TStorage::TStorage(cfb::Storage* parent, const char* name, int access, int create, int share) {
  Open(parent, name, access, create, share);
}

TStorage::~TStorage() {
  if (IsOpen()) Close();
}

// If Stat fails, the three times keep the values they had.
void TStorage::ReadTimes() {
  cfb::ElementInfo info;
  if (storage_->Stat(&info) != cfb::Status::kOk) return;
  creation_time_ = TTime::FromTicks(info.created);
  access_time_ = TTime::FromTicks(info.accessed);
  modification_time_ = TTime::FromTicks(info.modified);
}

int TStorage::Open(const char* file, int access, int create, int share) {
  if (IsOpen() || file == nullptr || std::strlen(file) > kMaxFileName) return 0;
  const uint32_t mode = Mode(access, create, share);
  const cfb::Status status = Creates(create) ? cfb::Storage::CreateFile(file, mode, &storage_)
                                             : cfb::Storage::OpenFile(file, mode, &storage_);
  if (status != cfb::Status::kOk) return 0;
  // Assigned rather than or-ed, so a newly opened storage starts with no times pending.
  flags_ = kOpen;
  ReadTimes();
  return 1;
}

int TStorage::Open(cfb::Storage* parent, const char* name, int access, int create, int share) {
  if (IsOpen() || parent == nullptr || name == nullptr) return 0;
  const uint32_t mode = Mode(access, create, share);
  const cfb::Status status =
      Creates(create) ? parent->CreateStorage(name, mode, &storage_) : parent->OpenStorage(name, mode, &storage_);
  if (status != cfb::Status::kOk) return 0;
  // Holding the parent keeps it alive for Close, which sets a nested storage's times through it.
  // shared_from_this needs a parent already owned by a shared_ptr.
  parent_ = parent->shared_from_this();
  flags_ = kOpen;
  ReadTimes();
  return 1;
}

int TStorage::OpenTemporary(int mode) {
  if (IsOpen()) return 0;
  // Sharing and access are fixed here, so the caller's mode can only add bits. ReadTimes is not
  // called afterwards.
  const uint32_t full = static_cast<uint32_t>(mode) | cfb::kCreate | cfb::kShareExclusive | cfb::kReadWrite;
  if (cfb::Storage::CreateTemporary(full, &storage_) != cfb::Status::kOk) return 0;
  flags_ = kOpen;
  return 1;
}

int TStorage::Close() {
  if (!IsOpen()) return 0;
  if (flags_ & kTimesPending) {
    cfb::ElementInfo info;
    // The name has to be fetched while the storage is still held, since the times are later set by
    // name.
    const bool named = storage_->Stat(&info) == cfb::Status::kOk;
    // Released first: its own changes stamp it before these times land.
    storage_.reset();
    const cfb::FileTime created = creation_time_.Ticks();
    const cfb::FileTime accessed = access_time_.Ticks();
    const cfb::FileTime modified = modification_time_.Ticks();
    // A time still 0 was never known (a temporary storage's are not read):
    // that time is left as it is.
    const cfb::FileTime* c = created != 0 ? &created : nullptr;
    const cfb::FileTime* a = accessed != 0 ? &accessed : nullptr;
    const cfb::FileTime* m = modified != 0 ? &modified : nullptr;
    // A nested storage is addressed by its name within the parent; without a parent the name is
    // that of the root.
    if (named && parent_ != nullptr) {
      parent_->SetElementTimes(info.name, c, a, m);
    } else if (named) {
      cfb::SetRootTimes(info.name, c, a, m);
    }
  }
  // Does nothing when the branch above already released the storage; otherwise the child goes
  // before its parent.
  storage_.reset();
  parent_.reset();
  flags_ = 0;
  return 1;
}

int TStorage::Copy(cfb::Storage* source) {
  if (source == nullptr || !IsOpen()) return 0;
  return source->CopyTo(*storage_) == cfb::Status::kOk ? 1 : 0;
}

int TStorage::DeleteElement(const char* name) {
  if (!IsOpen() || name == nullptr) return 0;
  return storage_->DestroyElement(name) == cfb::Status::kOk ? 1 : 0;
}

int TStorage::RenameElement(const char* old_name, const char* new_name) {
  if (!IsOpen() || old_name == nullptr || new_name == nullptr) return 0;
  return storage_->RenameElement(old_name, new_name) == cfb::Status::kOk ? 1 : 0;
}

// Opens the named child storage just long enough to read its times. The outputs are written only
// after both calls succeed, and a null output is skipped.
int TStorage::GetElementTimes(const char* name, TTime* created, TTime* accessed, TTime* modified) {
  if (!IsOpen() || name == nullptr) return 0;
  std::shared_ptr<cfb::Storage> element;
  if (storage_->OpenStorage(name, cfb::kRead | cfb::kShareExclusive, &element) != cfb::Status::kOk) return 0;
  cfb::ElementInfo info;
  if (element->Stat(&info) != cfb::Status::kOk) return 0;
  if (created != nullptr) *created = TTime::FromTicks(info.created);
  if (accessed != nullptr) *accessed = TTime::FromTicks(info.accessed);
  if (modified != nullptr) *modified = TTime::FromTicks(info.modified);
  return 1;
}

// Records the times for Close to write. A null argument leaves that member alone, but Close still
// writes it if nonzero: passing only modified also writes back the created and accessed times read
// at opening.
int TStorage::SetTimes(const TTime* created, const TTime* accessed, const TTime* modified) {
  if (created != nullptr) creation_time_ = *created;
  if (accessed != nullptr) access_time_ = *accessed;
  if (modified != nullptr) modification_time_ = *modified;
  flags_ |= kTimesPending;
  return 1;
}

void TStorage::GetInfo() {
  if (IsOpen()) ReadTimes();
}
