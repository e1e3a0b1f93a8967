// TTime: the engine's one representation of a point in time.
//
// A plain record over the file-time layout the callers exchange: a 64-bit
// count of 100-nanosecond ticks since 1601-01-01 00:00:00, stored as the low
// 32 bits, then the high 32 bits. No virtual operation and no other field, so
// it is copied and passed by value like any record (the settings store's slots
// return it by value). Whether a value is local or universal time depends on
// where it came from: SetNow gives local time, SetNowUTC universal time.
//
// The time base: every time the engine keeps or compares is universal time
// (UTC), and so are the seconds stored for it. Element times of the content
// files ("Creation time", "Last Modify Time", TForum::GetMessageTimes, and
// the present time a touched or temporary item gets), file times (TFile,
// TFileSearcher), the settings file's modify time (TSetup::LastModifyTime)
// and the state values that page generation and delivery compare ("Last
// Site Update Time", "Last Site Transfer Time", stored from SetNowUTC) are
// all universal, so any two of them compare right across a change of
// daylight saving time, when local clocks repeat an hour. Local time is only
// for showing a time to people: Format shows the fields of the value it is
// given, so a universal time to be shown in local time is converted first;
// the error log and history lines take SetNow.
//
// Calendar fields follow the proleptic Gregorian calendar. A set of fields is
// valid when the year is 1601 to 30827, the month 1 to 12, the day exists in
// that month, the hour 0 to 23, minute and second 0 to 59 and the millisecond
// 0 to 999; the day of week is never read. An invalid set makes the
// conversion fail: the constructor then leaves the value 0 (1601-01-01
// 00:00:00) and a setter leaves the value as it was and returns false.
//
// Every operation is reentrant; none keeps state between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

class TTime {
 public:
  // Flags of Format, combinable.
  enum FormatFlags : uint32_t {
    kFormatDate = 0x1,          // the date
    kFormatTime = 0x2,          // the time
    kFormatWeekday = 0x4,       // begin with the weekday name
    kFormatZone = 0x8,          // end with the time zone
    kFormatYear = 0x10,         // the year with the date
    kFormatSeconds = 0x20,      // seconds with the time
    kFormatUniversal = 0x100,   // shift by the standard bias first; zone is " GMT"
    kFormat24Hour = 0x200,      // 24-hour clock, no " AM"/" PM"
    kFormatMonthName = 0x400,   // month as its three-letter name
    kFormatSwapMonthDay = 0x800,  // swap the order of month and day
    kFormatDashDate = 0x1000,   // "-" between the numbers of a date instead of "/"
    kFormatDotTime = 0x2000,    // "." as the time separator instead of ":"
  };

  uint32_t low = 0;   // low 32 bits of the tick count
  uint32_t high = 0;  // high 32 bits of the tick count

  // Tick 0 (1601-01-01 00:00:00).
  TTime() = default;
  // The given calendar fields with millisecond 0; 0 when they form no valid date.
  TTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second);

  static TTime FromTicks(uint64_t ticks) {
    TTime t;
    t.low = static_cast<uint32_t>(ticks);
    t.high = static_cast<uint32_t>(ticks >> 32);
    return t;
  }
  uint64_t Ticks() const { return (static_cast<uint64_t>(high) << 32) | low; }

  // Calendar fields of the value. Month 1-12, day of week 0 = Sunday.
  uint16_t Year() const;
  uint16_t Month() const;
  uint16_t DayOfWeek() const;
  uint16_t Day() const;
  uint16_t Hour() const;
  uint16_t Minute() const;
  uint16_t Second() const;
  uint16_t Millisecond() const;

  // Replace one calendar field. On success the value keeps whole
  // milliseconds only and true is returned; when the new fields form no valid
  // date the value is unchanged and false is returned.
  bool SetYear(uint16_t value);
  bool SetMonth(uint16_t value);
  bool SetDay(uint16_t value);
  bool SetHour(uint16_t value);
  bool SetMinute(uint16_t value);
  bool SetSecond(uint16_t value);
  bool SetMillisecond(uint16_t value);

  // The present moment in whole milliseconds: local time (the process's time
  // zone, daylight saving included) or universal time.
  void SetNow();
  void SetNowUTC();

  // 64-bit sum and difference, wrapping like the unsigned count they are.
  TTime& operator+=(const TTime& other);
  TTime& operator-=(const TTime& other);

  // Writes a text form of the value into buffer (size bytes of room), as the
  // flags choose. A piece that does not fit is left out and the rest goes on
  // with the room left; the text is always NUL-terminated within the buffer,
  // and a size of 0 writes nothing. Hours 0 and 12 show as 12 on the 12-hour
  // clock (12:05 AM, 12:30 PM). The zone text comes from the process's time
  // zone: its standard bias and standard name, never the daylight ones.
  void Format(char* buffer, std::size_t size, uint32_t flags) const;
};

TTime operator+(const TTime& a, const TTime& b);
TTime operator-(const TTime& a, const TTime& b);

static_assert(std::is_trivially_copyable_v<TTime>, "TTime is copied as a plain record");
static_assert(sizeof(TTime) == 8, "TTime is the 8-byte file-time record");

// The file-time comparison: -1 when a is earlier than b, 0 when equal, 1 when later.
int CompareFileTime(const TTime& a, const TTime& b);

// Conversions between TTime, stored seconds since 1970-01-01 00:00:00 and the
// day count (days since 1899-12-30 00:00 as a double) of the main program's
// date-time values. All four stay in one time frame: seconds and day counts
// are in whatever frame the TTime is (universal for every time the engine
// keeps; the main program's own clock values are local).
//
// Seconds to ticks; every signed 32-bit number of seconds is exact.
TTime TimeToFileTime(int32_t seconds);
// Ticks to whole seconds, cut toward zero; times outside the signed 32-bit
// range of seconds give INT32_MIN or INT32_MAX.
int32_t FileTimeToTime(const TTime& time);
// Seconds to a day count: (seconds + 25569 x 86400) / 86400.
double TimeToOleDate(int32_t seconds);
// A day count to seconds, cut toward zero. A day count within a tenth of a
// millisecond of a whole second gives that second, so that every value of
// TimeToOleDate converts back to the seconds it came from. Out of range (or
// not a number) gives INT32_MIN or INT32_MAX (0 for not a number).
int32_t OleDateToTime(double date);
