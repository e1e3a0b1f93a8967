/*
 * Gives a stream element a position and access checks on top of StreamData, which moves the bytes.
 * Read and Write work at position_ and advance it by what was transferred. Write and SetSize end
 * in Changed, which marks the parent storages and flushes the file.
 */
#include "platform/cfb/stream.h"

#include <utility>

#include "platform/cfb/compound_file.h"
#include "platform/cfb/element_name.h"
#include "platform/cfb/storage.h"

namespace platform::cfb {

// data_ is built from *file_, not from the parameter already moved from; this needs file_ declared
// before data_.
Stream::Stream(std::shared_ptr<CompoundFile> file, std::shared_ptr<Storage> parent, uint32_t entry, bool writable)
    : file_(std::move(file)), parent_(std::move(parent)), entry_(entry), writable_(writable), data_(*file_, entry) {
  file_->directory()[entry_].open = true;
}

Stream::~Stream() { file_->directory()[entry_].open = false; }

// Runs after failures too, as part of the bytes may have been written.
Status Stream::Changed(Status status) {
  parent_->MarkChanged();
  const Status flushed = file_->Flush();
  return status == Status::kOk ? flushed : status;
}

Status Stream::Read(void* buffer, uint32_t count, uint32_t* read) {
  std::size_t got = 0;
  const Status status = data_.Read(position_, buffer, count, &got);
  position_ += got;
  *read = static_cast<uint32_t>(got);
  return status;
}

Status Stream::Write(const void* buffer, uint32_t count, uint32_t* written) {
  *written = 0;
  if (!writable_) return Status::kAccessDenied;
  if (count == 0) return Status::kOk;
  const Status status = data_.Write(position_, buffer, count);
  if (status == Status::kOk) {
    position_ += count;
    *written = count;
  }
  return Changed(status);
}

Status Stream::Seek(int64_t offset, Origin origin, uint64_t* position) {
  // Stays 0 for kBegin. With a size of 100, kEnd and -20 give position 80, while -120 gives -20
  // and is refused.
  int64_t base = 0;
  if (origin == Origin::kCurrent) base = static_cast<int64_t>(position_);
  if (origin == Origin::kEnd) base = static_cast<int64_t>(data_.size());
  if (base + offset < 0) return Status::kInvalidArgument;
  position_ = static_cast<uint64_t>(base + offset);
  if (position != nullptr) *position = position_;
  return Status::kOk;
}

Status Stream::SetSize(uint64_t size) {
  if (!writable_) return Status::kAccessDenied;
  if (size == data_.size()) return Status::kOk;
  return Changed(data_.Resize(size));
}

Status Stream::Stat(ElementInfo* info) const {
  *info = ElementInfo{};
  info->type = ElementType::kStream;
  info->name = DecodeName(file_->directory()[entry_].name);
  info->size = data_.size();
  return Status::kOk;
}

}  // namespace platform::cfb
