// Streams: reads, writes, seeks, sizes and the mini-stream cutoff.
#include <gtest/gtest.h>

#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

// Holds one file with one open stream "s" for each test. Members are destroyed in reverse order,
// so the stream goes before its root and the root before the directory.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Storage::CreateFile(dir_.File("file.cfb"), kMakeNew, &root_), Status::kOk);
    ASSERT_EQ(root_->CreateStream("s", kMakeNew, &stream_), Status::kOk);
  }
  // Closes everything, checks the file with olefile and opens it again.
  void Reopen() {
    // Both handles must go, since either one keeps the file open. The new stream handle starts at
    // position 0.
    stream_.reset();
    root_.reset();
    bool refused = false;
    OlefileListing(dir_.File("file.cfb"), &refused);
    ASSERT_FALSE(refused);
    ASSERT_EQ(Storage::OpenFile(dir_.File("file.cfb"), kOpenWrite, &root_), Status::kOk);
    ASSERT_EQ(root_->OpenStream("s", kOpenWrite, &stream_), Status::kOk);
  }
  uint64_t Size() {
    ElementInfo info;
    EXPECT_EQ(stream_->Stat(&info), Status::kOk);
    return info.size;
  }
  qvtest::TempDir dir_;
  std::shared_ptr<Storage> root_;
  std::unique_ptr<Stream> stream_;
};

TEST_F(StreamTest, ReadIsShortAtTheEndAndSeekCountsFromEachOrigin) {
  WriteAll(*stream_, "0123456789");
  uint64_t position = 0;
  char buffer[16];
  uint32_t got = 0;
  // With ten bytes, -4 from the end is position 6. A position past the end is allowed, 15 here,
  // and reading there succeeds with no bytes.
  struct Case {
    int64_t offset;
    Stream::Origin origin;
    uint64_t position;
    std::string read;  // reading up to 16 bytes from there
  } cases[] = {
      {0, Stream::Origin::kBegin, 0, "0123456789"},
      {3, Stream::Origin::kBegin, 3, "3456789"},
      {-4, Stream::Origin::kEnd, 6, "6789"},
      {0, Stream::Origin::kEnd, 10, ""},
      {5, Stream::Origin::kEnd, 15, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(stream_->Seek(c.offset, c.origin, &position), Status::kOk);
    EXPECT_EQ(position, c.position);
    ASSERT_EQ(stream_->Read(buffer, sizeof buffer, &got), Status::kOk);
    EXPECT_EQ(std::string(buffer, got), c.read);
  }
  ASSERT_EQ(stream_->Seek(2, Stream::Origin::kBegin, nullptr), Status::kOk);
  ASSERT_EQ(stream_->Seek(3, Stream::Origin::kCurrent, &position), Status::kOk);
  EXPECT_EQ(position, 5u);
  // 5 - 6 is below zero, so the seek is refused and the position stays at 5, where the next read
  // finds "56".
  EXPECT_EQ(stream_->Seek(-6, Stream::Origin::kCurrent, &position), Status::kInvalidArgument);
  ASSERT_EQ(stream_->Read(buffer, 2, &got), Status::kOk);
  EXPECT_EQ(std::string(buffer, got), "56");
}

TEST_F(StreamTest, WritingPastTheEndFillsTheGapWithZeros) {
  // Old bytes must not come back: shrink, then grow over them again.
  for (const uint64_t gap_at : {10ull, 3000ull, 9000ull}) {
    // The first gap ends the stream at 10 + 500 + 4 = 514 bytes and the second at 3504, both below
    // the 4096-byte cutoff; the third, at 9504, stays in regular sectors.
    SCOPED_TRACE(gap_at);
    ASSERT_EQ(stream_->SetSize(0), Status::kOk);
    // SetSize does not move the position, which is still where the last turn left it.
    ASSERT_EQ(stream_->Seek(0, Stream::Origin::kBegin, nullptr), Status::kOk);
    WriteAll(*stream_, Pattern(7, 12000));
    ASSERT_EQ(stream_->SetSize(gap_at), Status::kOk);
    // The 500 bytes skipped here held pattern bytes before the cut, so stale data would show if
    // growing did not clear them.
    ASSERT_EQ(stream_->Seek(gap_at + 500, Stream::Origin::kBegin, nullptr), Status::kOk);
    WriteAll(*stream_, "tail");
    const std::string expected = Pattern(7, 12000).substr(0, gap_at) + std::string(500, '\0') + "tail";
    EXPECT_TRUE(ReadAll(*stream_) == expected);
    Reopen();
    EXPECT_TRUE(ReadAll(*stream_) == expected);
  }
}

TEST_F(StreamTest, StreamsMoveAcrossTheMiniStreamCutoffBothWays) {
  // Each step sets a size (by SetSize or by a write that ends there) and
  // checks the bytes, then again after reopening.
  std::string model;
  // Streams under 4096 bytes live in the mini stream: 4095 to 4096 moves the data out, 4096 to
  // 4095 moves it back, while 5000 to 4096 stays in regular sectors.
  struct Step {
    uint64_t size;
    bool by_write;
  } steps[] = {{4095, true}, {4096, true}, {4097, true}, {4095, false}, {100, false}, {5000, false},
               {4096, false}, {4095, false}, {0, false}, {70000, true}, {3, false}, {4096, true}};
  uint32_t seed = 10;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.size);
    if (step.by_write && step.size > model.size()) {
      // A new seed for each write makes bytes that land in the wrong place visible.
      const std::string more = Pattern(seed++, static_cast<std::size_t>(step.size - model.size()));
      ASSERT_EQ(stream_->Seek(0, Stream::Origin::kEnd, nullptr), Status::kOk);
      WriteAll(*stream_, more);
      model += more;
    } else {
      ASSERT_EQ(stream_->SetSize(step.size), Status::kOk);
      // Growing by SetSize must read as zeros, as from 100 to 5000 bytes.
      model.resize(static_cast<std::size_t>(step.size), '\0');
    }
    EXPECT_EQ(Size(), step.size);
    EXPECT_TRUE(ReadAll(*stream_) == model);
    Reopen();
    EXPECT_TRUE(ReadAll(*stream_) == model);
  }
}

TEST_F(StreamTest, SetSizeKeepsThePosition) {
  WriteAll(*stream_, Pattern(8, 6000));
  uint64_t position = 0;
  ASSERT_EQ(stream_->SetSize(100), Status::kOk);
  ASSERT_EQ(stream_->Seek(0, Stream::Origin::kCurrent, &position), Status::kOk);
  EXPECT_EQ(position, 6000u);
  EXPECT_EQ(Size(), 100u);
}

TEST_F(StreamTest, LongStreamReadInSmallPiecesGivesItsBytes) {
  const std::string data = Pattern(9, 3 * 1024 * 1024 + 17);
  WriteAll(*stream_, data);
  Reopen();
  std::string back;
  char piece[64];
  uint32_t got = 0;
  // The data takes 49152 full pieces and one of 17 bytes, and that short read ends the loop.
  do {
    ASSERT_EQ(stream_->Read(piece, sizeof piece, &got), Status::kOk);
    back.append(piece, got);
  } while (got == sizeof piece);
  EXPECT_TRUE(back == data);
}

}  // namespace
}  // namespace cfbtest
