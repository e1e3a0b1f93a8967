// The engine's report relays: each formats its text into a 512-byte buffer
// of its own (a longer text is cut to 511 characters), replaces control
// characters by blanks, and passes it on to the callback registered through
// _SetVisualFunctions, when there is one. Any thread may call them.
//
// The format argument is always this engine's own text. Text from outside
// (mail subjects, server replies, file names) goes in as an argument, never
// as the format: VisualHistory("%s", reply), not VisualHistory(reply).
#pragma once

#include <brontel/reporting.h>
#include <brontel/ttime.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#define BRONTEL_PRINTF(format_index, first_argument) \
  __attribute__((format(printf, format_index, first_argument)))

// The status line.
void VisualStatus(const char* format, ...) BRONTEL_PRINTF(1, 2);
void VisualStatusV(const char* format, va_list arguments) BRONTEL_PRINTF(1, 0);

// One history line. A line in which some word begins with "Cannot" (any
// case; HasWordPrefix) also goes to the error log, callback or not.
void VisualHistory(const char* format, ...) BRONTEL_PRINTF(1, 2);
void VisualHistoryV(const char* format, va_list arguments) BRONTEL_PRINTF(1, 0);

// Progress: items done of items in all.
void VisualProgress(int32_t done, int32_t total);

// The protocol clients' history sink: a history line that always goes to the
// error log as well.
void ProtocolHistory(const char* format, va_list arguments) BRONTEL_PRINTF(1, 0);
void ProtocolHistoryPrintf(const char* format, ...) BRONTEL_PRINTF(1, 2);

// What AppendTextToFile returns when the file cannot be opened.
inline constexpr int32_t kAppendOpenFailed = -1;

// Appends length bytes of data to path, followed by CR LF when
// add_line_end, in one write in append mode (the file is created when
// missing, mode 0666 less the umask). Returns 1 when all was written and the
// file closed, 0 when the write or the close failed, kAppendOpenFailed when
// the file cannot be opened (nothing is written).
int32_t AppendTextToFile(const char* path, const char* data, std::size_t length, bool add_line_end);

// AppendTextToFile with the text's length and the line end.
int32_t AppendLogLine(const char* path, const char* text);

// Replaces every control character (below 32, and 127) of text by a blank,
// in place, so that one report stays one line.
void BlankControlCharacters(char* text);

// Builds the error-log line for message at time into line (room for size
// bytes, at least 1): "[", the time text padded to 17 characters, "] ", the
// message with its control characters blanked; cut to size - 1 characters.
void FormatErrorLogLine(const TTime& time, const char* message, char* line, std::size_t size);
