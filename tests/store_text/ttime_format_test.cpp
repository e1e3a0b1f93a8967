/*
 * Checks how TTime::Format turns a time and a set of flags into text within a limited buffer. A
 * helper formats into the front of a larger, marked area, so that writing past the given size is
 * noticed, and returns the text for comparison. The tests then vary the flags, the time zone and
 * the buffer size. Expected texts with a zone name or universal time depend on the zone set at the
 * top of the test or block.
 */
#include <brontel/ttime.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/store_text/zone_guard.h"

namespace {

constexpr std::size_t kBufferSize = 64;

// Formats into a buffer of `size` bytes inside a larger guard-filled area
// and fails the test when a byte beyond `size` changed.
std::string FormatChecked(const TTime& t, uint32_t flags, std::size_t size = 40) {
  char area[kBufferSize];
  // The marker makes a stray write visible, since the output does not contain '#'.
  std::memset(area, '#', sizeof area);
  t.Format(area, size, flags);
  for (std::size_t i = size; i < sizeof area; ++i) {
    EXPECT_EQ(area[i], '#') << "byte " << i << " written with size " << size;
  }
  // With no room even for a terminator the buffer must stay as it was, so a marker text stands for
  // the result.
  if (size == 0) return "<nothing>";
  // The search is limited to the given size, so a missing terminator is reported instead of being
  // read past.
  const void* end = std::memchr(area, '\0', size);
  EXPECT_NE(end, nullptr) << "no terminator within " << size;
  return end != nullptr ? std::string(area) : std::string(area, size);
}

struct FormatCase {
  uint16_t year, month, day, hour, minute, second;
  uint32_t flags;
  const char* expected;
};

TEST(TTimeFormat, FlagsAndExamples) {
  ZoneGuard zone("EST5EDT");
  // Numeric dates print the year modulo 100 without padding, so 2005 reads 5 and 2000 reads 0.
  // Adding 0x100 to 0xA turns "9:03 AM EST" into "2:03 PM GMT". The shift carries into the date:
  // 21:03 on the 15th plus five hours is 2:03 on the 16th.
  const FormatCase cases[] = {
      {2026, 12, 15, 9, 3, 7, 0x13, "12/15/26 9:03 AM"},
      {2026, 12, 15, 9, 3, 7, 0x415, "Tue, 15 Dec 2026"},
      {2026, 12, 15, 9, 3, 7, 0xC15, "Tue, Dec 15 2026"},
      {2026, 12, 15, 9, 3, 7, 0x222, "9:03:07"},
      {2026, 12, 15, 9, 3, 7, 0x1001, "12-15"},
      {2026, 12, 15, 9, 3, 7, 0x1811, "15-12-26"},
      {2026, 12, 15, 9, 3, 7, 0x801, "15/12"},
      {2026, 12, 15, 9, 3, 7, 0x401, "15 Dec"},
      {2026, 12, 15, 9, 3, 7, 0x4, "Tue"},
      {2026, 12, 15, 9, 3, 7, 0x6, "Tue, 9:03 AM"},
      {2026, 12, 15, 9, 3, 7, 0x2022, "9.03.07 AM"},
      {2026, 12, 15, 9, 3, 7, 0x2222, "9.03.07"},
      {2026, 12, 15, 9, 3, 7, 0x0, ""},
      {2026, 12, 15, 9, 3, 7, 0x13 | 0x400, "15 Dec 2026 9:03 AM"},
      {2005, 3, 4, 17, 45, 0, 0x13, "3/4/5 5:45 PM"},
      {2000, 1, 1, 0, 0, 0, 0x11, "1/1/0"},
      {2026, 12, 17, 21, 0, 9, 0x37, "Thr, 12/17/26 9:00:09 PM"},
      {2026, 12, 13, 23, 59, 59, 0x206, "Sun, 23:59"},
      // Hours 0 and 12 read 12 on the 12-hour clock.
      {2026, 12, 15, 0, 30, 0, 0x13, "12/15/26 12:30 AM"},
      {2026, 12, 15, 12, 30, 0, 0x13, "12/15/26 12:30 PM"},
      {2026, 12, 15, 0, 5, 0, 0x2, "12:05 AM"},
      {2026, 12, 15, 13, 0, 0, 0x2, "1:00 PM"},
      {2026, 12, 15, 11, 59, 0, 0x2, "11:59 AM"},
      {2026, 12, 15, 0, 5, 0, 0x202, "0:05"},
      {2026, 12, 15, 12, 5, 0, 0x202, "12:05"},
      // The zone: its standard name, or the universal time and " GMT".
      {2026, 12, 15, 9, 3, 7, 0xA, "9:03 AM EST"},
      {2026, 12, 15, 9, 3, 7, 0x10A, "2:03 PM GMT"},
      {2026, 12, 15, 21, 3, 7, 0x313, "12/16/26 2:03"},
      {2026, 12, 15, 21, 3, 7, 0x31B, "12/16/26 2:03 GMT"},
      // Daylight saving never counts: July is shifted by the standard bias too.
      {2026, 7, 1, 9, 3, 7, 0x10A, "2:03 PM GMT"},
      {2026, 7, 1, 9, 3, 7, 0xA, "9:03 AM EST"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags << " -> " << c.expected);
    EXPECT_EQ(FormatChecked(TTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.flags), c.expected);
  }
}

TEST(TTimeFormat, ZonesEastOfGreenwichAndHalfHours) {
  // Ten minutes into the year, a zone ahead of universal time falls back across day, month and
  // year at once.
  const TTime t(2026, 1, 1, 0, 10, 0);
  {
    // In this notation a minus sign means east: CET is one hour ahead, so 0:10 becomes 23:10 on
    // the day before.
    ZoneGuard zone("CET-1CEST");
    EXPECT_EQ(FormatChecked(t, 0x113 | 0x8), "12/31/25 11:10 PM GMT");
    EXPECT_EQ(FormatChecked(t, 0x0A), "12:10 AM CET");
  }
  {
    // Half an hour must count as well: 0:10 less 5:30 is 18:40.
    ZoneGuard zone("IST-5:30");
    EXPECT_EQ(FormatChecked(t, 0x313), "12/31/25 18:40");
  }
  {
    // Here the zone's own name is printed; " GMT" appears only when the flags ask for universal
    // time.
    ZoneGuard zone("UTC0");
    EXPECT_EQ(FormatChecked(t, 0x20A), "0:10 UTC");
  }
}

struct RoomCase {
  // The size includes the terminator: 16 characters need 17 bytes.
  std::size_t size;
  uint32_t flags;
  const char* expected;
};

// Pieces are tried one by one, and one that does not fit is skipped whole while later ones may
// still go in. With 5 bytes "12/15" needs 6 and is dropped, yet "/26" and the blank follow.
TEST(TTimeFormat, PiecesThatDoNotFitAreLeftOut) {
  // The name has 12 letters, so "9:03 AM " plus the name needs 8 + 12 + 1 = 21 bytes.
  ZoneGuard zone("<LONGZONENAME>5");
  const TTime t(2026, 12, 15, 9, 3, 7);
  const RoomCase cases[] = {
      {17, 0x13, "12/15/26 9:03 AM"},
      {16, 0x13, "12/15/26 9:03"},
      {9, 0x13, "12/15/26"},
      {8, 0x13, "12/15 "},
      {6, 0x13, "12/15"},
      {5, 0x13, "/26 "},
      {2, 0x13, " "},
      {1, 0x13, ""},
      {5, 0x404, ""},
      {12, 0x405, "Tue, 15 Dec"},
      {11, 0x405, "Tue, "},
      {5, 0x405, ", "},
      {7, 0x401, "15 Dec"},
      {6, 0x401, ""},
      {17, 0x415, "Tue, 15 Dec 2026"},
      {16, 0x415, "Tue, 15 Dec"},
      {22, 0xA, "9:03 AM LONGZONENAME"},
      {21, 0xA, "9:03 AM LONGZONENAME"},
      {20, 0xA, "9:03 AM"},
      {12, 0x10A, "2:03 PM GMT"},
      {11, 0x10A, "2:03 PM"},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " flags " << std::hex << c.flags);
    EXPECT_EQ(FormatChecked(t, c.flags, c.size), c.expected);
  }
}

