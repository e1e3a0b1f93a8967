/*
 * Wraps each file opened through the operating system's file system in an object that forwards
 * calls to it, after checking writes and truncations against the armed faults. All wrappers refer
 * to the one Faults of the FaultyFileSystem, so a test can change it while files are open, and the
 * countdown runs across them together. That object must therefore outlive the files it opened.
 */
#include "tests/platform_cfb/faulty_file_system.h"

#include <utility>

namespace cfbtest {
namespace {

class FaultyFile : public FileAccess {
 public:
  FaultyFile(std::unique_ptr<FileAccess> file, Faults& faults) : file_(std::move(file)), faults_(faults) {}

  Status ReadAt(uint64_t offset, void* buffer, std::size_t len, std::size_t* got) const override {
    return file_->ReadAt(offset, buffer, len, got);
  }
  Status WriteAt(uint64_t offset, const void* buffer, std::size_t len) override {
    ++faults_.writes;
    // With 3 armed, two writes pass and the third brings the count to 0 and fails. The count then
    // stays at 0, so later writes go through.
    if (faults_.failing_write > 0 && --faults_.failing_write == 0) {
      ++faults_.faults;
      return Status::kIoError;
    }
    if (offset + len > faults_.size_limit) {
      ++faults_.faults;
      // With a limit of 1000, a write of 600 bytes at 700 stores 300 and fails; one starting at
      // 1000 or beyond stores nothing.
      if (offset < faults_.size_limit) file_->WriteAt(offset, buffer, faults_.size_limit - offset);
      return Status::kTooLarge;
    }
    return file_->WriteAt(offset, buffer, len);
  }
  Status Size(uint64_t* size) const override { return file_->Size(size); }
  Status Truncate(uint64_t size) override {
    if (faults_.truncate_fails) {
      ++faults_.faults;
      return Status::kIoError;
    }
    return file_->Truncate(size);
  }
  Status Times(platform::cfb::FileTime* created, platform::cfb::FileTime* modified,
               platform::cfb::FileTime* accessed) const override {
    return file_->Times(created, modified, accessed);
  }
  bool writable() const override { return file_->writable(); }
  const std::string& path() const override { return file_->path(); }

 private:
  std::unique_ptr<FileAccess> file_;
  Faults& faults_;
};

}  // namespace

Status FaultyFileSystem::Wrap(Status status, std::unique_ptr<FileAccess>* out) {
  if (status == Status::kOk) *out = std::make_unique<FaultyFile>(std::move(*out), faults_);
  return status;
}

Status FaultyFileSystem::OpenExisting(const std::string& path, bool writable, std::unique_ptr<FileAccess>* out) {
  return Wrap(platform::cfb::DefaultFileSystem().OpenExisting(path, writable, out), out);
}

Status FaultyFileSystem::CreateNamed(const std::string& path, bool replace, std::unique_ptr<FileAccess>* out) {
  return Wrap(platform::cfb::DefaultFileSystem().CreateNamed(path, replace, out), out);
}

Status FaultyFileSystem::CreateTemporary(std::unique_ptr<FileAccess>* out) {
  return Wrap(platform::cfb::DefaultFileSystem().CreateTemporary(out), out);
}

}  // namespace cfbtest
