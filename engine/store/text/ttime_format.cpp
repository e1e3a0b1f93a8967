// TTime::Format: the text forms of times on generated pages and in the error log.
#include <brontel/ttime.h>

#include <charconv>
#include <cstring>
#include <string>

#include "engine/store/text/calendar.h"
#include "platform/time_zone.h"

namespace {

const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"};

// Writes pieces into a fixed buffer. A piece goes in only when the room left
// is larger than its threshold and than its own length, so the terminating
// NUL always fits; a piece that does not go in is left out whole.
class PieceWriter {
 public:
  PieceWriter(char* buffer, std::size_t size) : buffer_(buffer), size_(size), room_(size) {}

  bool Put(const std::string& piece, std::size_t threshold) {
    if (room_ <= threshold || room_ <= piece.size()) return false;
    std::memcpy(buffer_ + (size_ - room_), piece.data(), piece.size());
    room_ -= piece.size();
    return true;
  }

  void Terminate() {
    if (size_ > 0) buffer_[size_ - room_] = '\0';
  }

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t room_;
};

std::string Decimal(unsigned value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

std::string TwoDigits(unsigned value) { return value < 10 ? "0" + Decimal(value) : Decimal(value); }

void PutDate(PieceWriter* out, const TCalendarFields& f, uint32_t flags) {
  const bool swap = (flags & TTime::kFormatSwapMonthDay) != 0;
  if (flags & TTime::kFormatMonthName) {
    if (f.month < 1 || f.month > 12) return;
    const std::string month = kMonthNames[f.month - 1];
    const std::string day = Decimal(f.day);
    if (!out->Put(swap ? month + " " + day : day + " " + month, 6)) return;
    if (flags & TTime::kFormatYear) out->Put(" " + Decimal(f.year), 5);
    return;
  }
  const char* separator = (flags & TTime::kFormatDashDate) ? "-" : "/";
  const std::string month = Decimal(f.month);
  const std::string day = Decimal(f.day);
  out->Put(swap ? day + separator + month : month + separator + day, 5);
  if (flags & TTime::kFormatYear) out->Put(separator + Decimal(f.year % 100), 3);
}

void PutTime(PieceWriter* out, const TCalendarFields& f, uint32_t flags) {
  const char* separator = (flags & TTime::kFormatDotTime) ? "." : ":";
  const bool twelve_hour = (flags & TTime::kFormat24Hour) == 0;
  unsigned hour = f.hour;
  const bool afternoon = twelve_hour && hour >= 12;
  if (twelve_hour) {
    hour %= 12;
    // Noon and midnight show as 12 (12:05 AM, 12:30 PM), as clocks and
    // readers count them, on purpose: "0:30 PM" on a page reads as a fault.
    if (hour == 0) hour = 12;
  }
  out->Put(Decimal(hour) + separator + TwoDigits(f.minute), 5);
  if (flags & TTime::kFormatSeconds) out->Put(separator + TwoDigits(f.second), 3);
  if (twelve_hour) out->Put(afternoon ? " PM" : " AM", 3);
}

}  // namespace

void TTime::Format(char* buffer, std::size_t size, uint32_t flags) const {
  platform::StandardZone zone;
  if (flags & (kFormatUniversal | kFormatZone)) zone = platform::CurrentStandardZone();

  uint64_t ticks = Ticks();
  if (flags & kFormatUniversal) {
    // Universal = local + bias; unsigned wrap-around handles a negative bias.
    ticks += static_cast<uint64_t>(static_cast<int64_t>(zone.bias_minutes) * 60) * kTicksPerSecond;
  }
  const TCalendarFields fields = TicksToCalendar(ticks);

  PieceWriter out(buffer, size);
  const bool date = (flags & kFormatDate) != 0;
  const bool time = (flags & kFormatTime) != 0;
  if (flags & kFormatWeekday) {
    out.Put(kWeekdayNames[fields.dayOfWeek], 5);
    if (date || time) out.Put(", ", 2);
  }
  if (date) {
    PutDate(&out, fields, flags);
    if (time) out.Put(" ", 1);
  }
  if (time) PutTime(&out, fields, flags);
  if (flags & kFormatZone) {
    if (flags & kFormatUniversal) {
      out.Put(" GMT", 4);
    } else {
      out.Put(" " + zone.name, zone.name.size() + 1);
    }
  }
  out.Terminate();
}
