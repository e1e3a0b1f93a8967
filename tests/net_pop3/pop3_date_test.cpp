// The reading of Date header values into the message time.
#include <gtest/gtest.h>

#include "engine/net/pop3.h"

namespace {

// Fields are taken as written and the zone does not shift them: "10:15:00 +0100" stays 10:15. A
// month given by name may stand before or after the day, while in the form with slashes the month
// comes first. Seconds left out are 0.
TEST(Pop3Date, FieldsFromTheWordsOfTheValue) {
  struct Case {
    const char* value;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {"Tue, 3 Mar 1998 10:15:00 +0100", 1998, 3, 3, 10, 15, 0},
      {"1 Jan 97 08:00", 1997, 1, 1, 8, 0, 0},
      {"31 Dec 1997 23:59:59", 1997, 12, 31, 23, 59, 59},
      {"Wed, 21 Oct 2015 07:28:00 GMT", 2015, 10, 21, 7, 28, 0},
      {"Mar 5 2001 09:30", 2001, 3, 5, 9, 30, 0},
      {"Sat, 1 Jan 05 08:00:00 -0500", 2005, 1, 1, 8, 0, 0},  // two digits 00-49: 20xx
      {"1 Jan 00 00:00", 2000, 1, 1, 0, 0, 0},
      {"5 Mar 99 12:00", 1999, 3, 5, 12, 0, 0},  // 50-99: 19xx
      {"12/25/1998 10:00", 1998, 12, 25, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const TTime time = ParseDateHeader(c.value);
    EXPECT_EQ(time.Year(), c.year);
    EXPECT_EQ(time.Month(), c.month);
    EXPECT_EQ(time.Day(), c.day);
    EXPECT_EQ(time.Hour(), c.hour);
    EXPECT_EQ(time.Minute(), c.minute);
    EXPECT_EQ(time.Second(), c.second);
  }
}

TEST(Pop3Date, WhatIsMissingComesFromNow) {
  TTime now;
  now.SetNow();
  // None of these values holds a date, and a weekday alone does not count as one.
  for (const char* value : {"", "no date here at all", "Tue,"}) {
    SCOPED_TRACE(value);
    const TTime time = ParseDateHeader(value);
    EXPECT_EQ(time.Year(), now.Year());
    EXPECT_EQ(time.Month(), now.Month());
    EXPECT_EQ(time.Day(), now.Day());
    // Seconds are the exception: they become 0 and are not taken from the clock.
    EXPECT_EQ(time.Second(), 0);
  }
  // Each field is filled by itself: a time alone keeps its hour and seconds and borrows the year,
  // and "3 Mar" borrows only the year for its date.
  const TTime time_only = ParseDateHeader("10:15:30");
  EXPECT_EQ(time_only.Year(), now.Year());
  EXPECT_EQ(time_only.Hour(), 10);
  EXPECT_EQ(time_only.Second(), 30);
  const TTime no_year = ParseDateHeader("3 Mar");
  EXPECT_EQ(no_year.Year(), now.Year());
  EXPECT_EQ(no_year.Month(), 3);
  EXPECT_EQ(no_year.Day(), 3);
}

}  // namespace
