/*
 * Table-driven checks of the parsers for dates, times, numbers and month names, and of the
 * scanners that step through words. The parsers return a success flag and write through pointers,
 * so the output variables are first set to a marker that must survive a failed parse. The word
 * scanners keep their place in a position variable owned by the caller, which a helper feeds back
 * until the text is used up.
 */
#include <brontel/ttime.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/store/text/strings.h"

namespace {

// No case expects this value, so finding it afterwards proves that nothing was written.
constexpr int32_t kUntouched = -7;
constexpr int32_t kThisYear = -1;  // stands for the current local year

// The parser fills in the current year when the text has none, so the expected year must come from
// the clock at run time.
int32_t CurrentYear() {
  TTime now;
  now.SetNow();
  return now.Year();
}

struct DateCase {
  const char* text;
  bool ok;
  // Results are listed month first, whatever the order in the text.
  int32_t month, day, year;
};

// Two numbers are read as month and day, and swapped only if the first is above 12 and the second
// is not: 25-12 becomes month 12, day 25. Years 0 to 68 are moved to 2000 and later, 69 to 99 to
// 1900 and later, and 100 stays as written.
TEST(ParseDate, FormsSwapsAndYears) {
  const DateCase cases[] = {
      {"12-15-98", true, 12, 15, 1998},
      {"15-Dec-1998", true, 12, 15, 1998},
      {"Dec-15-98", true, 12, 15, 1998},
      {"dec-15-1998", true, 12, 15, 1998},
      {"15-DEC-98", true, 12, 15, 1998},
      {"25-12-1998", true, 12, 25, 1998},
      {"25-13-1998", true, 25, 13, 1998},  // no swap when the day is above 12 too
      {"13/12/2026", true, 12, 13, 2026},
      {"12/15/1998", true, 12, 15, 1998},
      {"1/2/3", true, 1, 2, 2003},
      {" 3-4-2026 trailing", true, 3, 4, 2026},
      {"3- 4-2026", true, 3, 4, 2026},  // a number skips white space first
      {"12-15-05", true, 12, 15, 2005},  // two-digit years after 2000
      {"12-15-68", true, 12, 15, 2068},
      {"12-15-69", true, 12, 15, 1969},
      {"12-15-0", true, 12, 15, 2000},
      {"12-15-100", true, 12, 15, 100},
      {"6/7", true, 6, 7, kThisYear},
      {"6-7", true, 6, 7, kThisYear},
      {"7-Jun", true, 6, 7, kThisYear},
      {"Jun-7", true, 6, 7, kThisYear},
      {"7/Jun", true, 6, 7, kThisYear},
      {"Jun/7", true, 6, 7, kThisYear},
      {"25/6", true, 6, 25, kThisYear},
      {"15/Dec/98", false, 0, 0, 0},  // no month names in three-part "/" dates
      {"Jun", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"12.15.98", false, 0, 0, 0},
      {"Xyz-15-98", false, 0, 0, 0},
      {"December-15-98", false, 0, 0, 0},  // "%3s" reads "Dec" and then needs "-"
      {"12 -15-98", false, 0, 0, 0},       // a separator does not skip white space
      {"-", false, 0, 0, 0},
      {"12-", false, 0, 0, 0},
      {"//", false, 0, 0, 0},
      {"-5/6", false, 0, 0, 0},  // a "-" chooses the "-" forms even when "/" would read
  };
  const int32_t this_year = CurrentYear();
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Set again for each case, so that the values of an earlier success cannot pass for untouched
    // ones.
    int32_t month = kUntouched, day = kUntouched, year = kUntouched;
    ASSERT_EQ(ParseDate(c.text, &month, &day, &year), c.ok);
    if (c.ok) {
      EXPECT_EQ(month, c.month);
      EXPECT_EQ(day, c.day);
      EXPECT_EQ(year, c.year == kThisYear ? this_year : c.year);
    } else {
      EXPECT_EQ(month, kUntouched);
      EXPECT_EQ(day, kUntouched);
      EXPECT_EQ(year, kUntouched);
    }
  }
}

struct TimeCase {
  const char* text;
  bool ok;
  int32_t hour, minute, second;
};

