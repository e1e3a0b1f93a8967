// Listing lines as real servers write them, read into times and sizes.
#include <gtest/gtest.h>

#include <string>

#include "engine/net/ftp_listing.h"

namespace {

// The present moment of every case: 2026-12-26 18:40:17 (local time).
const TTime kNow(2026, 12, 26, 18, 40, 17);
constexpr int kNowSecond = 17;
constexpr uint32_t kUntouched = 0xDEADBEEF;

struct Expected {
  int year, month, day, hour, minute, second;
};

TEST(FtpListingLine, ReadsTheTimeAndSizeOfEachServerStyle) {
  struct Case {
    const char* server;
    const char* line;
    Expected time;
    uint32_t size;  // kUntouched: the line has none
  } cases[] = {
      // pyftpdlib (times of the last months carry no year).
      {"pyftpdlib", "-rw-r--r--   1 root     root            6 Dec 26 18:36 index.htm",
       {2026, 12, 26, 18, 36, kNowSecond}, 6},
      {"pyftpdlib", "-rw-r--r--   1 root     root            0 Mar 05  1996 old.htm",
       {1996, 3, 5, 18, 40, kNowSecond}, 0},
      {"pyftpdlib", "drwxr-xr-x   2 root     root         4096 Dec 26 18:36 sub", {2026, 12, 26, 18, 36, kNowSecond}, 4096},
      // vsftpd: numeric owner and group, both larger than the size.
      {"vsftpd", "-rw-r--r--    1 102      105             5 Dec 26 18:36 up.txt", {2026, 12, 26, 18, 36, kNowSecond}, 5},
      {"vsftpd", "drwxr-xr-x    3 102      105          4096 Jan 02  2031 upload", {2031, 1, 2, 18, 40, kNowSecond}, 4096},
      // A time that would lie in the future belongs to last year; one a few
      // minutes ahead (a server clock running ahead) does not.
      {"unix", "-rw-r--r--   1 owner    group        100 Dec 28 10:00 next.htm", {2025, 12, 28, 10, 0, kNowSecond}, 100},
      {"unix", "-rw-r--r--   1 owner    group        100 Dec 26 19:10 soon.htm", {2026, 12, 26, 19, 10, kNowSecond}, 100},
      {"unix", "-rw-r--r--   1 owner  group   1234 Mar  5 12:34 index.htm", {2026, 3, 5, 12, 34, kNowSecond}, 1234},
      {"unix", "-rw-r--r--   1 owner  group   1234 Mar  5  1996 index.htm", {1996, 3, 5, 18, 40, kNowSecond}, 1234},
      // A file name that is a number, and an owner and a file named like months.
      {"unix", "-rw-r--r--   1 owner  group   1234 Mar  5 12:34 99999", {2026, 3, 5, 12, 34, kNowSecond}, 1234},
      {"unix", "-rw-r--r--   1 jun    staff     77 Mar  5 12:34 Dec", {2026, 3, 5, 12, 34, kNowSecond}, 77},
      {"unix", "-rw-r--r--   1 owner  group     10 Jan 31  2020 a", {2020, 1, 31, 18, 40, kNowSecond}, 10},
      {"unix", "-rw-r--r--   1 owner  group     10 Jan  1  1971 a", {1971, 1, 1, 18, 40, kNowSecond}, 10},
      {"unix", "-rw-r--r--   1 owner  group     10 Jan  1    98 a", {1998, 1, 1, 18, 40, kNowSecond}, 10},
      {"unix", "-rw-r--r--   1 owner  group   3000 Feb 29 09:00 leap.htm", {2024, 2, 29, 9, 0, kNowSecond}, 3000},
      {"unix long-iso", "-rw-r--r-- 1 owner group 512 2024-01-31 23:59 name", {2024, 1, 31, 23, 59, 0}, 512},
      {"netware", "- [RWCEAFMS] admin                       5120 Mar 05 10:22 notes.txt",
       {2026, 3, 5, 10, 22, kNowSecond}, 5120},
      // DOS style (IIS, many Windows servers): combined date, 12-hour time.
      {"dos", "12-31-20  01:15PM       <DIR>          dirname", {2020, 12, 31, 13, 15, 0}, kUntouched},
      {"dos", "03-05-96  12:34AM                 1234 index.htm", {1996, 3, 5, 0, 34, 0}, 1234},
      {"dos", "03-05-96  12:34PM                 1234 index.htm", {1996, 3, 5, 12, 34, 0}, 1234},
      {"dos", "01-31-2024  09:05PM             98765 report 2023.pdf", {2024, 1, 31, 21, 5, 0}, 98765},
      {"dos 24-hour", "07-04-2030  23:01                  12 future.txt", {2030, 7, 4, 23, 1, 0}, 12},
      // Nothing to read: the present time, no size.
      {"banner", "listing of /", {2026, 12, 26, 18, 40, kNowSecond}, kUntouched},
      {"empty", "", {2026, 12, 26, 18, 40, kNowSecond}, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + ": " + c.line);
    TFindData record;
    record.size_high = kUntouched;
    record.size_low = kUntouched;
    EXPECT_EQ(ProcessFileInfo(c.line, &record, kNow), 1);
    const TTime got = TTime::FromTicks(record.last_write_time);
    const TTime want(c.time.year, c.time.month, c.time.day, c.time.hour, c.time.minute, c.time.second);
    EXPECT_EQ(got.Ticks(), want.Ticks()) << got.Year() << "-" << got.Month() << "-" << got.Day() << " "
                                         << got.Hour() << ":" << got.Minute() << ":" << got.Second();
    EXPECT_EQ(record.creation_time, record.last_write_time);
    EXPECT_EQ(record.last_access_time, record.last_write_time);
    EXPECT_EQ(record.size_low, c.size);
    EXPECT_EQ(record.size_high, c.size == kUntouched ? kUntouched : 0u);
  }
}

TEST(FtpListingLine, LongWordsAndOddNumbersNeverBecomeDates) {
  const std::string long_name(200, '9');
  const char* lines[] = {"-rw-r--r-- 1 u g 42 Mar 5 12:34 ", "Mar 0 12:34", "Mar 32 1996 x", "12-31-20 25:61 x",
                         "13:00PM", "99-99-99 x"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    TFindData record;
    const std::string text = std::string(line) + long_name;
    ProcessFileInfo(text.c_str(), &record, kNow);
    const TTime got = TTime::FromTicks(record.last_write_time);
    EXPECT_GE(got.Year(), 1971);
    EXPECT_LE(got.Year(), 2027);
    EXPECT_NE(record.size_low, 999999999u);
  }
}

}  // namespace
