#include "engine/net/ftp_listing.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/text/calendar.h"
#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

// Words this long or longer are never a date, a time or a size.
constexpr std::size_t kLongWord = 80;
constexpr int32_t kFirstYear = 1971;
constexpr int32_t kLastYear = 9999;
// How far back a date without a year may go (two leap years apart at most).
constexpr int kYearsBackForNoYear = 8;

// The blank-separated words of a line, numbered from 0 here; skipped words
// keep their place (as empty texts) so that "right before" stays right.
std::vector<std::string> SplitWords(const char* line) {
  std::vector<std::string> words;
  int32_t start = 0, position = -1, length = 0;
  while (NextWord(line, &start, &position, &length)) {
    words.emplace_back(static_cast<std::size_t>(length) < kLongWord ? std::string(line + start, length) : "");
  }
  return words;
}

std::optional<int32_t> NumberAt(const std::vector<std::string>& words, std::size_t index) {
  int32_t value;
  if (index >= words.size() || words[index].empty() || !ParseNumber(words[index].c_str(), &value)) return {};
  return value;
}

std::optional<int32_t> DayAt(const std::vector<std::string>& words, std::size_t index) {
  const auto value = NumberAt(words, index);
  if (value && *value >= 1 && *value <= 31) return value;
  return {};
}

// A year word: 1971 to 9999, or 71 to 98 for 1971 to 1998.
std::optional<int32_t> YearAt(const std::vector<std::string>& words, std::size_t index) {
  const auto value = NumberAt(words, index);
  if (!value) return {};
  if (*value >= kFirstYear && *value <= kLastYear) return value;
  if (*value >= 71 && *value <= 98) return 1900 + *value;
  return {};
}

bool EndsWithNoCase(const std::string& word, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return word.size() > n && platform::EqualsNoCase(word.c_str() + word.size() - n, suffix);
}

bool IsTimeBody(const std::string& body) {
  if (body.empty() || body.front() == ':' || body.back() == ':') return false;
  for (char c : body) {
    if ((c < '0' || c > '9') && c != ':') return false;
  }
  return true;
}

struct ClockTime {
  int32_t hour, minute, second;
};

// "h:m" or "h:m:s", maybe with "AM" or "PM" right after it, within the day.
std::optional<ClockTime> ReadTime(const std::string& word) {
  const bool pm = EndsWithNoCase(word, "PM");
  const bool am = EndsWithNoCase(word, "AM");
  const std::string body = am || pm ? word.substr(0, word.size() - 2) : word;
  ClockTime t{};
  if (!IsTimeBody(body) || !ParseTime(body.c_str(), &t.hour, &t.minute, &t.second)) return {};
  if (am || pm) {
    if (t.hour < 1 || t.hour > 12) return {};
    t.hour = t.hour % 12 + (pm ? 12 : 0);
  }
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return {};
  return t;
}

struct CalendarDate {
  int32_t month, day, year;
};

bool IsValidDate(const CalendarDate& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && d.year >= kFirstYear && d.year <= kLastYear;
}

// "yyyy-mm-dd", as "ls --time-style=long-iso" writes it.
std::optional<CalendarDate> ReadIsoDate(const std::string& word) {
  if (word.size() != 10 || word[4] != '-' || word[7] != '-') return {};
  CalendarDate d{};
  if (!ParseNumber(word.substr(0, 4).c_str(), &d.year) || !ParseNumber(word.substr(5, 2).c_str(), &d.month) ||
      !ParseNumber(word.substr(8, 2).c_str(), &d.day)) {
    return {};
  }
  if (!IsValidDate(d)) return {};
  return d;
}

// A combined date word ("03-05-96", "3/5/1996", "05-Mar-96", "2024-01-31").
std::optional<CalendarDate> ReadDateWord(const std::string& word) {
  if (word.empty()) return {};
  if (auto iso = ReadIsoDate(word)) return iso;
  CalendarDate d{};
  if (!ParseDate(word.c_str(), &d.month, &d.day, &d.year) || !IsValidDate(d)) return {};
  return d;
}

// What a line tells. Month, day and year are 0 when not found; word
// positions count from 0.
struct ListingFields {
  int32_t month = 0, day = 0, year = 0;
  std::optional<ClockTime> time;
  int first_date_word = -1;  // the date's first word
  std::vector<int> date_time_words;
  std::optional<uint32_t> size;
};

