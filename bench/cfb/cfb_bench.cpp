// Writes 1,000 small streams and one 10 MB stream to a compound file, reads
// them back (the large one in 64 KB pieces and in the 64-byte pieces that
// line reads use), then creates and destroys many items in one storage.
//
// The reads are compared with libgsf like with like: in process, our layer
// against libgsf's C library opening the same file and reading the same
// streams in the same pieces; and as processes, bench_cfb_cat against
// `gsf cat` on the same command line, start-up included on both sides. Each
// comparison takes the best of a few runs and prints libgsf's time over
// ours. Usage: bench_cfb [folder] (default: /tmp).
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/timer.h"
#include "platform/cfb/cfb.h"

using namespace platform::cfb;

namespace {

constexpr uint32_t kMakeNew = kReadWrite | kShareExclusive | kCreate;
constexpr uint32_t kOpenRead = kRead | kShareExclusive;
constexpr int kSmallStreams = 1000;
constexpr std::size_t kSmallSize = 300;
constexpr std::size_t kLargeSize = 10 * 1024 * 1024;

using bench::Timer;

// A size of 0 leaves out the rate; the item measurements pass 0 because they time calls, not
// bytes.
void Report(const char* what, double seconds, double megabytes) {
  printf("%-44s %8.1f ms", what, seconds * 1000);
  if (megabytes > 0) printf("  %8.1f MB/s", megabytes / seconds);
  printf("\n");
}

// Ends the process from any depth, so callers need no error path after it.
[[noreturn]] void Fail(const char* what, Status status) {
  fprintf(stderr, "%s: %s\n", what, StatusText(status));
  exit(1);
}

void Check(Status status, const char* what) {
  if (status != Status::kOk) Fail(what, status);
}

// Writers and readers both build names here, so stream 7 is "item 7" on either side. The space in
// it is why the shell commands quote the names.
std::string Name(int i) { return "item " + std::to_string(i); }

// Bytes of a command's output, or -1.
long long CommandBytes(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char chunk[65536];
  long long total = 0;
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) total += static_cast<long long>(n);
  // A nonzero exit status discards the count. The -1 becomes 2^64 - 1 in Expect's unsigned
  // parameter, which equals no wanted size, so a failed command ends the bench.
  return pclose(pipe) == 0 ? total : -1;
}

// Best time of a few runs of work, in seconds.
double Best(const std::function<void()>& work) {
  // Larger than a real run could take, so the first run replaces it.
  double best = 1e9;
  // The minimum is kept because other load on the machine can only add time; the first run also
  // warms the file cache for the later ones.
  for (int run = 0; run < 5; ++run) {
    Timer timer;
    work();
    best = std::min(best, timer.Seconds());
  }
  return best;
}

void Compare(const char* what, double ours, double theirs, double megabytes) {
  printf("%-44s ours %8.2f ms", what, ours * 1000);
  if (megabytes > 0) printf(" (%7.1f MB/s)", megabytes / ours);
  // Above 1 means that our side was faster: 2 ms for ours and 5 ms for libgsf print 2.5x.
  printf("   libgsf %8.2f ms   ratio %.1fx\n", theirs * 1000, theirs / ours);
}

// Called inside the timed work, so a reader that returned too few bytes stops the bench instead of
// looking fast.
void Expect(uint64_t got, uint64_t wanted, const char* what) {
  if (got != wanted) Fail(what, Status::kCorrupt);
}

// Our layer in process: the small streams by name (in the root, or in the
// storage named inside), the large one in pieces.
uint64_t OursSmall(const std::string& path, const char* inside = nullptr) {
  std::shared_ptr<Storage> root;
  Check(Storage::OpenFile(path, kOpenRead, &root), "open");
  if (inside != nullptr) {
    std::shared_ptr<Storage> storage;
    Check(root->OpenStorage(inside, kOpenRead, &storage), "open storage");
    // Drops this function's handle on the file's root; the reads go on through the inner storage
    // alone.
    root = storage;
  }
  std::string buffer(kSmallSize, '\0');
  uint64_t total = 0;
  uint32_t done = 0;
  for (int i = 0; i < kSmallStreams; ++i) {
    // A new stream object for each name, so the time covers 1000 lookups by name as well as the
    // reads.
    std::unique_ptr<Stream> stream;
    Check(root->OpenStream(Name(i), kOpenRead, &stream), "open stream");
    Check(stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &done), "read");
    total += done;
  }
  return total;
}

