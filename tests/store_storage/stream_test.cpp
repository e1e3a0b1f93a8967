// TStream: line reads, seeks with the at-end flag, writes and sizes.
#include <brontel/storage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cfb/cfb.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives each test an open compound file and one stream object. Members are destroyed in reverse
// order, so the stream closes before its file and the folder goes last.
class TStreamTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running on a file that is not open.
  void SetUp() override { ASSERT_EQ(file_.Open(dir_.File("f.cfb").c_str(), 2, 0x1000, 0x10), 1); }
  // A new stream "s" holding bytes, left open at position 0.
  void Make(const std::string& bytes) {
    // "s" cannot be opened again while it is held, not even with the creating flag. Once closed,
    // it is opened empty by 0x1000, so nothing of an earlier Make remains.
    stream_.Close();
    ASSERT_EQ(stream_.Open(file_.Interface(), "s", 2, 0x1000, 0x10), 1);
    ASSERT_EQ(stream_.Write(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    // Rewinds, since the write leaves the position at the end. A failed assertion in this helper
    // leaves only the helper; the test itself runs on.
    ASSERT_EQ(stream_.Seek(0, 0), 0);
  }
  qvtest::TempDir dir_;
  TStorage file_;
  TStream stream_;
};

// A result is the length stored, without the line end. An empty line gives 0 and the end of the
// stream -1, so a reading loop must stop on -1 and not on 0. Of "abcdefgh" a 4-byte buffer takes
// "abc" and the NUL; the rest of the line is skipped, and the next call gives "ij".
TEST_F(TStreamTest, ReadLineSplitsLinesAsSpecified) {
  const std::string line64(64, 'x');
  const std::string line130(130, 'y');
  struct Case {
    const char* what;
    std::string bytes;
    int size;
    std::vector<std::pair<int, std::string>> lines;  // results until -1
  } cases[] = {
      {"carriage return and line feed", "ab\r\ncd", 100, {{2, "ab"}, {2, "cd"}}},
      {"one line feed", "\n", 100, {{0, ""}}},
      {"empty stream", "", 100, {}},
      {"line longer than the buffer", "abcdefgh\nij\n", 4, {{3, "abc"}, {2, "ij"}}},
      {"64 bytes then a line feed", line64 + "\nz", 200, {{64, line64}, {1, "z"}}},
      {"three chunks", line130 + "\r\n", 200, {{130, line130}}},
      {"long line cut, three chunks", line130 + "\nq", 10, {{9, line130.substr(0, 9)}, {1, "q"}}},
      {"carriage return alone on a line", "\r\n\r\n", 100, {{0, ""}, {0, ""}}},
      {"carriage return not before a line feed", "a\rb\n", 100, {{3, "a\rb"}}},
      {"buffer of one byte", "abc\nd", 1, {{0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.bytes);
    // Exactly as large as ReadLine is told and filled with '#', so the closing NUL has to come
    // from ReadLine itself, within the size.
    std::vector<char> buffer(static_cast<std::size_t>(c.size), '#');
    for (const auto& [length, text] : c.lines) {
      ASSERT_EQ(stream_.ReadLine(buffer.data(), c.size), length);
      EXPECT_EQ(std::string(buffer.data()), text);
    }
    EXPECT_EQ(stream_.ReadLine(buffer.data(), c.size), -1);
    // At the end the buffer is emptied too, so the text of the last line does not linger in it.
    EXPECT_EQ(std::string(buffer.data()), "");
  }
}

TEST_F(TStreamTest, ABufferWithNoRoomGivesMinusOneAndReadsNothing) {
  Make("abc\nd");
  for (const int size : {0, -1, -100000, INT32_MIN}) {
    char guarded[4] = {'#', '#', '#', '#'};
    // The pointer goes to the middle of the array, so a write on either side of it would change a
    // '#'. Here -1 does not mean the end of the stream: the position has not moved, and "abc" is
    // still read below.
    EXPECT_EQ(stream_.ReadLine(guarded + 2, size), -1) << size;
    EXPECT_EQ(std::string(guarded, 4), "####") << size;
  }
  char line[8];
  EXPECT_EQ(stream_.ReadLine(line, sizeof line), 3);
  EXPECT_STREQ(line, "abc");
}

TEST_F(TStreamTest, LinesRewrittenOrCutWhileReadingAreReadAsTheyNowAre) {
  // Line reads come from the layer's read-ahead window, which must follow
  // the writes and size changes made between them, and a reopen.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(1000 + i) + "\r\n";  // 11 bytes each
  // All numbers from 1000 to 2999 have four digits, so line i starts at byte 11 * i.
  Make(text);
  char line[64];
  ASSERT_EQ(stream_.ReadLine(line, sizeof line), 9);
  EXPECT_STREQ(line, "line 1000");
  // Rewrite the next line and one far ahead, then read on.
  ASSERT_EQ(stream_.Seek(11, 0), 11);
  ASSERT_EQ(stream_.Write("LINE", 4), 4);
  ASSERT_EQ(stream_.Seek(11 * 1500, 0), 11 * 1500);
  ASSERT_EQ(stream_.Write("LINE", 4), 4);
  ASSERT_EQ(stream_.Seek(11, 0), 11);
  ASSERT_EQ(stream_.ReadLine(line, sizeof line), 9);
  EXPECT_STREQ(line, "LINE 1001");
  ASSERT_EQ(stream_.Seek(11 * 1500, 0), 11 * 1500);
  ASSERT_EQ(stream_.ReadLine(line, sizeof line), 9);
  EXPECT_STREQ(line, "LINE 2500");
  // Cut the stream inside a line, then grow it again: the rest reads as zeros.
  ASSERT_EQ(stream_.SetSize(11 * 1600 + 4), 1);
  ASSERT_EQ(stream_.SetSize(11 * 1600 + 20), 1);
  ASSERT_EQ(stream_.Seek(11 * 1600, 0), 11 * 1600);
  // No line feed is left, so the line runs to the end of the stream. Its NULs count as ordinary
  // bytes: 4 + 16 = 20.
  ASSERT_EQ(stream_.ReadLine(line, sizeof line), 20);
  EXPECT_EQ(std::string(line, 20), "line" + std::string(16, '\0'));
  EXPECT_EQ(stream_.Position(), 11u * 1600 + 20);
  stream_.Close();
  ASSERT_EQ(stream_.Open(file_.Interface(), "s", 2, 0, 0x10), 1);
  ASSERT_EQ(stream_.Seek(11 * 1500, 0), 11 * 1500);
  ASSERT_EQ(stream_.ReadLine(line, sizeof line), 9);
  EXPECT_STREQ(line, "LINE 2500");
}

TEST_F(TStreamTest, SeekSetsAndClearsTheAtEndFlagAndReadsSetIt) {
  Make("0123456789");
  EXPECT_EQ(stream_.Flags() & TStream::kAtEnd, 0u);
  // The stream holds 10 bytes, so position 10 is just past the last one and sets the flag; a seek
  // back to 0 clears it.
  EXPECT_EQ(stream_.Seek(10, 0), 10);
  EXPECT_NE(stream_.Flags() & TStream::kAtEnd, 0u);
  EXPECT_EQ(stream_.Seek(0, 0), 0);
  EXPECT_EQ(stream_.Flags() & TStream::kAtEnd, 0u);
  char buffer[16];
  EXPECT_EQ(stream_.Read(buffer, 4), 4);
  EXPECT_EQ(stream_.Flags() & TStream::kAtEnd, 0u);
  // Six bytes are left of the 16 asked for. It is the short read that sets the flag; the read of 4
  // before it did not.
  EXPECT_EQ(stream_.Read(buffer, 16), 6);
  EXPECT_NE(stream_.Flags() & TStream::kAtEnd, 0u);
  EXPECT_EQ(stream_.Read(buffer, 16), 0);
  EXPECT_NE(stream_.Flags() & TStream::kAtEnd, 0u);  // reads never clear it
  EXPECT_EQ(stream_.Seek(3, 0), 3);
  // With 1 as its second argument the offset counts from the present position: 3 + 2 = 5.
  EXPECT_EQ(stream_.Seek(2, 1), 5);
  EXPECT_EQ(stream_.Position(), 5u);
}

TEST_F(TStreamTest, WritesExtendAndSetSizeKeepsThePosition) {
  Make("abc");
  // Seeking past the end is allowed. The write that follows puts 3 bytes at 10, which makes the
  // size 13.
  EXPECT_EQ(stream_.Seek(10, 0), 10);
  EXPECT_EQ(stream_.Write("xyz", 3), 3);
  EXPECT_EQ(stream_.Size(), 13u);
  EXPECT_EQ(stream_.Position(), 13u);
  ASSERT_EQ(stream_.SetSize(5), 1);
  EXPECT_EQ(stream_.Size(), 5u);
  // The position may lie beyond the size after a cut, so a caller must seek before reading on.
  EXPECT_EQ(stream_.Position(), 13u);
  stream_.GetInfo();
  EXPECT_EQ(stream_.Size(), 5u);
  ASSERT_EQ(stream_.Seek(0, 0), 0);
  char buffer[16];
  ASSERT_EQ(stream_.Read(buffer, 16), 5);
  // Bytes 3 and 4 belong to the gap the seek skipped and read as zeros. The length is given
  // because the text holds NULs.
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0\0", 5));
}

TEST_F(TStreamTest, AClosedStreamRefusesEverything) {
  TStream closed;
  char buffer[8];
  // Calls that return a count or position answer -1, since 0 would be a valid result; the
  // yes-or-no calls answer 0.
  EXPECT_EQ(closed.Read(buffer, 8), -1);
  EXPECT_EQ(closed.ReadLine(buffer, 8), -1);
  EXPECT_EQ(closed.Write("x", 1), -1);
  EXPECT_EQ(closed.Seek(0, 0), -1);
  EXPECT_EQ(closed.SetSize(0), 0);
  EXPECT_EQ(closed.Close(), 0);
  EXPECT_EQ(closed.Open(nullptr, "s", 2, 0x1000, 0x10), 0);
  EXPECT_EQ(closed.Open(file_.Interface(), "absent", 2, 0, 0x10), 0);
  EXPECT_FALSE(closed.IsOpen());
}

TEST_F(TStreamTest, OpeningAnOpenStreamAgainFails) {
  Make("x");
  TStream again;
  EXPECT_EQ(again.Open(file_.Interface(), "s", 0, 0, 0x10), 0);
  // Names are compared without regard to case, so "S" is the stream already held as "s". The
  // refused creating open leaves its content alone, as the size of 1 below shows.
  EXPECT_EQ(again.Open(file_.Interface(), "S", 2, 0x1000, 0x10), 0);
  stream_.Close();
  EXPECT_EQ(again.Open(file_.Interface(), "S", 0, 0, 0x10), 1);
  EXPECT_EQ(again.Size(), 1u);
}

TEST_F(TStreamTest, TheLayerTakesOnlyTheModeCombinationsOfTheSystem) {
  // The order of the rows matters: the first creates "m", and the later ones without 0x1000 need
  // it to exist.
  struct Case {
    int access, create, share, result;
  } cases[] = {
      {2, 0x1000, 0x10, 1}, {2, 0, 0x10, 1},  {0, 0, 0x10, 1},     {0, 0x1000, 0x10, 0},
      {2, 0x1000, 0, 0},    {2, 0, 0x40, 0},  {1, 0, 0x10, 0},     {2, 0x4000000, 0x10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.access | c.create | c.share);
    // Declared inside the loop, so it closes after each row and does not block the next one.
    TStream stream;
    EXPECT_EQ(stream.Open(file_.Interface(), "m", c.access, c.create, c.share), c.result);
  }
}

}  // namespace
