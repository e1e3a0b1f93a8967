// The error log: "error.log" in the program folder, appended to and never
// truncated by the system.
#include <brontel/reporting.h>
#include <brontel/setup.h>
#include <brontel/ttime.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/store/files/reporting.h"
#include "platform/file_handle.h"

namespace {

constexpr char kErrorLogName[] = "error.log";
// Room of the log line before its line end, terminator included.
constexpr std::size_t kLogLineSize = 512;
// The time text is padded with blanks to this width.
constexpr std::size_t kTimeWidth = 17;
constexpr std::size_t kProgramDirectorySize = 260;

}  // namespace

int32_t AppendTextToFile(const char* path, const char* data, std::size_t length, bool add_line_end) {
  platform::File file;
  if (!file.Open(path, platform::kAccessAppend, platform::Disposition::kOpenAlways, platform::kShareNone, 0)) {
    return kAppendOpenFailed;
  }
  // One write for the whole line: appends of other writers cannot land
  // inside it.
  std::string bytes(data, length);
  if (add_line_end) bytes += "\r\n";
  const bool written = file.Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
  const bool closed = file.Close();
  return written && closed ? 1 : 0;
}

int32_t AppendLogLine(const char* path, const char* text) {
  return AppendTextToFile(path, text, std::strlen(text), true);
}

void FormatErrorLogLine(const TTime& time, const char* message, char* line, std::size_t size) {
  char time_text[256];
  time.Format(time_text, sizeof time_text, TTime::kFormatDate | TTime::kFormatTime | TTime::kFormatYear);
  std::string text = "[";
  text += time_text;
  if (text.size() < 1 + kTimeWidth) text.append(1 + kTimeWidth - text.size(), ' ');
  text += "] ";
  text += message != nullptr ? message : "";
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(line, text.data(), length);
  line[length] = '\0';
  BlankControlCharacters(line);
}

BRONTEL_C int32_t _LogError(const char* message) {
  char folder[kProgramDirectorySize];
  GetProgramDirectory(folder);
  // Without a program folder the line would land in whatever the current
  // folder is; it is dropped instead.
  if (folder[0] == '\0') return kAppendOpenFailed;
  const std::string path = std::string(folder) + kErrorLogName;
  TTime now;
  now.SetNow();
  char line[kLogLineSize];
  FormatErrorLogLine(now, message, line, sizeof line);
  return AppendLogLine(path.c_str(), line);
}
