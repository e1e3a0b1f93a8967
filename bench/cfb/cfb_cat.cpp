// bench_cfb_cat FILE STREAM...: writes the bytes of each named stream of the
// compound file (a path below the root, "/" between storages) to standard
// output, one after another, as `gsf cat` does. The benchmark runs it as a
// process beside `gsf cat`, start-up included on both sides.
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cfb/cfb.h"

using namespace platform::cfb;

namespace {

constexpr uint32_t kOpenRead = kRead | kShareExclusive;

bool Cat(const std::shared_ptr<Storage>& root, const std::string& path, std::vector<char>& buffer) {
  std::shared_ptr<Storage> storage = root;
  std::string rest = path;
  for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
    std::shared_ptr<Storage> child;
    if (storage->OpenStorage(rest.substr(0, slash), kOpenRead, &child) != Status::kOk) return false;
    storage = child;
  }
  std::unique_ptr<Stream> stream;
  if (storage->OpenStream(rest, kOpenRead, &stream) != Status::kOk) return false;
  uint32_t got = 0;
  do {
    if (stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) != Status::kOk) return false;
    if (fwrite(buffer.data(), 1, got, stdout) != got) return false;
  } while (got > 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s FILE STREAM...\n", argv[0]);
    return 2;
  }
  std::shared_ptr<Storage> root;
  const Status status = Storage::OpenFile(argv[1], kOpenRead, &root);
  if (status != Status::kOk) {
    fprintf(stderr, "%s: %s\n", argv[1], StatusText(status));
    return 1;
  }
  std::vector<char> buffer(64 * 1024);
  for (int i = 2; i < argc; ++i) {
    if (!Cat(root, argv[i], buffer)) {
      fprintf(stderr, "%s: cannot read %s\n", argv[1], argv[i]);
      return 1;
    }
  }
  return fflush(stdout) == 0 ? 0 : 1;
}
