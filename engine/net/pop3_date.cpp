// The POP3 client's reading of a Date header.
#include <brontel/ttime.h>

#include <cstring>

#include "engine/net/pop3.h"
#include "engine/store/text/strings.h"

namespace {

// Words this long or longer are no part of a date; they keep their number.
constexpr int32_t kWordRoom = 80;
constexpr int32_t kNone = 0;

struct DateParts {
  int32_t year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
  int32_t month_word = kNone, day_word = kNone;  // word numbers, from 1
};

// Calls visit(number, word) for each blank-separated word short enough.
template <typename Visit>
void ForEachWord(const char* text, Visit visit) {
  int32_t position = -1, start = 0, length = 0;
  for (int32_t number = 1; NextWord(text, &start, &position, &length); ++number) {
    if (length >= kWordRoom) continue;
    char word[kWordRoom];
    std::memcpy(word, text + start, static_cast<std::size_t>(length));
    word[length] = '\0';
    visit(number, word);
  }
}

// Pass 1: times, combined dates and month names; a later word overrides.
void FindTimeAndMonth(const char* text, DateParts* parts) {
  ForEachWord(text, [parts](int32_t number, const char* word) {
    int32_t a, b, c;
    if (ParseTime(word, &a, &b, &c)) {
      parts->hour = a, parts->minute = b, parts->second = c;
    } else if (ParseDate(word, &a, &b, &c)) {
      parts->month = a, parts->day = b, parts->year = c;
      parts->month_word = parts->day_word = number;
    } else if (ParseMonthName(word, &a)) {
      parts->month = a;
      parts->month_word = number;
    }
  });
}

// A year word's value: four digits 1901-2099 as they stand, two digits as
// RFC 5322 reads them (00-49 are 20xx, 50-99 19xx); -1 for anything else.
int32_t YearOf(const char* word, int32_t value) {
  if (value >= 1901 && value <= 2099) return value;
  if (std::strlen(word) <= 2) return value < 50 ? 2000 + value : 1900 + value;
  return -1;
}

// Pass 2: the day and the year, plain numbers next to the month (the year
// also right after the day).
void FindDayAndYear(const char* text, DateParts* parts) {
  ForEachWord(text, [parts](int32_t number, const char* word) {
    int32_t value;
    if (parts->month_word == kNone || !ParseNumber(word, &value)) return;
    const bool by_month = number == parts->month_word - 1 || number == parts->month_word + 1;
    if (parts->day_word == kNone && by_month && value >= 1 && value <= 31) {
      parts->day = value;
      parts->day_word = number;
      return;
    }
    const bool after_month_or_day = number == parts->month_word + 1 || number == parts->day_word + 1;
    if (parts->day_word != kNone && after_month_or_day) {
      const int32_t year = YearOf(word, value);
      if (year > 0) parts->year = year;
    }
  });
}

uint16_t PartOr(int32_t part, uint16_t otherwise) { return part >= 0 ? static_cast<uint16_t>(part) : otherwise; }

}  // namespace

TTime ParseDateHeader(const char* value) {
  DateParts parts;
  if (value != nullptr) {
    FindTimeAndMonth(value, &parts);
    FindDayAndYear(value, &parts);
  }
  TTime now;
  now.SetNow();
  return TTime(PartOr(parts.year, now.Year()), PartOr(parts.month, now.Month()), PartOr(parts.day, now.Day()),
               PartOr(parts.hour, now.Hour()), PartOr(parts.minute, now.Minute()), PartOr(parts.second, 0));
}