// With one colon the second is 0. A second colon demands a third number, so "9:05:" fails as a
// whole instead of falling back to 9:05. Text after a complete time is ignored, and the values are
// not checked against a range: "-1:-2" yields -1 and -2.
TEST(ParseTime, OneOrTwoColons) {
  const TimeCase cases[] = {
      {"9:05", true, 9, 5, 0},        {"9:05:07", true, 9, 5, 7},   {"23:59:59", true, 23, 59, 59},
      {" 9: 05", true, 9, 5, 0},      {"09:03AM", true, 9, 3, 0},   {"1:2:3:4", true, 1, 2, 3},
      {"905", false, 0, 0, 0},        {"", false, 0, 0, 0},         {"9:", false, 0, 0, 0},
      {":05", false, 0, 0, 0},        {"9:05:", false, 0, 0, 0},    {"9:05 :07", false, 0, 0, 0},
      {"a:b", false, 0, 0, 0},        {"-1:-2", true, -1, -2, 0},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t hour = kUntouched, minute = kUntouched, second = kUntouched;
    ASSERT_EQ(ParseTime(c.text, &hour, &minute, &second), c.ok);
    EXPECT_EQ(hour, c.ok ? c.hour : kUntouched);
    EXPECT_EQ(minute, c.ok ? c.minute : kUntouched);
    EXPECT_EQ(second, c.ok ? c.second : kUntouched);
  }
}

// An empty text counts as 0, but a sign, a blank or a trailing letter is refused. 2147483647 is
// the largest int32_t; one more fails instead of wrapping round.
TEST(ParseNumbers, DigitsOnly) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},   {"12", true, 12}, {"007", true, 7}, {"", true, 0}, {"2147483647", true, 2147483647},
      {"12a", false, 0}, {"-1", false, 0}, {" 1", false, 0}, {"+1", false, 0}, {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = kUntouched;
    EXPECT_EQ(ParseNumber(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : kUntouched) << c.text;
  }
}

// Exactly three letters in either case are accepted, and months count from 1. "June" and "Jan "
// fail because the whole text must be the name.
TEST(ParseNumbers, MonthNames) {
  const char* names[] = {"Jan", "feb", "MAR", "aPr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int32_t i = 0; i < 12; ++i) {
    int32_t month = kUntouched;
    EXPECT_TRUE(ParseMonthName(names[i], &month)) << names[i];
    EXPECT_EQ(month, i + 1);
  }
  for (const char* bad : {"June", "Ju", "", "Thr", "Jan "}) {
    int32_t month = kUntouched;
    EXPECT_FALSE(ParseMonthName(bad, &month)) << bad;
    EXPECT_EQ(month, kUntouched);
  }
}

// Every word NextWord or NextDelimitedWord returns, as "start:length:word".
std::string Words(const char* text, char delimiter) {
  std::string out;
  // A scan begins at -1, one place before the text; 0 would mean that the character at 0 has
  // already been passed.
  int32_t position = -1, start = kUntouched, length = kUntouched;
  while (delimiter == ' ' ? NextWord(text, &start, &position, &length)
                          : NextDelimitedWord(text, delimiter, &start, &position, &length)) {
    out += std::to_string(start) + ":" + std::to_string(length) + ":" + std::string(text + start, length) + " ";
    // After a hit the position rests on the delimiter or terminator behind the word, which is
    // where the next call resumes.
    EXPECT_EQ(position, start + length);
  }
  return out;
}

TEST(NextWord, WordsBetweenBlanks) {
  struct Case {
    const char* text;
    char delimiter;
    // Runs of delimiters never produce empty words: "a,b,,c," gives a, b and c. Any delimiter
    // other than a blank leaves blanks inside the words, as in "a b".
    const char* words;
  };
  const Case cases[] = {
      {"  ab  cd  ", ' ', "2:2:ab 6:2:cd "},
      {"ab", ' ', "0:2:ab "},
      {"a b\tc", ' ', "0:1:a 2:3:b\tc "},  // a tab is not a blank
      {"", ' ', ""},
      {"    ", ' ', ""},
      {"-rw-r--r--   1 owner  group  1024 Dec 15 09:03 index.htm", ' ',
       "0:10:-rw-r--r-- 13:1:1 15:5:owner 22:5:group 29:4:1024 34:3:Dec 38:2:15 41:5:09:03 47:9:index.htm "},
      {"a,b,,c,", ',', "0:1:a 2:1:b 5:1:c "},
      {",,", ',', ""},
      {"a b,c", ',', "0:3:a b 4:1:c "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words(c.text, c.delimiter), c.words) << "[" << c.text << "]";
  }
}

TEST(NextWord, PositionOutsideTheTextEndsTheScan) {
  const char text[] = "ab cd";
  int32_t start = kUntouched, length = kUntouched;
  // The text has 5 characters, so 5 is its terminator and the larger values lie beyond it. Of the
  // negative values, -2 is refused although -1 is the normal start.
  for (int32_t position : {5, 6, 100, -2}) {
    // The scanner gets a copy because it takes the position by pointer, and the copy shows whether
    // a failed call moved it.
    int32_t p = position;
    EXPECT_FALSE(NextWord(text, &start, &p, &length)) << position;
    EXPECT_EQ(p, position);
  }
  EXPECT_EQ(start, kUntouched);
  EXPECT_EQ(length, kUntouched);
}

}  // namespace
