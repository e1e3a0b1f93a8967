/*
 * Keeps a time as one unsigned 64-bit tick count, split into low and high halves, and converts it
 * to and from calendar fields, 32-bit Unix seconds and OLE day numbers. Field getters and setters
 * go through TicksToCalendar, and setters come back through CalendarToTicks. Arithmetic and
 * comparison work on the count itself. No time zone is stored: SetNow yields local time and
 * SetNowUTC universal time, so callers must not mix the two. The Unix and OLE conversions apply no
 * zone offset.
 */
#include <brontel/ttime.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "engine/store/text/calendar.h"
#include "platform/time_zone.h"

namespace {

// Replaces one calendar field through the calendar conversion; the value
// stays as it was when the new fields form no valid date.
template <typename Edit>
bool EditFields(TTime* time, Edit edit) {
  // Starting from the current fields keeps those that the edit does not touch.
  TCalendarFields fields = TicksToCalendar(time->Ticks());
  edit(&fields);
  uint64_t ticks = 0;
  if (!CalendarToTicks(fields, &ticks)) return false;
  *time = TTime::FromTicks(ticks);
  return true;
}

int32_t ClampToInt32(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Universal time now, cut to whole milliseconds, as seconds and milliseconds.
void UniversalNow(int64_t* seconds, uint32_t* milliseconds) {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  *seconds = now.tv_sec;
  *milliseconds = static_cast<uint32_t>(now.tv_nsec / 1000000);
}

TTime FromUnixSeconds(int64_t seconds, uint32_t milliseconds) {
  // A negative seconds value wraps in the cast, and the unsigned sum wraps back: -1 gives
  // kUnixEpochTicks - kTicksPerSecond.
  return TTime::FromTicks(kUnixEpochTicks + static_cast<uint64_t>(seconds) * kTicksPerSecond +
                          milliseconds * kTicksPerMillisecond);
}

// This is 134774 days of 86400 seconds.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr int64_t kOleEpochSeconds = 25569LL * 86400;  // 1899-12-30 to 1970-01-01

}  // namespace

// Fields that form no valid date skip the assignment, and the caller gets no sign of it.
TTime::TTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second) {
  TCalendarFields fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  uint64_t ticks = 0;
  if (CalendarToTicks(fields, &ticks)) *this = FromTicks(ticks);
}

uint16_t TTime::Year() const { return TicksToCalendar(Ticks()).year; }
uint16_t TTime::Month() const { return TicksToCalendar(Ticks()).month; }
uint16_t TTime::DayOfWeek() const { return TicksToCalendar(Ticks()).dayOfWeek; }
uint16_t TTime::Day() const { return TicksToCalendar(Ticks()).day; }
uint16_t TTime::Hour() const { return TicksToCalendar(Ticks()).hour; }
uint16_t TTime::Minute() const { return TicksToCalendar(Ticks()).minute; }
uint16_t TTime::Second() const { return TicksToCalendar(Ticks()).second; }
uint16_t TTime::Millisecond() const { return TicksToCalendar(Ticks()).millisecond; }

bool TTime::SetYear(uint16_t v) { return EditFields(this, [v](TCalendarFields* f) { f->year = v; }); }
// The order of setters matters: on 31 January, SetMonth(2) would form 31 February and returns
// false. Set a day that fits both months first.
bool TTime::SetMonth(uint16_t v) { return EditFields(this, [v](TCalendarFields* f) { f->month = v; }); }
bool TTime::SetDay(uint16_t v) { return EditFields(this, [v](TCalendarFields* f) { f->day = v; }); }
bool TTime::SetHour(uint16_t v) { return EditFields(this, [v](TCalendarFields* f) { f->hour = v; }); }
bool TTime::SetMinute(uint16_t v) { return EditFields(this, [v](TCalendarFields* f) { f->minute = v; }); }
bool TTime::SetSecond(uint16_t v) { return EditFields(this, [v](TCalendarFields* f) { f->second = v; }); }
bool TTime::SetMillisecond(uint16_t v) {
  return EditFields(this, [v](TCalendarFields* f) { f->millisecond = v; });
}

