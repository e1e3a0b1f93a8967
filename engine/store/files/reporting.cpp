/*
 * Formats report texts and passes them to callbacks that can be registered or cleared at run time.
 * Each text goes through RelayText once, and the finished line serves both the callback and, for
 * some history lines, the error log. The callbacks sit in atomics, so reporting threads need no
 * lock.
 */
#include "engine/store/files/reporting.h"

#include <brontel/setup.h>

#include <atomic>
#include <cstdio>

#include "platform/text_case.h"

namespace {

// Room of every relay's text, terminator included.
constexpr std::size_t kRelayTextSize = 512;

// Set and cleared by the main program's agent thread, read by any thread that
// runs a task.
std::atomic<TVisualTextFunction> status_callback{nullptr};
std::atomic<TVisualTextFunction> history_callback{nullptr};
std::atomic<TVisualProgressFunction> progress_callback{nullptr};

// A relay's text: formatted, cut to the buffer and blanked.
struct RelayText {
  char text[kRelayTextSize];

  // Uses up the argument list, so a caller must not format from it again. A formatting error gives
  // an empty text.
  RelayText(const char* format, va_list arguments) BRONTEL_PRINTF(2, 0) {
    if (std::vsnprintf(text, sizeof text, format, arguments) < 0) text[0] = '\0';
    BlankControlCharacters(text);
  }
};

// Loads the pointer once, so clearing it on another thread cannot turn it null between the test
// and the call.
void CallText(const std::atomic<TVisualTextFunction>& callback, const char* text) {
  if (const TVisualTextFunction function = callback.load(std::memory_order_acquire)) function(text);
}

}  // namespace

// A null callback stops that relay; an unknown kind is ignored.
BRONTEL_C void _SetVisualFunctions(const char* kind, TVisualFunction callback) {
  if (kind == nullptr) return;
  if (platform::EqualsNoCase(kind, "STATUS")) {
    status_callback.store(reinterpret_cast<TVisualTextFunction>(callback), std::memory_order_release);
  } else if (platform::EqualsNoCase(kind, "HISTORY")) {
    history_callback.store(reinterpret_cast<TVisualTextFunction>(callback), std::memory_order_release);
  } else if (platform::EqualsNoCase(kind, "PROGRESS")) {
    progress_callback.store(reinterpret_cast<TVisualProgressFunction>(callback), std::memory_order_release);
  }
}

void BlankControlCharacters(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    // Without the unsigned cast, bytes above 127 could count as negative and be blanked too.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 32 || c == 127) *p = ' ';
  }
}

void VisualStatusV(const char* format, va_list arguments) {
  // Formatting costs nothing when no one listens.
  if (status_callback.load(std::memory_order_acquire) == nullptr) return;
  const RelayText line(format, arguments);
  CallText(status_callback, line.text);
}

void VisualStatus(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VisualStatusV(format, arguments);
  va_end(arguments);
}

// Formats even without a callback, because the text decides whether the line belongs in the error
// log.
void VisualHistoryV(const char* format, va_list arguments) {
  const RelayText line(format, arguments);
  CallText(history_callback, line.text);
  if (HasWordPrefix(line.text, "Cannot")) _LogError(line.text);
}

void VisualHistory(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  VisualHistoryV(format, arguments);
  va_end(arguments);
}

void VisualProgress(int32_t done, int32_t total) {
  if (const TVisualProgressFunction function = progress_callback.load(std::memory_order_acquire)) {
    function(done, total);
  }
}

void ProtocolHistory(const char* format, va_list arguments) {
  const RelayText line(format, arguments);
  CallText(history_callback, line.text);
  _LogError(line.text);
}

void ProtocolHistoryPrintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  ProtocolHistory(format, arguments);
  va_end(arguments);
}
