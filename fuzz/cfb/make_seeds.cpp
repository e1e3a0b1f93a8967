// Writes small compound files of the kinds this system makes into the
// folder given as the only argument: the fuzz target's starting corpus.
// Besides the layer's own version 3 files, version 4 files (4096-byte
// sectors, 64-bit stream sizes), as built and as changed by the layer.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "platform/cfb/cfb.h"
#include "tests/platform_cfb/version4_file.h"

using namespace platform::cfb;

namespace {

constexpr uint32_t kMakeNew = kReadWrite | kShareExclusive | kCreate;

bool Put(Storage& storage, const std::string& name, std::size_t size, char fill) {
  std::unique_ptr<Stream> stream;
  if (storage.CreateStream(name, kMakeNew, &stream) != Status::kOk) return false;
  const std::string bytes(size, fill);
  uint32_t written = 0;
  return size == 0 || stream->Write(bytes.data(), static_cast<uint32_t>(size), &written) == Status::kOk;
}

// A content file: INFO, MESSAGE LIST and items of a few sizes.
bool ContentFile(const std::string& path, int items, std::size_t body) {
  std::shared_ptr<Storage> root;
  if (Storage::CreateFile(path, kMakeNew, &root) != Status::kOk) return false;
  bool ok = Put(*root, "INFO", 128 * 4, 'i') && Put(*root, "MESSAGE LIST", 128 * items, 'm');
  for (int i = 1; ok && i <= items; ++i) {
    std::shared_ptr<Storage> item;
    ok = root->CreateStorage(std::to_string(i), kMakeNew, &item) == Status::kOk && Put(*item, "INFO", 256, 'a') &&
         Put(*item, "CONTENT", body * i, 'c');
  }
  if (ok && items > 2) ok = root->DestroyElement("2") == Status::kOk;
  return ok;
}

// A version 4 file; changed adds an item storage through the layer.
bool Version4(const std::string& path, bool changed) {
  {
    std::ofstream out(path, std::ios::binary);
    out << cfbtest::Version4File(std::string(5000, 'b'));
    if (!out) return false;
  }
  if (!changed) return true;
  std::shared_ptr<Storage> root;
  if (Storage::OpenFile(path, kReadWrite | kShareExclusive, &root) != Status::kOk) return false;
  std::shared_ptr<Storage> item;
  return root->CreateStorage("1", kMakeNew, &item) == Status::kOk && Put(*item, "INFO", 256, 'a') &&
         Put(*item, "CONTENT", 6000, 'c') && Put(*root, "MESSAGE LIST", 128, 'm');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::shared_ptr<Storage> empty;
  const bool ok = Storage::CreateFile(folder + "/empty.cfb", kMakeNew, &empty) == Status::kOk &&
                  ContentFile(folder + "/small.cfb", 3, 100) && ContentFile(folder + "/cutoff.cfb", 2, 4095) &&
                  ContentFile(folder + "/sectors.cfb", 4, 3000) && Version4(folder + "/v4.cfb", false) &&
                  Version4(folder + "/v4-changed.cfb", true);
  empty.reset();
  if (!ok) std::fprintf(stderr, "cannot write the seeds\n");
  return ok ? 0 : 1;
}