// The offset is added to the count itself, so the getters then return local clock fields.
void TTime::SetNow() {
  int64_t seconds = 0;
  uint32_t milliseconds = 0;
  UniversalNow(&seconds, &milliseconds);
  *this = FromUnixSeconds(seconds + platform::LocalOffsetSeconds(seconds), milliseconds);
}

void TTime::SetNowUTC() {
  int64_t seconds = 0;
  uint32_t milliseconds = 0;
  UniversalNow(&seconds, &milliseconds);
  *this = FromUnixSeconds(seconds, milliseconds);
}

TTime& TTime::operator+=(const TTime& other) {
  const uint32_t sum = low + other.low;
  // An unsigned sum smaller than one of its operands has wrapped: 0xFFFFFFFF + 2 gives 1, so 1 is
  // carried. The test needs the old low, which is why low is stored last.
  high += other.high + (sum < low ? 1u : 0u);
  low = sum;
  return *this;
}

TTime& TTime::operator-=(const TTime& other) {
  // The borrow must be taken before low changes. With low 1 minus 2, low becomes 0xFFFFFFFF and
  // high loses one more. A larger subtrahend wraps the whole 64-bit value.
  const uint32_t borrow = low < other.low ? 1u : 0u;
  low -= other.low;
  high -= other.high + borrow;
  return *this;
}

TTime operator+(const TTime& a, const TTime& b) {
  TTime sum = a;
  return sum += b;
}

TTime operator-(const TTime& a, const TTime& b) {
  TTime difference = a;
  return difference -= b;
}

int CompareFileTime(const TTime& a, const TTime& b) {
  // Compares instead of subtracting, because a 64-bit difference does not fit the int result.
  const uint64_t x = a.Ticks();
  const uint64_t y = b.Ticks();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// (seconds + 11644473600) x 10000000 is below 2^53 divided by its factor
// 2^7 for every 32-bit input, so integer arithmetic gives exactly the value
// a double product would.
TTime TimeToFileTime(int32_t seconds) {
  return TTime::FromTicks(static_cast<uint64_t>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond);
}

// Exact integer division: a double of the tick count keeps only about 16
// ticks of precision and could round a time just before a whole second up
// to that second.
int32_t FileTimeToTime(const TTime& time) {
  const uint64_t ticks = time.Ticks();
  // Splitting at the epoch keeps both unsigned subtractions from wrapping. Times 1.5 seconds after
  // and before it give 1 and -1.
  if (ticks >= kUnixEpochTicks) {
    const uint64_t seconds = (ticks - kUnixEpochTicks) / kTicksPerSecond;
    return seconds > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(seconds);
  }
  // Before 1970: cut toward zero, so a part of a second rounds up.
  return ClampToInt32(-static_cast<int64_t>((kUnixEpochTicks - ticks) / kTicksPerSecond));
}

double TimeToOleDate(int32_t seconds) {
  // Day 25569 is 1970-01-01, so 0 gives 25569.0 and 43200, half a day, gives 25569.5.
  return (static_cast<double>(seconds) + static_cast<double>(kOleEpochSeconds)) / 86400.0;
}

int32_t OleDateToTime(double date) {
  // NaN would fail both range tests below and reach the integer cast, which is undefined for it.
  if (std::isnan(date)) return 0;
  const double seconds = date * 86400.0 - static_cast<double>(kOleEpochSeconds);
  const double nearest = std::round(seconds);
  // A fraction of a day is seldom exact in binary, so a whole second can come back slightly low,
  // and plain truncation would lose it. Values within 1e-4 of a whole second snap to it: 9.99996
  // gives 10, while 9.5 gives 9 and -1.5 gives -1.
  const double whole = std::fabs(seconds - nearest) < 1e-4 ? nearest : std::trunc(seconds);
  // The limits are tested as doubles before the cast, since casting a value outside the int32_t
  // range is undefined. Infinities end here too.
  if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(whole);
}