uint64_t OursLarge(const std::string& path, uint32_t piece) {
  std::shared_ptr<Storage> root;
  Check(Storage::OpenFile(path, kOpenRead, &root), "open");
  std::unique_ptr<Stream> stream;
  Check(root->OpenStream("large", kOpenRead, &stream), "open large");
  std::vector<char> buffer(piece);
  uint64_t total = 0;
  uint32_t done = 0;
  do {
    Check(stream->Read(buffer.data(), piece, &done), "read large");
    // A piece shorter than asked marks the end. The 10485760 bytes in pieces of 65536 give 160
    // full reads, and the 161st returns 0 and ends the loop.
    total += done;
  } while (done == piece);
  return total;
}

// libgsf in process, through its C library, doing the same.
GsfInfile* GsfOpen(const std::string& path) {
  GError* error = nullptr;
  GsfInput* input = gsf_input_stdio_new(path.c_str(), &error);
  GsfInfile* file = input != nullptr ? gsf_infile_msole_new(input, &error) : nullptr;
  // The infile holds its own reference to the input, so this one is released whether or not the
  // open worked. The returned file belongs to the caller, who must unref it.
  if (input != nullptr) g_object_unref(input);
  if (file == nullptr) {
    fprintf(stderr, "libgsf cannot open %s: %s\n", path.c_str(), error != nullptr ? error->message : "?");
    exit(1);
  }
  return file;
}

uint64_t GsfRead(GsfInfile* file, const char* name, std::vector<guint8>& buffer) {
  GsfInput* child = gsf_infile_child_by_name(file, name);
  if (child == nullptr) Fail("libgsf finds no stream", Status::kNotFound);
  uint64_t total = 0;
  for (gsf_off_t left; (left = gsf_input_remaining(child)) > 0;) {
    // Asks for no more than is left, since gsf_input_read returns NULL rather than a short count
    // when fewer bytes remain. A 300-byte stream with a 300-byte buffer takes one read.
    const std::size_t n = static_cast<std::size_t>(std::min<gsf_off_t>(left, static_cast<gsf_off_t>(buffer.size())));
    if (gsf_input_read(child, n, buffer.data()) == nullptr) Fail("libgsf cannot read", Status::kIoError);
    total += n;
  }
  g_object_unref(child);
  return total;
}

uint64_t GsfSmall(const std::string& path, const char* inside = nullptr) {
  GsfInfile* file = GsfOpen(path);
  GsfInfile* storage = file;
  if (inside != nullptr) {
    // The cast passes NULL through, so a missing storage is still caught by the test below.
    storage = GSF_INFILE(gsf_infile_child_by_name(file, inside));
    if (storage == nullptr) Fail("libgsf finds no storage", Status::kNotFound);
  }
  std::vector<guint8> buffer(kSmallSize);
  uint64_t total = 0;
  for (int i = 0; i < kSmallStreams; ++i) total += GsfRead(storage, Name(i).c_str(), buffer);
  // Only a storage opened by name has a reference of its own; when it is the file itself, this
  // would release the file twice.
  if (storage != file) g_object_unref(storage);
  g_object_unref(file);
  return total;
}

// The same streams in a file gsf wrote: its siblings form one long chain,
// not a balanced tree, which our layer searches through a sorted index.
void CompareGsfFile(const std::string& folder) {
  const std::string top = folder + "/bench_cfb_tree_" + std::to_string(getpid());
  // The folder's name becomes the name of the storage in the made file, which is why both readers
  // below are given "tree".
  const std::string tree = top + "/tree";
  const std::string small(kSmallSize, 's');
  if (system(("mkdir -p '" + tree + "'").c_str()) != 0) Fail("cannot make the folder for gsf", Status::kIoError);
  for (int i = 0; i < kSmallStreams; ++i) {
    FILE* out = fopen((tree + "/" + Name(i)).c_str(), "wb");
    if (out == nullptr || fwrite(small.data(), 1, small.size(), out) != small.size()) Fail("cannot write", Status::kIoError);
    fclose(out);
  }
  // Changes the folder first, so that gsf gets the bare name "tree". A nonzero status skips this
  // comparison without ending the bench.
  if (system(("cd '" + top + "' && gsf createole made.ole tree > /dev/null 2>&1").c_str()) != 0) {
    printf("gsf createole: not available\n");
  } else {
    const std::string path = top + "/made.ole";
    const uint64_t bytes = uint64_t{kSmallStreams} * kSmallSize;
    const double ours = Best([&] { Expect(OursSmall(path, "tree"), bytes, "our streams of gsf's file"); });
    const double theirs = Best([&] { Expect(GsfSmall(path, "tree"), bytes, "libgsf streams of its file"); });
    Compare("the same in a file gsf wrote (a chain)", ours, theirs, bytes / 1e6);
  }
  // Runs whether or not gsf made its file. A failure is only reported, as the figures are already
  // printed.
  if (system(("rm -rf '" + top + "'").c_str()) != 0) fprintf(stderr, "cannot remove %s\n", top.c_str());
}

