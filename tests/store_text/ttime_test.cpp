/*
 * Tests TTime, a count of 100-nanosecond ticks since the start of 1601 held in two 32-bit halves,
 * and its conversions. Calendar fields go in through the constructor or setters and are checked
 * against tick counts, which also serve as durations in additions and subtractions. Other tests
 * convert to and from signed 32-bit seconds since 1970 and fractional day counts, including
 * rounding and limits. The last one reads the clock and needs a fixed zone.
 */
#include <brontel/ttime.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "tests/store_text/zone_guard.h"

namespace {

// Ticks from 1601 to 1970: 11644473600 seconds times 10000000.
constexpr uint64_t kEpoch1970 = 116444736000000000ULL;

struct FieldCase {
  uint16_t year, month, day, hour, minute, second;
  // Counts from 0 for Sunday, as the case of 31 December 2000 shows.
  uint16_t day_of_week;
};

TEST(TTimeFields, ConstructorRoundTripsThroughFields) {
  // The first and last rows sit on the limits of the range, 1601 and 30827. 2000 has a 29
  // February, while 1900 and 2100 do not.
  const FieldCase cases[] = {
      {1601, 1, 1, 0, 0, 0, 1},   {1970, 1, 1, 0, 0, 0, 4},     {2000, 2, 29, 23, 59, 59, 2},
      {2026, 12, 15, 9, 3, 7, 2}, {1900, 2, 28, 12, 0, 0, 3},   {2100, 3, 1, 0, 0, 0, 1},
      {2000, 12, 31, 1, 2, 3, 0}, {30827, 12, 31, 23, 59, 59, 5}, {2024, 2, 29, 6, 30, 0, 4},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    const TTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(t.Year(), c.year);
    EXPECT_EQ(t.Month(), c.month);
    EXPECT_EQ(t.Day(), c.day);
    EXPECT_EQ(t.Hour(), c.hour);
    EXPECT_EQ(t.Minute(), c.minute);
    EXPECT_EQ(t.Second(), c.second);
    EXPECT_EQ(t.Millisecond(), 0);
    EXPECT_EQ(t.DayOfWeek(), c.day_of_week);
  }
}

TEST(TTimeFields, KnownTickCounts) {
  EXPECT_EQ(TTime(1601, 1, 1, 0, 0, 0).Ticks(), 0u);
  EXPECT_EQ(TTime(1970, 1, 1, 0, 0, 0).Ticks(), kEpoch1970);
  // 2026-12-15 09:03:07 is 1797325387 seconds after 1970.
  EXPECT_EQ(TTime(2026, 12, 15, 9, 3, 7).Ticks(), kEpoch1970 + 1797325387ULL * 10000000);
}

TEST(TTimeFields, EveryDayOfFourHundredYearsRoundTrips) {
  // Walk day by day across a full Gregorian cycle, checking that the
  // fields advance exactly as a calendar does.
  TTime day(1999, 12, 31, 12, 0, 0);
  // A difference is held in the same type as a date; read as a date, this value would be 2 January
  // 1601.
  const TTime one_day = TTime::FromTicks(86400ULL * 10000000);
  // These counters are kept independently of TTime. They start on a Friday, 31 December 1999, so
  // the first step must give Saturday, 1 January 2000.
  uint16_t year = 1999, month = 12, date = 31, weekday = 5;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 400 years of 365 days plus 97 leap days make 146097.
  for (int i = 0; i < 146097; ++i) {
    day += one_day;
    weekday = (weekday + 1) % 7;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Uses the month before the date is advanced, since its length decides whether the next day
    // opens a new month.
    const int in_month = month == 2 && leap ? 29 : kDays[month - 1];
    if (++date > in_month) {
      date = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
    ASSERT_EQ(day.Year(), year) << i;
    ASSERT_EQ(day.Month(), month) << i;
    ASSERT_EQ(day.Day(), date) << i;
    ASSERT_EQ(day.DayOfWeek(), weekday) << i;
    // Checks the way back as well: the counted fields must build the very tick count reached by
    // adding days.
    ASSERT_EQ(TTime(year, month, date, 12, 0, 0).Ticks(), day.Ticks()) << i;
  }
}

TEST(TTimeFields, InvalidFieldsGiveZeroFromTheConstructor) {
  // The rows lie just outside a limit, such as 29 February in a common year, hour 24, or the years
  // 1600 and 30828. The resulting 0 is also the value of 1 January 1601, so it does not by itself
  // prove an error.
  const FieldCase cases[] = {
      {2026, 13, 1, 0, 0, 0, 0}, {2026, 0, 1, 0, 0, 0, 0},   {2026, 2, 30, 0, 0, 0, 0},
      {2025, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},  {2026, 4, 31, 0, 0, 0, 0},
      {2026, 1, 0, 0, 0, 0, 0},  {2026, 1, 1, 24, 0, 0, 0},  {2026, 1, 1, 0, 60, 0, 0},
      {2026, 1, 1, 0, 0, 60, 0}, {1600, 12, 31, 0, 0, 0, 0}, {30828, 1, 1, 0, 0, 0, 0},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":"
                                    << c.minute << ":" << c.second);
    EXPECT_EQ(TTime(c.year, c.month, c.day, c.hour, c.minute, c.second).Ticks(), 0u);
  }
}

TEST(TTimeFields, SettersReplaceOneFieldOrLeaveTheValue) {
  TTime t(2024, 1, 31, 10, 20, 30);
  EXPECT_TRUE(t.SetYear(2025));
  EXPECT_EQ(t.Ticks(), TTime(2025, 1, 31, 10, 20, 30).Ticks());
  // A setter checks the complete date, not just its own field, and changes nothing if that date
  // does not exist. The order of calls therefore matters: the day must drop to 28 before the month
  // can become February.
  EXPECT_FALSE(t.SetMonth(2));  // 31 February
  EXPECT_EQ(t.Ticks(), TTime(2025, 1, 31, 10, 20, 30).Ticks());
  EXPECT_FALSE(t.SetMonth(13));
  EXPECT_TRUE(t.SetDay(28));
  EXPECT_TRUE(t.SetMonth(2));
  EXPECT_TRUE(t.SetHour(23));
  EXPECT_TRUE(t.SetMinute(59));
  EXPECT_TRUE(t.SetSecond(58));
  EXPECT_TRUE(t.SetMillisecond(999));
  // A millisecond is 10000 ticks.
  EXPECT_EQ(t.Ticks(), TTime(2025, 2, 28, 23, 59, 58).Ticks() + 999 * 10000);
  EXPECT_EQ(t.Millisecond(), 999);
  EXPECT_FALSE(t.SetMillisecond(1000));
  EXPECT_FALSE(t.SetHour(24));
  EXPECT_FALSE(t.SetDay(0));
  EXPECT_EQ(t.Millisecond(), 999);
}

TEST(TTimeFields, SettersKeepWholeMillisecondsOnly) {
  // 12345678 ticks are 1 second, 234 milliseconds and 5678 ticks. Setting the minute rebuilds the
  // value from its fields, and the last 5678 ticks are lost.
  TTime t = TTime::FromTicks(TTime(2026, 3, 1, 0, 0, 0).Ticks() + 12345678);  // 1.2345678 s
  EXPECT_TRUE(t.SetMinute(5));
  EXPECT_EQ(t.Ticks(), TTime(2026, 3, 1, 0, 5, 1).Ticks() + 234 * 10000);
}

TEST(TTimeArithmetic, CarryAndBorrowBetweenHalves) {
  struct Case {
    uint64_t a, b, sum, difference;
  };
  // The rows force a carry or borrow across bit 32: taking 2 from (5 << 32) + 1 leaves 4 in the
  // high half and 0xFFFFFFFF in the low one. 0 - 1 wraps round to the largest 64-bit value.
  const Case cases[] = {
      {10, 2, 12, 8},
      {(5ULL << 32) | 1, 2, (5ULL << 32) | 3, (4ULL << 32) | 0xFFFFFFFFu},
      {0xFFFFFFF0u, 0x20, 0x100000010ULL, 0xFFFFFFD0u},
      {(7ULL << 32) | 0x80000000u, (1ULL << 32) | 0x80000000u, 9ULL << 32, 6ULL << 32},
      {0, 1, 1, 0xFFFFFFFFFFFFFFFFULL},
  };
  for (const Case& c : cases) {
    const TTime a = TTime::FromTicks(c.a);
    const TTime b = TTime::FromTicks(c.b);
    EXPECT_EQ((a + b).Ticks(), c.sum);
    EXPECT_EQ((a - b).Ticks(), c.difference);
    TTime x = a;
    x += b;
    EXPECT_EQ(x.Ticks(), c.sum);
    x = a;
    x -= b;
    EXPECT_EQ(x.Ticks(), c.difference);
  }
  const TTime ten = TTime::FromTicks(10);
  // The counterpart to the borrow cases: 10 - 2 needs none, so the high half must stay 0.
  EXPECT_EQ((ten - TTime::FromTicks(2)).high, 0u);
}

TEST(TTimeArithmetic, CompareFileTime) {
  const TTime early = TTime::FromTicks(0x100000000ULL);
  const TTime late = TTime::FromTicks(0x100000001ULL);
  EXPECT_EQ(CompareFileTime(early, late), -1);
  EXPECT_EQ(CompareFileTime(late, early), 1);
  EXPECT_EQ(CompareFileTime(late, late), 0);
  EXPECT_EQ(CompareFileTime(TTime::FromTicks(0xFFFFFFFFu), early), -1);  // high half decides
}

TEST(TTimeConversions, SecondsAndTicks) {
  EXPECT_EQ(TimeToFileTime(0).Ticks(), 116444736000000000ULL);
  EXPECT_EQ(FileTimeToTime(TTime::FromTicks(116444736000000000ULL)), 0);
  const int32_t seconds[] = {0, 1, -1, 86399, 1797325387, INT32_MAX, INT32_MIN, 1234567890, -1234567890};
  for (int32_t s : seconds) {
    SCOPED_TRACE(s);
    // The sum is formed in 64 bits because the offset alone exceeds 32 bits; it also makes
    // negative seconds positive before the multiplication.
    EXPECT_EQ(TimeToFileTime(s).Ticks(), static_cast<uint64_t>(int64_t{s} + 11644473600LL) * 10000000);
    EXPECT_EQ(FileTimeToTime(TimeToFileTime(s)), s);
    // A part of a second is cut toward zero.
    const uint64_t ticks = TimeToFileTime(s).Ticks();
    // One tick short of the next second must still give s. Below 1970 the same holds in the other
    // direction, and 0 goes through both branches.
    if (s >= 0) {
      EXPECT_EQ(FileTimeToTime(TTime::FromTicks(ticks + 9999999)), s);
    }
    if (s <= 0) {
      EXPECT_EQ(FileTimeToTime(TTime::FromTicks(ticks - 9999999)), s);
    }
  }
  EXPECT_EQ(TimeToFileTime(1797325387).Ticks(), TTime(2026, 12, 15, 9, 3, 7).Ticks());
}

TEST(TTimeConversions, SecondsOutsideTheSignedRangeSaturate) {
  // 2100 and 1700 lie beyond what 32-bit seconds can hold, so the result stops at the nearest
  // limit instead of wrapping.
  EXPECT_EQ(FileTimeToTime(TTime(2100, 1, 1, 0, 0, 0)), INT32_MAX);
  EXPECT_EQ(FileTimeToTime(TTime(1700, 1, 1, 0, 0, 0)), INT32_MIN);
  EXPECT_EQ(FileTimeToTime(TTime::FromTicks(~0ULL)), INT32_MAX);
  EXPECT_EQ(FileTimeToTime(TTime::FromTicks(0)), INT32_MIN);
}

TEST(TTimeConversions, SecondsAndDayCounts) {
  // Day counts start at 30 December 1899, which puts 1970 at day 25569; half a day more is 43200
  // seconds.
  EXPECT_DOUBLE_EQ(TimeToOleDate(0), 25569.0);
  EXPECT_EQ(OleDateToTime(25569.5), 43200);
  EXPECT_EQ(OleDateToTime(25569.0), 0);
  EXPECT_DOUBLE_EQ(TimeToOleDate(-86400), 25568.0);
  EXPECT_DOUBLE_EQ(TimeToOleDate(INT32_MIN), (2209161600.0 - 2147483648.0) / 86400);
  EXPECT_EQ(OleDateToTime(0.0), INT32_MIN);  // 1899-12-30 lies before the 32-bit range
  EXPECT_EQ(OleDateToTime(25568.75), -21600);   // cut toward zero
  EXPECT_EQ(OleDateToTime(25569.0 + 1.5 / 86400), 1);
  EXPECT_EQ(OleDateToTime(25569.0 - 1.5 / 86400), -1);
  // Products far beyond the integer range must be limited before the cast, since converting such a
  // double to an integer is undefined.
  EXPECT_EQ(OleDateToTime(1e12), INT32_MAX);
  EXPECT_EQ(OleDateToTime(-1e12), INT32_MIN);
}

TEST(TTimeConversions, DayCountsConvertBackToTheirSeconds) {
  // The plain product of a day count and 86400 may fall a hair short of the
  // whole second it stands for; the conversion must still give that second.
  for (int64_t s = -200000000; s <= 2000000000; s += 999983) {
    const int32_t seconds = static_cast<int32_t>(s);
    ASSERT_EQ(OleDateToTime(TimeToOleDate(seconds)), seconds) << seconds;
  }
  // A dense run of neighbouring seconds catches a result that is one second short, which the wide
  // steps could miss.
  for (int32_t seconds = 1797325000; seconds < 1797326000; ++seconds) {
    ASSERT_EQ(OleDateToTime(TimeToOleDate(seconds)), seconds) << seconds;
  }
}

TEST(TTimeNow, LocalAndUniversalDifferByTheZoneOffset) {
  ZoneGuard zone("EST5");  // a fixed offset: no daylight change during the test
  TTime local, universal;
  universal.SetNowUTC();
  local.SetNow();
  // The unsigned difference is read as signed, so a local time ahead of universal time would show
  // as negative and fail the lower bound.
  const int64_t difference = static_cast<int64_t>(universal.Ticks() - local.Ticks());
  const int64_t five_hours = 5LL * 3600 * 10000000;
  EXPECT_GE(difference, five_hours - 600LL * 10000000);  // generous: clock steps, slow machines
  EXPECT_LE(difference, five_hours + 600LL * 10000000);
  EXPECT_EQ(local.Ticks() % 10000, 0u);  // whole milliseconds
  EXPECT_EQ(universal.Ticks() % 10000, 0u);
  const int64_t unix_now = static_cast<int64_t>(std::time(nullptr));
  // Comparing with the C library's clock shows that the universal reading is right in itself, not
  // merely five hours from the local one.
  EXPECT_LE(std::abs(FileTimeToTime(universal) - unix_now), 600);
}

}  // namespace
