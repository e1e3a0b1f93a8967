/*
 * Exercises File from opening to closing, and the conversions between POSIX times and
 * 100-nanosecond ticks since 1601. Results are compared with what the system itself reports,
 * through stat, touch and direct reads of the file, so that an error made the same way in reading
 * and writing would still show. Some tests change state of the whole process, the umask and TZ,
 * and put it back before they end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_handle.h"
#include "platform/file_time.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Disposition;
using platform::File;

// What `stat` (coreutils) prints for a file, as a number.
long long StatField(const std::string& format, const std::string& path) {
  // stoll stops at the newline after the number. If stat fails and prints nothing it throws, which
  // fails the test.
  return std::stoll(qvtest::RunCommand("stat -c '" + format + "' '" + path + "'"));
}

TEST(FileOpen, DispositionsTable) {
  // The dispositions differ in what they do with a missing and with an existing file.
  // kCreateAlways and kTruncateExisting both empty an existing file, but the latter won't create
  // one; kOpenAlways creates a missing file and keeps the content of an existing one.
  struct Case {
    Disposition disposition;
    bool exists;
    bool opens;
    const char* content_after;  // null: the file does not exist afterwards
  } cases[] = {
      {Disposition::kCreateNew, false, true, ""},
      {Disposition::kCreateNew, true, false, "old"},
      {Disposition::kCreateAlways, false, true, ""},
      {Disposition::kCreateAlways, true, true, ""},
      {Disposition::kOpenExisting, false, false, nullptr},
      {Disposition::kOpenExisting, true, true, "old"},
      {Disposition::kOpenAlways, false, true, ""},
      {Disposition::kOpenAlways, true, true, "old"},
      {Disposition::kTruncateExisting, false, false, nullptr},
      {Disposition::kTruncateExisting, true, true, ""},
  };
  for (const Case& c : cases) {
    // A new folder for each case makes c.exists the one thing that decides whether f.txt is there.
    qvtest::TempDir dir;
    const std::string path = dir.File("f.txt");
    if (c.exists) qvtest::WriteFile(path, "old");
    File file;
    EXPECT_EQ(file.Open(path.c_str(), platform::kAccessWrite, c.disposition, platform::kShareNone, 0), c.opens)
        << static_cast<int>(c.disposition) << " exists=" << c.exists;
    EXPECT_EQ(file.IsOpen(), c.opens);
    file.Close();
    struct stat st {};
    // Asked of the system and not of File, so a refused open that still created the file would be
    // noticed.
    const bool exists_after = stat(path.c_str(), &st) == 0;
    EXPECT_EQ(exists_after, c.content_after != nullptr) << static_cast<int>(c.disposition);
    if (c.content_after != nullptr) {
      EXPECT_EQ(qvtest::ReadFile(path), c.content_after);
    }
  }
}

TEST(FileOpen, RefusesFoldersAndReportsMissingFiles) {
  qvtest::TempDir dir;
  File file;
  EXPECT_FALSE(file.Open(dir.path().c_str(), platform::kAccessRead, Disposition::kOpenExisting, 0, 0));
  // POSIX open accepts a folder for reading, so the refusal has to come from File::Open, with
  // errno set to match.
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Open(dir.File("none").c_str(), platform::kAccessRead, Disposition::kOpenExisting, 0, 0));
  EXPECT_EQ(errno, ENOENT);
}

TEST(FileOpen, NewFilesAreCreatedWithTheUmaskApplied) {
  qvtest::TempDir dir;
  // A fixed mask makes the expected mode independent of the environment the tests run in.
  const mode_t old_mask = umask(022);
  File file;
  ASSERT_TRUE(file.Open(dir.File("new").c_str(), platform::kAccessWrite, Disposition::kCreateNew, 0, 0));
  umask(old_mask);
  // %a prints the mode in octal digits and StatField reads them as decimal, hence 644 and not
  // 0644.
  EXPECT_EQ(StatField("%a", dir.File("new")), 644);
}

TEST(FileIo, ReadsWritesAndSeeks) {
  qvtest::TempDir dir;
  const std::string path = dir.File("data");
  File file;
  ASSERT_TRUE(file.Open(path.c_str(), platform::kAccessRead | platform::kAccessWrite, Disposition::kCreateAlways,
                        0, platform::kFlagSequentialScan));
  // The offset goes from 11 after the write to 6, then back to 11 after reading "world", where a
  // further read gives 0. Five before the end is 6 and one more is 7. Going back 100 would fall
  // before the start, so Seek returns -1 and the offset stays 7.
  EXPECT_EQ(file.Write("hello world", 11), 11);
  EXPECT_EQ(file.Seek(6, platform::SeekMethod::kFromStart), 6);
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
  EXPECT_EQ(file.Seek(-5, platform::SeekMethod::kFromEnd), 6);
  EXPECT_EQ(file.Seek(1, platform::SeekMethod::kFromCurrent), 7);
  EXPECT_EQ(file.Seek(-100, platform::SeekMethod::kFromCurrent), -1);
  EXPECT_EQ(file.Seek(0, platform::SeekMethod::kFromCurrent), 7);
  platform::FileStatus status;
  ASSERT_TRUE(file.GetStatus(&status));
  EXPECT_EQ(status.size, 11u);
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.Close());  // closing a closed file is harmless
}

TEST(FileIo, AppendModeWritesAtTheEndWhateverTheOffset) {
  qvtest::TempDir dir;
  const std::string path = dir.File("log");
  qvtest::WriteFile(path, "first\n");
  File file;
  ASSERT_TRUE(file.Open(path.c_str(), platform::kAccessAppend, Disposition::kOpenAlways, 0, 0));
  // The seek has no effect on where the write lands; in append mode the data goes to the end of
  // the file.
  file.Seek(0, platform::SeekMethod::kFromStart);
  EXPECT_EQ(file.Write("second\n", 7), 7);
  file.Close();
  EXPECT_EQ(qvtest::ReadFile(path), "first\nsecond\n");
}

TEST(FileIo, MovedFromObjectIsClosed) {
  qvtest::TempDir dir;
  File first;
  ASSERT_TRUE(first.Open(dir.File("a").c_str(), platform::kAccessWrite, Disposition::kCreateAlways, 0, 0));
  File second(std::move(first));
  // The open file has exactly one owner: after the move the source must report closed, or both
  // objects would close the same handle.
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(second.IsOpen());
  EXPECT_EQ(second.Write("x", 1), 1);
}

TEST(FileTimes, AgreeWithStatAndCanBeSet) {
  qvtest::TempDir dir;
  const std::string path = dir.File("timed");
  qvtest::WriteFile(path, "x");
  // The half second checks that fractions survive: it is 5000000 ticks of 100 nanoseconds.
  ASSERT_EQ(std::system(("touch -m -d '2021-03-04 05:06:07.5 UTC' '" + path + "'").c_str()), 0);
  File file;
  ASSERT_TRUE(file.Open(path.c_str(), platform::kAccessRead | platform::kAccessWrite, Disposition::kOpenExisting,
                        0, 0));
  platform::FileStatus status;
  ASSERT_TRUE(file.GetStatus(&status));
  // 2021-03-04 05:06:07.5 UTC in ticks since 1601.
  const platform::FileTime expected = (1614834367ull * 10000000ull) + 5000000ull + platform::kUnixEpochAsFileTime;
  EXPECT_EQ(status.times.last_write, expected);
  // stat prints 0 for %W when the birth time is unknown, and then the creation time is expected to
  // equal the last write time.
  const long long birth = StatField("%W", path);
  const platform::FileTime creation_seconds = status.times.creation / platform::kTicksPerSecond;
  if (birth != 0) {
    EXPECT_EQ(creation_seconds, static_cast<platform::FileTime>(birth) + 11644473600ull);
  } else {
    EXPECT_EQ(status.times.creation, status.times.last_write);
  }

  const platform::FileTime new_write = expected + 3600ull * platform::kTicksPerSecond;
  // The modification time alone is checked afterwards, one hour later than before, since Linux has
  // no call that sets a file's birth time.
  EXPECT_TRUE(file.SetTimes(&new_write, nullptr, &new_write));
  file.Close();
  EXPECT_EQ(StatField("%Y", path), 1614834367 + 3600);
}

TEST(FileTimeConversion, PosixTimesRoundTrip) {
  const timespec epoch{0, 0};
  EXPECT_EQ(platform::FileTimeFromTimespec(epoch), platform::kUnixEpochAsFileTime);
  // 1601 lies 11644473600 seconds before 1970, so this moment is one second too early for a
  // FileTime and becomes 0 instead of wrapping round.
  const timespec before_1601{-11644473601LL, 0};
  EXPECT_EQ(platform::FileTimeFromTimespec(before_1601), 0u);
  // The nanoseconds are a multiple of 100; finer digits would be lost in ticks and the round trip
  // would not be exact.
  const timespec some{1700000000, 123456700};
  const timespec back = platform::TimespecFromFileTime(platform::FileTimeFromTimespec(some));
  EXPECT_EQ(back.tv_sec, some.tv_sec);
  EXPECT_EQ(back.tv_nsec, some.tv_nsec);
}

TEST(FileTimeConversion, UtcToLocalUsesTheOffsetOfThatMoment) {
  const char* old = std::getenv("TZ");
  // Copied, because the setenv calls below may invalidate the pointer that getenv returned.
  const std::string saved = old != nullptr ? old : "";
  struct Case {
    const char* zone;
    int64_t unix_seconds;
    int64_t offset_seconds;
  } cases[] = {
      {"UTC", 1700000000, 0},
      {"America/New_York", 1704067200, -5 * 3600},  // 2024-01-01, standard time
      {"America/New_York", 1719792000, -4 * 3600},  // 2024-07-01, daylight time
      {"Europe/Berlin", 1719792000, 2 * 3600},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    // 4200 nanoseconds are 42 ticks; they must pass through unchanged for the difference to be the
    // offset exactly.
    const platform::FileTime utc = platform::FileTimeFromTimespec(timespec{c.unix_seconds, 4200});
    const platform::FileTime local = platform::UtcToLocalFileTime(utc);
    // West of UTC the local time is the smaller one, so the difference is taken as signed: five
    // hours behind is -180000000000 ticks.
    EXPECT_EQ(static_cast<int64_t>(local - utc), c.offset_seconds * 10000000) << c.zone;
  }
  // An unset TZ and an empty one mean different things to the C library, so an unset one is
  // removed again.
  if (old != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

}  // namespace