TEST(TTimeFormat, EverySizeStaysInsideTheBuffer) {
  ZoneGuard zone("EST5EDT");
  // Five-digit years and two-digit hours lengthen the output; 30827 is the last year the
  // constructor accepts.
  const TTime times[] = {TTime(2026, 12, 15, 9, 3, 7), TTime(10000, 12, 25, 12, 0, 0), TTime(30827, 12, 31, 23, 59, 59)};
  const uint32_t flag_sets[] = {0x13, 0x3F, 0x415, 0xC1F, 0x313F, 0x17F, 0x7FF};
  for (const TTime& t : times) {
    for (uint32_t flags : flag_sets) {
      // Sizes stop at 40, which leaves at least 24 marked bytes behind the buffer in the 64-byte
      // area.
      for (std::size_t size = 0; size <= 40; ++size) {
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << flags << std::dec << " size " << size);
        const std::string text = FormatChecked(t, flags, size);
        // Size 0 is left out because the helper then returns its marker text, which is longer than
        // 0.
        if (size > 0) {
          EXPECT_LT(text.size(), size);
        }
      }
    }
  }
}

TEST(TTimeFormat, AFiveDigitYearIsLeftOutRatherThanCut) {
  const TTime t(10000, 12, 25, 12, 0, 0);
  // The text has 12 characters and needs 13 bytes. One byte less drops the year together with its
  // blank, not just the last digit.
  EXPECT_EQ(FormatChecked(t, 0x411, 13), "25 Dec 10000");
  EXPECT_EQ(FormatChecked(t, 0x411, 12), "25 Dec");
  EXPECT_EQ(FormatChecked(t, 0x411, 0), "<nothing>");
}

}  // namespace
