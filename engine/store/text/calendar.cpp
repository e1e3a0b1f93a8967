/*
 * Converts between tick counts and calendar fields by way of whole days since 1601-01-01. Because
 * 1601 opens a 400-year Gregorian cycle, each leap day falls in the last year of its 4-year block,
 * and plain division finds the year. CalendarToTicks checks its fields before computing.
 */
#include "engine/store/text/calendar.h"

namespace {

// Days from 1601-01-01 to the first day of the given year (proleptic
// Gregorian, year >= 1601).
uint64_t DaysBeforeYear(uint64_t year) {
  const uint64_t y = year - 1601;
  // For 2001, y = 400 gives 146000 + 100 - 4 + 1 = 146097, one full cycle.
  return y * 365 + y / 4 - y / 100 + y / 400;
}

bool IsLeapYear(uint32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

uint32_t DaysInMonth(uint32_t year, uint32_t month) {
  static const uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

TCalendarFields TicksToCalendar(uint64_t ticks) {
  TCalendarFields f;
  const uint64_t days = ticks / kTicksPerDay;
  uint64_t rest = ticks % kTicksPerDay;
  // Must be taken before rest is reduced to whole seconds.
  f.millisecond = static_cast<uint16_t>(rest / kTicksPerMillisecond % 1000);
  rest /= kTicksPerSecond;
  f.second = static_cast<uint16_t>(rest % 60);
  f.minute = static_cast<uint16_t>(rest / 60 % 60);
  f.hour = static_cast<uint16_t>(rest / 3600);
  f.dayOfWeek = static_cast<uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday

  // 400-year cycles of 146097 days, then centuries, 4-year cycles and years.
  uint64_t d = days;
  uint64_t year = 1601 + 400 * (d / 146097);
  d %= 146097;
  uint64_t centuries = d / 36524;
  // Day 146096 of the cycle divides to 4, which would name the following year.
  if (centuries == 4) centuries = 3;  // the last day of a leap 400th year
  year += 100 * centuries;
  d -= centuries * 36524;
  year += 4 * (d / 1461);
  d %= 1461;
  uint64_t years = d / 365;
  if (years == 4) years = 3;  // the last day of a leap year
  year += years;
  d -= years * 365;

  uint32_t month = 1;
  // d is the zero-based day of the year: 59 in a common year passes 31 and 28, leaving 0, March 1.
  while (d >= DaysInMonth(static_cast<uint32_t>(year), month)) {
    d -= DaysInMonth(static_cast<uint32_t>(year), month);
    ++month;
  }
  f.year = static_cast<uint16_t>(year);
  f.month = static_cast<uint16_t>(month);
  f.day = static_cast<uint16_t>(d + 1);
  return f;
}

bool CalendarToTicks(const TCalendarFields& f, uint64_t* ticks) {
  if (f.year < 1601 || f.year > 30827 || f.month < 1 || f.month > 12) return false;
  // Relies on the month check above, since DaysInMonth indexes its table by month - 1.
  if (f.day < 1 || f.day > DaysInMonth(f.year, f.month)) return false;
  if (f.hour > 23 || f.minute > 59 || f.second > 59 || f.millisecond > 999) return false;
  uint64_t days = DaysBeforeYear(f.year);
  for (uint32_t m = 1; m < f.month; ++m) days += DaysInMonth(f.year, m);
  days += f.day - 1;
  const uint64_t seconds = days * 86400 + f.hour * 3600u + f.minute * 60u + f.second;
  *ticks = seconds * kTicksPerSecond + f.millisecond * kTicksPerMillisecond;
  return true;
}