// A month name with a day next to it, and a year right after the two. A day
// after its month is looked for first ("Mar  5"), then one before it ("5
// Mar"), so that an owner named like a month after the link count is not
// taken for the date.
bool ReadMonthNameDate(const std::vector<std::string>& words, ListingFields* f) {
  std::optional<std::size_t> bare_month;
  for (const int side : {1, -1}) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      int32_t month;
      if (words[i].empty() || !ParseMonthName(words[i].c_str(), &month)) continue;
      if (!bare_month) bare_month = i;
      if (side < 0 && i == 0) continue;
      const std::size_t day_word = side > 0 ? i + 1 : i - 1;
      const auto day = DayAt(words, day_word);
      if (!day) continue;
      f->month = month;
      f->day = *day;
      f->first_date_word = static_cast<int>(std::min(i, day_word));
      f->date_time_words = {static_cast<int>(i), static_cast<int>(day_word)};
      const std::size_t after = std::max(i, day_word) + 1;
      if (auto year = YearAt(words, after)) {
        f->year = *year;
        f->date_time_words.push_back(static_cast<int>(after));
      }
      return true;
    }
  }
  if (!bare_month) return false;
  ParseMonthName(words[*bare_month].c_str(), &f->month);
  f->date_time_words = {static_cast<int>(*bare_month)};
  return true;
}

void ReadCombinedDate(const std::vector<std::string>& words, ListingFields* f) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (auto date = ReadDateWord(words[i])) {
      f->month = date->month;
      f->day = date->day;
      f->year = date->year;
      f->first_date_word = static_cast<int>(i);
      f->date_time_words = {static_cast<int>(i)};
      return;
    }
  }
}

void ReadTimeWord(const std::vector<std::string>& words, ListingFields* f) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if ((f->time = ReadTime(words[i]))) {
      f->date_time_words.push_back(static_cast<int>(i));
      return;
    }
  }
}

bool IsDateOrTimeWord(const ListingFields& f, int index) {
  for (int w : f.date_time_words) {
    if (w == index) return true;
  }
  return false;
}

void ReadSize(const std::vector<std::string>& words, ListingFields* f) {
  if (f->first_date_word > 0) {
    if (auto before = NumberAt(words, static_cast<std::size_t>(f->first_date_word - 1))) {
      f->size = static_cast<uint32_t>(*before);
      return;
    }
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto value = NumberAt(words, i);
    if (value && !IsDateOrTimeWord(*f, static_cast<int>(i)) && (!f->size || static_cast<uint32_t>(*value) > *f->size)) {
      f->size = static_cast<uint32_t>(*value);
    }
  }
}

// The time the fields give, the rest taken from now (see the header).
uint64_t ListingTicks(const ListingFields& f, const TTime& now) {
  TCalendarFields fields = TicksToCalendar(now.Ticks());
  fields.millisecond = 0;
  if (f.month != 0) fields.month = static_cast<uint16_t>(f.month);
  if (f.day != 0) fields.day = static_cast<uint16_t>(f.day);
  if (f.year != 0) fields.year = static_cast<uint16_t>(f.year);
  if (f.time) {
    fields.hour = static_cast<uint16_t>(f.time->hour);
    fields.minute = static_cast<uint16_t>(f.time->minute);
    if (f.month != 0 && f.day != 0 && f.year != 0) fields.second = static_cast<uint16_t>(f.time->second);
  }
  uint64_t ticks = 0;
  if (f.month == 0 || f.year != 0) return CalendarToTicks(fields, &ticks) ? ticks : now.Ticks();
  // No year: the latest year that makes the date real and not after now
  // plus a day; going back a few years finds the last 29 February.
  for (int back = 0; back <= kYearsBackForNoYear; ++back, --fields.year) {
    if (CalendarToTicks(fields, &ticks) && ticks <= now.Ticks() + kTicksPerDay) return ticks;
  }
  return now.Ticks();
}

}  // namespace

int32_t ProcessFileInfo(const char* line, TFindData* record, const TTime& now) {
  const std::vector<std::string> words = SplitWords(line != nullptr ? line : "");
  ListingFields fields;
  if (!ReadMonthNameDate(words, &fields)) ReadCombinedDate(words, &fields);
  ReadTimeWord(words, &fields);
  ReadSize(words, &fields);
  const uint64_t ticks = ListingTicks(fields, now);
  record->creation_time = record->last_access_time = record->last_write_time = ticks;
  if (fields.size) {
    record->size_high = 0;
    record->size_low = *fields.size;
  }
  return 1;
}

int32_t ProcessFileInfo(const char* line, TFindData* record) {
  TTime now;
  now.SetNow();
  return ProcessFileInfo(line, record, now);
}
