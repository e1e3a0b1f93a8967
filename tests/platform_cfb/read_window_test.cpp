// Small reads go through a stream's read-ahead window. They must give the
// bytes the file holds through every change (writes, seeks, resizes, moves
// across the mini-stream cutoff, other streams growing, reopening), cost few
// reads of the file, and fail only where a read meets damage.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/platform_cfb/raw_file.h"
#include "tests/support/io_counts.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

// Up to count bytes at position, in one read.
std::string ReadAt(Stream& stream, uint64_t position, uint32_t count) {
  EXPECT_EQ(stream.Seek(static_cast<int64_t>(position), Stream::Origin::kBegin, nullptr), Status::kOk);
  std::string bytes(count, '\0');
  uint32_t got = 0;
  EXPECT_EQ(stream.Read(bytes.data(), count, &got), Status::kOk);
  bytes.resize(got);
  return bytes;
}

// What a read of count bytes at position should give.
std::string Expected(const std::string& model, uint64_t position, uint32_t count) {
  return position >= model.size() ? std::string() : model.substr(position, count);
}

void WriteAt(Stream& stream, std::string& model, uint64_t position, const std::string& bytes) {
  ASSERT_EQ(stream.Seek(static_cast<int64_t>(position), Stream::Origin::kBegin, nullptr), Status::kOk);
  WriteAll(stream, bytes);
  if (model.size() < position + bytes.size()) model.resize(position + bytes.size(), '\0');
  model.replace(position, bytes.size(), bytes);
}

void Resize(Stream& stream, std::string& model, uint64_t size) {
  ASSERT_EQ(stream.SetSize(size), Status::kOk);
  model.resize(size, '\0');
}

TEST(ReadWindowTest, SmallReadsAgreeWithAModelThroughEveryChange) {
  qvtest::TempDir dir;
  const std::string path = dir.File("window.cfb");
  // Three streams open at once, changed in turns, so their units interleave
  // in the file and in the mini stream, and each keeps its window while the
  // others change.
  const char* names[] = {"a", "b", "c"};
  std::string models[3];
  std::shared_ptr<Storage> root;
  std::shared_ptr<Storage> item;
  std::unique_ptr<Stream> streams[3];
  auto open = [&](bool create) {
    const uint32_t mode = create ? kMakeNew : kOpenWrite;
    ASSERT_EQ((create ? Storage::CreateFile(path, mode, &root) : Storage::OpenFile(path, mode, &root)), Status::kOk);
    ASSERT_EQ(create ? root->CreateStorage("item", mode, &item) : root->OpenStorage("item", mode, &item),
              Status::kOk);
    for (int s = 0; s < 3; ++s) {
      Storage& in = s == 2 ? *item : *root;
      ASSERT_EQ(create ? in.CreateStream(names[s], mode, &streams[s]) : in.OpenStream(names[s], mode, &streams[s]),
                Status::kOk);
    }
  };
  open(true);
  std::mt19937 random(7321);
  auto below = [&](uint64_t n) { return n == 0 ? 0 : random() % n; };
  auto size = [&]() -> uint64_t {
    const uint64_t around[] = {0, 63, 64, 512, 4095, 4096, 4097, 10000, 16384, 40000};
    return around[below(std::size(around))] + below(3);
  };
  for (int step = 0; step < 3000; ++step) {
    const int s = static_cast<int>(below(3));
    Stream& stream = *streams[s];
    std::string& model = models[s];
    const int action = static_cast<int>(below(12));
    SCOPED_TRACE("step " + std::to_string(step) + " stream " + names[s] + " action " + std::to_string(action) +
                 " size " + std::to_string(model.size()));
    if (action <= 3) {  // one small read somewhere, maybe past the end
      const uint64_t at = below(model.size() + 100);
      const uint32_t count = 1 + static_cast<uint32_t>(below(700));
      ASSERT_TRUE(ReadAt(stream, at, count) == Expected(model, at, count));
    } else if (action <= 5) {  // records or lines read one after another
      const uint32_t piece = std::vector<uint32_t>{64, 100, 128, 256}[below(4)];
      uint64_t at = below(model.size() + 1);
      ASSERT_EQ(stream.Seek(static_cast<int64_t>(at), Stream::Origin::kBegin, nullptr), Status::kOk);
      std::string bytes(piece, '\0');
      uint32_t got = 0;
      do {
        ASSERT_EQ(stream.Read(bytes.data(), piece, &got), Status::kOk);
        ASSERT_TRUE(bytes.substr(0, got) == Expected(model, at, got)) << at;
        at += got;
      } while (got == piece);
      ASSERT_EQ(at, model.size());
    } else if (action <= 7) {  // a write, small or large, maybe past the end
      const uint64_t at = below(model.size() + 300);
      const std::size_t length = below(4) ? 1 + below(600) : 5000 + below(20000);
      WriteAt(stream, model, at, Pattern(static_cast<uint32_t>(step), length));
    } else if (action == 8) {
      Resize(stream, model, size());
    } else if (action == 9) {  // a read too large for the window
      ASSERT_TRUE(ReadAt(stream, 0, 20000) == Expected(model, 0, 20000));
    } else if (action == 10 && step % 5 == 0) {
      for (auto& open_stream : streams) open_stream.reset();
      item.reset();
      root.reset();
      open(false);
    }
  }
  for (int s = 0; s < 3; ++s) ASSERT_TRUE(ReadAll(*streams[s]) == models[s]) << names[s];
  for (auto& open_stream : streams) open_stream.reset();
  item.reset();
  root.reset();
  bool refused = false;
  const Listing listing = OlefileListing(path, &refused);
  ASSERT_FALSE(refused);
  EXPECT_EQ(listing.size(), 4u);
}

