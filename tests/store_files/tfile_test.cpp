/*
 * Exercises TFile on real files in temporary folders: reading by line and by block, seeking,
 * writing, opening and closing, and setting times; FindCharIndex, a bounded search for a byte, is
 * checked at the end. The line cases go through ReadAllLines, which writes the bytes, reads them
 * back and gathers the results as Line values that gtest can compare and print. The other tests
 * follow the state a TFile keeps between calls, such as position, size and end flag, so the order
 * of their steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/files/tfile.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Disposition;
using platform::SeekMethod;

// The TFile is built directly in the caller's variable, so returning it neither copies nor moves
// an open file.
TFile OpenForReading(const std::string& path) {
  return TFile(path.c_str(), platform::kAccessRead, Disposition::kOpenExisting, platform::kShareRead,
               platform::kFlagSequentialScan);
}

struct Line {
  int32_t length;
  std::string text;
  bool operator==(const Line&) const = default;
};

// gtest finds this operator through the type of its argument and uses it to print the lines of a
// failed comparison.
std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << line.length << ":\"" << line.text << "\"";
}

// Every ReadLine result up to and including the first -1.
std::vector<Line> ReadAllLines(const std::string& bytes, uint32_t buffer_size) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("lines"), bytes);
  TFile file = OpenForReading(dir.File("lines"));
  std::vector<Line> lines;
  // The extra last byte lies outside the size given to ReadLine and must still be '#' after every
  // call.
  std::vector<char> buffer(buffer_size + 1, '#');
  // The limit ends the loop if ReadLine never returns -1.
  for (int guard = 0; guard < 100; ++guard) {
    const int32_t length = file.ReadLine(buffer.data(), buffer_size);
    EXPECT_EQ(buffer[buffer_size], '#') << "wrote past the buffer";
    // The text is taken up to the first zero byte, so ReadLine must terminate the buffer on every
    // call, also when it returns -1.
    lines.push_back({length, buffer.data()});
    if (length < 0) break;
  }
  return lines;
}

TEST(TFileReadLine, Table) {
  const std::string long_line(150, 'L');
  const std::string line_of_64(64, 's');
  // The length counts the characters kept, not those in the file: with a buffer of 4, "0123456789"
  // gives 3 and "012", one byte being needed for the final zero. The rest of that line is skipped,
  // so the next call starts at "next". A buffer of 1 has room for the zero alone and gives 0 for
  // each line, which differs from the -1 at the end. Lines of 63 and 64 bytes test both sides of a
  // 64-byte boundary.
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t buffer_size;
    std::vector<Line> lines;
  } cases[] = {
      {"no final line feed", "ab\r\ncd", 256, {{2, "ab"}, {2, "cd"}, {-1, ""}}},
      {"cut to the buffer, rest consumed", "0123456789\nnext\n", 4, {{3, "012"}, {3, "nex"}, {-1, ""}}},
      {"empty line is not the end", "\nx\n", 256, {{0, ""}, {1, "x"}, {-1, ""}}},
      {"CRLF empty line", "\r\n", 256, {{0, ""}, {-1, ""}}},
      {"empty file", "", 256, {{-1, ""}}},
      {"line longer than a piece", long_line + "\nend", 256, {{150, long_line}, {3, "end"}, {-1, ""}}},
      {"long line cut", long_line + "\nend", 10, {{9, "LLLLLLLLL"}, {3, "end"}, {-1, ""}}},
      {"64 bytes then LF", line_of_64 + "\nz", 256, {{64, line_of_64}, {1, "z"}, {-1, ""}}},
      {"exactly 64 bytes, no LF", line_of_64, 256, {{64, line_of_64}, {-1, ""}}},
      {"63 bytes then LF", line_of_64.substr(1) + "\n", 256, {{63, line_of_64.substr(1)}, {-1, ""}}},
      {"only the CR before the LF is dropped", "a\rb\r\r\n", 256, {{4, "a\rb\r"}, {-1, ""}}},
      {"buffer of one", "abc\nd\n", 1, {{0, ""}, {0, ""}, {-1, ""}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAllLines(c.bytes, c.buffer_size), c.lines) << c.name;
  }
}

TEST(TFileReadLine, LeavesThePositionJustAfterTheLine) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("f"), "first\r\nsecond\n");
  TFile file = OpenForReading(dir.File("f"));
  char buffer[32];
  ASSERT_EQ(file.ReadLine(buffer, sizeof buffer), 5);
  // "first" and its CR LF take 7 bytes although the length returned is 5. Whatever ReadLine read
  // beyond the line must not show in the position, or the Read below would miss the start of
  // "second".
  EXPECT_EQ(file.Position(), 7u);
  char rest[32] = {};
  EXPECT_EQ(file.Read(rest, sizeof rest), 7u);
  EXPECT_STREQ(rest, "second\n");
}

TEST(TFile, OpenReadsSizeAndTimesAndFailureLeavesItReusable) {
  qvtest::TempDir dir;
  TFile file;
  EXPECT_EQ(file.Open(dir.File("missing").c_str(), platform::kAccessRead, Disposition::kOpenExisting, 0, 0), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_EQ(file.Position(), 0u);
  qvtest::WriteFile(dir.File("Page.htm"), "hello");
  // Sets the modify time alone, and in UTC, so the hour expected below does not depend on the
  // machine's time zone.
  ASSERT_EQ(std::system(("touch -m -d '2022-06-01 12:00:00 UTC' '" + dir.File("Page.htm") + "'").c_str()), 0);
  // The same object is opened again after its failed Open, and "page.htm" finds "Page.htm", since
  // case is ignored.
  ASSERT_EQ(file.Open(dir.File("page.htm").c_str(), platform::kAccessRead, Disposition::kOpenExisting, 0, 0), 1);
  EXPECT_EQ(file.Flags(), TFile::kOpen);
  EXPECT_EQ(file.Size(), 5u);
  const TTime written = file.LastWriteTime();
  EXPECT_EQ(written.Year(), 2022);
  EXPECT_EQ(written.Month(), 6);
  EXPECT_EQ(written.Hour(), 12);  // universal time
  EXPECT_EQ(file.Close(), 1);
  EXPECT_EQ(file.Flags(), 0u);
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_EQ(file.LastWriteTime().Ticks(), written.Ticks());  // kept after closing
}

TEST(TFile, ReadSetsAtEndWhenThePositionReachesTheSize) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("f"), "0123456789");
  TFile file = OpenForReading(dir.File("f"));
  char buffer[8];
  EXPECT_EQ(file.Read(buffer, 6), 6u);
  EXPECT_FALSE(file.AtEnd());
  // Only 4 of the 10 bytes are left after the first read of 6, so this one is short and brings the
  // position to the size.
  EXPECT_EQ(file.Read(buffer, 6), 4u);
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.Position(), 10u);
  EXPECT_EQ(file.Read(buffer, 6), 0u);
}

TEST(TFile, SeekSetsAndClearsAtEnd) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("f"), "0123456789");
  TFile file = OpenForReading(dir.File("f"));
  // The steps share one file, each starting where the last one ended: from 10, -3 gives 7; from 7,
  // -100 would fall before the start, so the position stays at 7. Seeking 5 past the end is
  // allowed, gives 15 and counts as being at the end.
  struct Step {
    int32_t offset;
    SeekMethod method;
    uint32_t position;
    bool at_end;
  } steps[] = {
      {0, SeekMethod::kFromEnd, 10, true},       {0, SeekMethod::kFromStart, 0, false},
      {10, SeekMethod::kFromStart, 10, true},    {-3, SeekMethod::kFromCurrent, 7, false},
      {-100, SeekMethod::kFromCurrent, 7, false},  // refused: unchanged
      {5, SeekMethod::kFromEnd, 15, true},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(file.Seek(s.offset, s.method), s.position) << s.offset;
    EXPECT_EQ(file.AtEnd(), s.at_end) << s.offset;
  }
}

TEST(TFile, WriteMovesThePositionButNotTheSize) {
  qvtest::TempDir dir;
  const std::string path = dir.File("out");
  TFile file(path.c_str(), platform::kAccessWrite, Disposition::kCreateAlways, platform::kShareRead, 0);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Write("abcdef", 6), 6u);
  EXPECT_EQ(file.Position(), 6u);
  // Size keeps its value from the opening, here 0 for a newly created file, so it cannot tell how
  // much has been written; Position can.
  EXPECT_EQ(file.Size(), 0u);
  file.Close();
  EXPECT_EQ(qvtest::ReadFile(path), "abcdef");
  EXPECT_EQ(file.Write("x", 1), 0u);  // closed
}

TEST(TFile, SetTimeChangesTheModifyTime) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("f"), "x");
  TFile file(dir.File("f").c_str(), platform::kAccessWrite, Disposition::kOpenExisting, 0, 0);
  const TTime when(2001, 2, 3, 4, 5, 6);
  // Null is passed for the two times that are not to be set. The check below uses date -r, which
  // prints the modify time, with TZ=UTC to match the universal time in the TTime.
  EXPECT_EQ(file.SetTime(nullptr, nullptr, &when), 1);
  file.Close();
  EXPECT_EQ(qvtest::RunCommand("TZ=UTC date -r '" + dir.File("f") + "' '+%F %T'"), "2001-02-03 04:05:06\n");
}

TEST(FindCharIndex, Table) {
  // The length alone bounds the search: the line feed at index 3 is found within 7 bytes but not
  // within 3, and a zero byte does not stop it, so 'b' in "a\0b" is found at 2. A length of zero
  // or less gives -1.
  struct Case {
    const char* buffer;
    char character;
    int32_t length;
    int32_t index;
  } cases[] = {
      {"abc\ndef", '\n', 7, 3}, {"abc\ndef", '\n', 3, -1}, {"abc", 'a', 1, 0},
      {"abc", 'a', 0, -1},      {"abc", 'a', -5, -1},      {"a\0b", 'b', 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCharIndex(c.buffer, c.character, c.length), c.index) << c.buffer << " " << c.length;
  }
}

}  // namespace
