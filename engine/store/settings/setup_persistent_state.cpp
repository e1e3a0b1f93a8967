#include <brontel/setup.h>
#include <stdarg.h>
#include <stdio.h>

namespace {

constexpr size_t kMessageSize = 512;  // 511 characters

// Formats into message (kMessageSize bytes), cutting what does not fit, and
// turns line breaks into blanks: the file holds one line per value.
void FormatMessage(char* message, const char* format, va_list arguments) {
  vsnprintf(message, kMessageSize, format, arguments);
  for (char* c = message; *c != '\0'; ++c) {
    if (*c == '\r' || *c == '\n') *c = ' ';
  }
}

}  // namespace

int32_t TPersistentState::Error(const char* format, ...) {
  char message[kMessageSize];
  va_list arguments;
  va_start(arguments, format);
  FormatMessage(message, format, arguments);
  va_end(arguments);
  return WriteFileValue("Error", message) ? 1 : 0;
}

int32_t TPersistentState::Result(const char* format, ...) {
  char message[kMessageSize];
  va_list arguments;
  va_start(arguments, format);
  FormatMessage(message, format, arguments);
  va_end(arguments);
  return WriteFileValue("Result", message) ? 1 : 0;
}