uint64_t GsfLarge(const std::string& path, uint32_t piece) {
  GsfInfile* file = GsfOpen(path);
  std::vector<guint8> buffer(piece);
  const uint64_t total = GsfRead(file, "large", buffer);
  g_object_unref(file);
  return total;
}

void CompareReads(const std::string& path, const std::string& folder) {
  // Must come before the first libgsf call below; the matching shutdown follows the last one made
  // in this process.
  gsf_init();
  const uint64_t small_bytes = uint64_t{kSmallStreams} * kSmallSize;
  printf("\nin process, our layer beside libgsf's C library (open included):\n");
  const double ours_small = Best([&] { Expect(OursSmall(path), small_bytes, "our small streams"); });
  const double gsf_small = Best([&] { Expect(GsfSmall(path), small_bytes, "libgsf small streams"); });
  Compare("open and read 1000 streams of 300 bytes", ours_small, gsf_small, small_bytes / 1e6);
  CompareGsfFile(folder);
  // The two sizes weigh different costs: 160 large copies against 163840 tiny reads, where the
  // cost of each call dominates.
  for (const uint32_t piece : {64u * 1024u, 64u}) {
    const double ours = Best([&] { Expect(OursLarge(path, piece), kLargeSize, "our large stream"); });
    const double theirs = Best([&] { Expect(GsfLarge(path, piece), kLargeSize, "libgsf large stream"); });
    Compare(piece == 64 ? "read the 10 MB stream in 64-byte pieces" : "read the 10 MB stream in 64 KB pieces", ours,
            theirs, kLargeSize / 1e6);
  }
  gsf_shutdown();

  printf("\nas processes, bench_cfb_cat beside gsf cat (start-up included):\n");
  std::string names;
  // Each name brings its own leading space, and the quotes keep "item 7" a single argument.
  for (int i = 0; i < kSmallStreams; ++i) names += " '" + Name(i) + "'";
  const struct {
    const char* what;
    std::string streams;
    uint64_t bytes;
  } runs[] = {{"cat the 1000 small streams", names, small_bytes}, {"cat the 10 MB stream", " large", kLargeSize}};
  for (const auto& run : runs) {
    const std::string arguments = " '" + path + "'" + run.streams;
    // Both commands go through popen, so the time of starting a shell is in either figure.
    const double ours = Best([&] { Expect(CommandBytes(BENCH_CFB_CAT + arguments), run.bytes, "bench_cfb_cat"); });
    const double theirs = Best([&] { Expect(CommandBytes("gsf cat" + arguments), run.bytes, "gsf cat"); });
    Compare(run.what, ours, theirs, run.bytes / 1e6);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  // The process id keeps benches that run at the same time in one folder apart.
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
    // Read while the file is still open, so the cost of closing it is not in this figure.
    Report("write 1000 streams of 300 bytes", timer.Seconds(), kSmallStreams * kSmallSize / 1e6);
    Timer large_timer;
    std::unique_ptr<Stream> stream;
    Check(root->CreateStream("large", kMakeNew, &stream), "create large");
    // The size is a whole number of chunks, 160 of 65536 bytes. Another size would write past
    // kLargeSize, and the readers' byte totals would no longer match.
    for (std::size_t at = 0; at < kLargeSize; at += chunk.size()) {
      Check(stream->Write(chunk.data(), static_cast<uint32_t>(chunk.size()), &done), "write large");
    }
    // Both handles go before the timer is read, so work done on release is counted, and the file
    // is closed before CompareReads opens it. The stream goes before its storage.
    stream.reset();
    root.reset();
    Report("write one 10 MB stream in 64 KB pieces", large_timer.Seconds(), kLargeSize / 1e6);
  }
  CompareReads(path, folder);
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
      // Writes the first 128 bytes of the 300-byte block, so kSmallSize must not fall below 128.
      Check(stream->Write(small.data(), 128, &done), "write item");
    }
    Report("create 4000 items of one 128-byte stream", timer.Seconds(), 0);
    Timer destroy_timer;
    // Removes items 0, 2 and so on up to 3998, which is 2000 of the 4000. Their own handles were
    // released at the end of each pass above.
    for (int i = 0; i < kItems; i += 2) Check(items->DestroyElement(std::to_string(i)), "destroy item");
    Report("destroy every other one of them", destroy_timer.Seconds(), 0);
  }
  // The block above has ended, so the storage is released before its file is removed.
  unlink(path.c_str());
  return 0;
}
