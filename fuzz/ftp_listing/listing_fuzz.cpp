// Fuzzes the listing-line reader two ways:
// - any line: it returns 1, never touches the name, and the time it writes
//   lies in the years a listing can name (1601 stays out: "now" is 2026);
// - a Unix "ls -l" line built from the input (size, month, day, time, and a
//   name of any bytes): the size, month, day, hour and minute come back
//   whatever the name holds.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/net/ftp_listing.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const TTime kNow(2026, 12, 26, 18, 40, 17);
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void AnyLine(const std::string& line) {
  TFindData record;
  std::strcpy(record.file_name, "untouched");
  Check(ProcessFileInfo(line.c_str(), &record, kNow) == 1);
  Check(std::strcmp(record.file_name, "untouched") == 0);
  Check(record.size_high == 0);
  const TTime time = TTime::FromTicks(record.last_write_time);
  Check(time.Year() >= 1971 && time.Year() <= 9999);
  Check(record.creation_time == record.last_write_time && record.last_access_time == record.last_write_time);
}

void UnixLine(const uint8_t* data, size_t size) {
  if (size < 8) return;
  uint32_t file_size;
  std::memcpy(&file_size, data, 4);
  file_size &= 0x7FFFFFFF;
  const int month = data[4] % 12 + 1;
  const int day = data[5] % 28 + 1;
  const int hour = data[6] % 24;
  const int minute = data[7] % 60;
  std::string name(reinterpret_cast<const char*>(data + 8), size - 8);
  name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
  char head[96];
  std::snprintf(head, sizeof head, "-rw-r--r--   1 owner    group %10u %s %2d %02d:%02d ", file_size,
                kMonths[month - 1], day, hour, minute);
  const std::string line = head + name;
  TFindData record;
  ProcessFileInfo(line.c_str(), &record, kNow);
  Check(record.size_high == 0 && record.size_low == file_size);
  const TTime time = TTime::FromTicks(record.last_write_time);
  Check(time.Month() == month && time.Day() == day && time.Hour() == hour && time.Minute() == minute);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AnyLine(std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size)));
  UnixLine(data, size);
  return 0;
}
