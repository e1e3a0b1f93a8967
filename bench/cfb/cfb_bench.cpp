// Writes 1,000 small streams and one 10 MB stream to a compound file, reads
// them back (the large one in 64 KB pieces and in the 64-byte pieces that
// line reads use), and reads the same file with `gsf cat` for comparison;
// then creates and destroys many items in one storage. Prints one line per
// figure. Usage: bench_cfb [folder] (default: /tmp).
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/cfb/cfb.h"

using namespace platform::cfb;

namespace {

constexpr uint32_t kMakeNew = kReadWrite | kShareExclusive | kCreate;
constexpr uint32_t kOpenRead = kRead | kShareExclusive;
constexpr int kSmallStreams = 1000;
constexpr std::size_t kSmallSize = 300;
constexpr std::size_t kLargeSize = 10 * 1024 * 1024;

class Timer {
 public:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void Report(const char* what, double seconds, double megabytes) {
  printf("%-44s %8.1f ms", what, seconds * 1000);
  if (megabytes > 0) printf("  %8.1f MB/s", megabytes / seconds);
  printf("\n");
}

[[noreturn]] void Fail(const char* what, Status status) {
  fprintf(stderr, "%s: %s\n", what, StatusText(status));
  exit(1);
}

void Check(Status status, const char* what) {
  if (status != Status::kOk) Fail(what, status);
}

std::string Name(int i) { return "item " + std::to_string(i); }

// Bytes of a command's output, or -1.
long long CommandBytes(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char chunk[65536];
  long long total = 0;
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) total += static_cast<long long>(n);
  return pclose(pipe) == 0 ? total : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const std::string path = folder + "/bench_cfb_" + std::to_string(getpid()) + ".cfb";
  const std::string small(kSmallSize, 's');
  const std::string chunk(64 * 1024, 'L');
  uint32_t done = 0;
  {
    Timer timer;
    std::shared_ptr<Storage> root;
    Check(Storage::CreateFile(path, kMakeNew, &root), "create");
    for (int i = 0; i < kSmallStreams; ++i) {
      std::unique_ptr<Stream> stream;
      Check(root->CreateStream(Name(i), kMakeNew, &stream), "create stream");
      Check(stream->Write(small.data(), static_cast<uint32_t>(small.size()), &done), "write");
    }
    Report("write 1000 streams of 300 bytes", timer.Seconds(), kSmallStreams * kSmallSize / 1e6);
    Timer large_timer;
    std::unique_ptr<Stream> stream;
    Check(root->CreateStream("large", kMakeNew, &stream), "create large");
    for (std::size_t at = 0; at < kLargeSize; at += chunk.size()) {
      Check(stream->Write(chunk.data(), static_cast<uint32_t>(chunk.size()), &done), "write large");
    }
    stream.reset();
    root.reset();
    Report("write one 10 MB stream in 64 KB pieces", large_timer.Seconds(), kLargeSize / 1e6);
  }
  std::shared_ptr<Storage> root;
  Timer open_timer;
  Check(Storage::OpenFile(path, kOpenRead, &root), "open");
  Report("open the file", open_timer.Seconds(), 0);
  {
    Timer timer;
    std::string buffer(kSmallSize, '\0');
    for (int i = 0; i < kSmallStreams; ++i) {
      std::unique_ptr<Stream> stream;
      Check(root->OpenStream(Name(i), kOpenRead, &stream), "open stream");
      Check(stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &done), "read");
      if (buffer != small) Fail("small stream differs", Status::kCorrupt);
    }
    Report("read 1000 streams of 300 bytes", timer.Seconds(), kSmallStreams * kSmallSize / 1e6);
  }
  for (const uint32_t piece : {64u * 1024u, 64u}) {
    Timer timer;
    std::unique_ptr<Stream> stream;
    Check(root->OpenStream("large", kOpenRead, &stream), "open large");
    std::vector<char> buffer(piece);
    uint64_t total = 0;
    do {
      Check(stream->Read(buffer.data(), piece, &done), "read large");
      total += done;
    } while (done == piece);
    if (total != kLargeSize) Fail("large stream is short", Status::kCorrupt);
    Report(piece == 64 ? "read the 10 MB stream in 64-byte pieces" : "read the 10 MB stream in 64 KB pieces",
           timer.Seconds(), kLargeSize / 1e6);
  }
  root.reset();

  // The same file through an independent reader.
  {
    Timer timer;
    const long long bytes = CommandBytes("gsf cat '" + path + "' large");
    if (bytes == static_cast<long long>(kLargeSize)) {
      Report("gsf cat of the 10 MB stream", timer.Seconds(), kLargeSize / 1e6);
    } else {
      printf("gsf cat of the 10 MB stream: not available (%lld bytes)\n", bytes);
    }
    std::string command = "gsf cat '" + path + "'";
    for (int i = 0; i < kSmallStreams; ++i) command += " '" + Name(i) + "'";
    Timer small_timer;
    const long long small_bytes = CommandBytes(command);
    if (small_bytes == static_cast<long long>(kSmallStreams * kSmallSize)) {
      Report("gsf cat of the 1000 small streams", small_timer.Seconds(), small_bytes / 1e6);
    } else {
      printf("gsf cat of the 1000 small streams: not available (%lld bytes)\n", small_bytes);
    }
  }
  unlink(path.c_str());

  // Items coming and going among many siblings, as in a large forum.
  {
    constexpr int kItems = 4000;
    Timer timer;
    std::shared_ptr<Storage> items;
    Check(Storage::CreateFile(path, kMakeNew, &items), "create items");
    for (int i = 0; i < kItems; ++i) {
      std::shared_ptr<Storage> item;
      Check(items->CreateStorage(std::to_string(i), kMakeNew, &item), "create item");
      std::unique_ptr<Stream> stream;
      Check(item->CreateStream("INFO", kMakeNew, &stream), "create item stream");
      Check(stream->Write(small.data(), 128, &done), "write item");
    }
    Report("create 4000 items of one 128-byte stream", timer.Seconds(), 0);
    Timer destroy_timer;
    for (int i = 0; i < kItems; i += 2) Check(items->DestroyElement(std::to_string(i)), "destroy item");
    Report("destroy every other one of them", destroy_timer.Seconds(), 0);
  }
  unlink(path.c_str());
  return 0;
}
