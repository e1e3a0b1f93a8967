// Opens arbitrary bytes as a compound file, reads every element, then opens
// it for writing and changes it. Any crash, hang, leak or read outside the
// file is a finding; failures through Status are expected.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cfb/cfb.h"

using namespace platform::cfb;

namespace {

// Walks the storages with a stack instead of recursion, so deep nesting in the input cannot
// exhaust the call stack.
void ReadEverything(const std::shared_ptr<Storage>& root) {
  std::vector<std::shared_ptr<Storage>> pending{root};
  // Bounds the whole walk, even if damaged links lead back to the same storages. The count reaches
  // 0 at the 200th element, which ends both loops, so at most 199 are opened.
  int elements_left = 200;
  while (!pending.empty() && elements_left > 0) {
    std::shared_ptr<Storage> storage = pending.back();
    pending.pop_back();
    std::vector<ElementInfo> elements;
    storage->List(&elements);
    for (const ElementInfo& e : elements) {
      if (--elements_left <= 0) break;
      if (e.type == ElementType::kStream) {
        std::unique_ptr<Stream> stream;
        if (storage->OpenStream(e.name, kRead | kShareExclusive, &stream) != Status::kOk) continue;
        char chunk[4096];
        uint32_t got = 0;
        // At most 64 reads of 4096 bytes, 262144 in all, so a huge claimed stream size cannot
        // stall a run.
        for (int i = 0; i < 64 && stream->Read(chunk, sizeof chunk, &got) == Status::kOk && got > 0; ++i) {
        }
      } else {
        std::shared_ptr<Storage> child;
        if (storage->OpenStorage(e.name, kRead | kShareExclusive, &child) == Status::kOk) pending.push_back(child);
      }
    }
  }
}

void Change(const std::shared_ptr<Storage>& root) {
  std::vector<ElementInfo> elements;
  // Listed before "fuzz" is created, so the element changed below comes from the input.
  root->List(&elements);
  std::unique_ptr<Stream> stream;
  if (root->CreateStream("fuzz", kReadWrite | kShareExclusive | kCreate, &stream) == Status::kOk) {
    const std::string bytes(5000, 'f');
    uint32_t written = 0;
    stream->Write(bytes.data(), 100, &written);
    // Follows the first 100 bytes, making 5100. That passes the format's usual 4096-byte limit for
    // small streams, and SetSize(10) then drops back below it, so the data has to change its kind
    // of storage both ways.
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
    stream->SetSize(10);
  }
  // Gives up the exclusive stream first, since the first listed element may itself be named
  // "fuzz".
  stream.reset();
  if (!elements.empty()) {
    const std::string& name = elements.front().name;
    if (root->OpenStream(name, kReadWrite | kShareExclusive, &stream) == Status::kOk) {
      uint32_t written = 0;
      stream->Seek(0, Stream::Origin::kEnd, nullptr);
      stream->Write("tail", 4, &written);
      stream.reset();
    }
    // Tried even when the element did not open as a stream, so storages are renamed and destroyed
    // too.
    root->RenameElement(name, "renamed");
    root->DestroyElement("renamed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("cfb-fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    // OpenFile takes a path, and this one names the in-memory file, so nothing is written to disk.
    // It works only while fd is open.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::shared_ptr<Storage> root;
    if (Storage::OpenFile(path, kRead | kShareExclusive, &root) == Status::kOk) ReadEverything(root);
    // Releases the read-only root before the same file is opened for writing with exclusive
    // sharing.
    root.reset();
    if (Storage::OpenFile(path, kReadWrite | kShareExclusive, &root) == Status::kOk) {
      Change(root);
      ReadEverything(root);
    }
  }
  close(fd);
  return 0;
}