TEST(ReadWindowTest, EachChangeNearTheWindowIsSeenByTheNextRead) {
  // Each case: a stream of `size` bytes, a small read at `window_at` that
  // fills the window, a change, then small reads over the whole stream.
  struct Case {
    const char* what;
    uint64_t size;
    uint64_t window_at;
    std::function<void(Stream&, std::string&)> change;
  } cases[] = {
      {"a write inside the window", 20000, 0, [](Stream& s, std::string& m) { WriteAt(s, m, 50, "inside"); }},
      {"a write across the window's end", 20000, 0,
       [](Stream& s, std::string& m) { WriteAt(s, m, 16380, "across the end"); }},
      {"a write that begins before the window", 20000, 1000,
       [](Stream& s, std::string& m) { WriteAt(s, m, 990, "from before the start"); }},
      {"a write past the end leaves zeros before it", 3000, 2900,
       [](Stream& s, std::string& m) { WriteAt(s, m, 3100, "after a gap"); }},
      {"shrinking into the window, then growing", 20000, 0,
       [](Stream& s, std::string& m) {
         Resize(s, m, 100);
         Resize(s, m, 20000);
       }},
      {"shrinking below the window's start, then growing", 20000, 1000,
       [](Stream& s, std::string& m) {
         Resize(s, m, 500);
         Resize(s, m, 3000);
       }},
      {"growing out of the mini stream", 3000, 0,
       [](Stream& s, std::string& m) { WriteAt(s, m, 2990, std::string(3000, 'g')); }},
      {"shrinking into the mini stream", 20000, 0, [](Stream& s, std::string& m) { Resize(s, m, 1000); }},
      {"shrinking to nothing and writing again", 3000, 0,
       [](Stream& s, std::string& m) {
         Resize(s, m, 0);
         WriteAt(s, m, 0, "anew");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::TempDir dir;
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(dir.File("f.cfb"), kMakeNew, &root), Status::kOk);
    std::unique_ptr<Stream> stream;
    ASSERT_EQ(root->CreateStream("s", kMakeNew, &stream), Status::kOk);
    std::string model;
    WriteAt(*stream, model, 0, Pattern(1, c.size));
    ASSERT_TRUE(ReadAt(*stream, c.window_at, 100) == Expected(model, c.window_at, 100));
    c.change(*stream, model);
    for (uint64_t at = 0; at < model.size() + 128; at += 128) {
      ASSERT_TRUE(ReadAt(*stream, at, 128) == Expected(model, at, 128)) << at;
    }
    stream.reset();
    ASSERT_EQ(root->OpenStream("s", kOpenRead, &stream), Status::kOk);
    EXPECT_TRUE(ReadAll(*stream) == model);
  }
}

TEST(ReadWindowTest, AStreamReadInSmallPiecesTakesFewReadsOfTheFile) {
  if (qvtest::ReadCalls() < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  qvtest::TempDir dir;
  const std::string path = dir.File("pieces.cfb");
  struct Case {
    const char* name;
    std::size_t size;
    uint32_t piece;
    long long most_reads;
  } cases[] = {
      // Written in one go, each stream's units lie next to each other (but
      // for a FAT sector or two): in ordinary sectors read as 128-byte
      // records, in the mini stream as the 64-byte chunks of line reads.
      {"records", 100 * 1024, 128, 10},
      {"lines", 4000, 64, 2},
  };
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    for (const Case& c : cases) PutStream(*root, c.name, Pattern(2, c.size));
  }
  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::OpenFile(path, kOpenRead, &root), Status::kOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Stream> stream;
    ASSERT_EQ(root->OpenStream(c.name, kOpenRead, &stream), Status::kOk);
    // Reading the counts reads a file too.
    const long long first = qvtest::ReadCalls();
    const long long before = qvtest::ReadCalls();
    const long long counting = before - first;
    std::string back;
    std::string piece(c.piece, '\0');
    uint32_t got = 0;
    do {
      ASSERT_EQ(stream->Read(piece.data(), c.piece, &got), Status::kOk);
      back.append(piece, 0, got);
    } while (got == c.piece);
    const long long reads = qvtest::ReadCalls() - before - counting;
    EXPECT_TRUE(back == Pattern(2, c.size));
    EXPECT_LE(reads, c.most_reads) << "one read per piece would be " << c.size / c.piece;
  }
}

