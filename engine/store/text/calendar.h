// Proleptic Gregorian calendar arithmetic on tick counts (100 ns since
// 1601-01-01 00:00:00): the calendar conversion TTime is built on.
#pragma once

#include <cstdint>

struct TCalendarFields {
  uint16_t year = 1601;
  uint16_t month = 1;       // 1-12
  uint16_t dayOfWeek = 1;   // 0 = Sunday; ignored by CalendarToTicks
  uint16_t day = 1;         // 1-31
  uint16_t hour = 0;        // 0-23
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;
};

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kTicksPerDay = 86400 * kTicksPerSecond;
// Ticks from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpochTicks = 116444736000000000ULL;

// The three-letter month names that dates are written and read with,
// indexed by month - 1.
inline constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The fields of a tick count (any 64-bit count: its year is at most 60056).
TCalendarFields TicksToCalendar(uint64_t ticks);

// The tick count of the fields, or false (ticks untouched) when they form no
// valid date in the years 1601 to 30827.
bool CalendarToTicks(const TCalendarFields& fields, uint64_t* ticks);