TEST(ReadWindowTest, DamageAfterTheBytesAskedForFailsOnlyTheReadThatMeetsIt) {
  qvtest::TempDir dir;
  const std::string path = dir.File("damaged.cfb");
  const std::string bytes = Pattern(3, 6000);
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    PutStream(*root, "big", bytes);
  }
  // The chain ends after two sectors although the stream is 6000 bytes long.
  RawFile file(qvtest::ReadFile(path));
  file.SetFat(file.Fat(file.Entry("big").start), format::kEndOfChain);
  qvtest::WriteFile(path, file.bytes());

  std::shared_ptr<Storage> root;
  ASSERT_EQ(Storage::OpenFile(path, kOpenRead, &root), Status::kOk);
  std::unique_ptr<Stream> stream;
  ASSERT_EQ(root->OpenStream("big", kOpenRead, &stream), Status::kOk);
  EXPECT_TRUE(ReadAt(*stream, 0, 100) == bytes.substr(0, 100));
  EXPECT_TRUE(ReadAt(*stream, 900, 124) == bytes.substr(900, 124));
  ASSERT_EQ(stream->Seek(1000, Stream::Origin::kBegin, nullptr), Status::kOk);
  char piece[100];
  uint32_t got = 0;
  EXPECT_EQ(stream->Read(piece, sizeof piece, &got), Status::kCorrupt);
  EXPECT_EQ(got, 24u);
  EXPECT_TRUE(std::string(piece, got) == bytes.substr(1000, 24));
}

}  // namespace
}  // namespace cfbtest
