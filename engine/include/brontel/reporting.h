// Status, history and progress reports from the engine to the main program,
// and the error log.
//
// The main program registers its three callbacks by kind at the start of an
// agent run and clears them at its end. The engine calls them on whichever
// thread runs a task; a text passed to a callback lives only for the call, so
// the callback copies what it keeps. Texts reach the callbacks as one line:
// control characters (CR, LF, tab ...) are replaced by blanks.
#pragma once

#include <brontel/export.h>

#include <cstdint>

// The status and history callbacks: one NUL-terminated text, no result.
typedef void (*TVisualTextFunction)(const char* text);
// The progress callback: items done of items in all.
typedef void (*TVisualProgressFunction)(int32_t done, int32_t total);
// What _SetVisualFunctions takes: either of the two above, cast to this type.
typedef void (*TVisualFunction)(void);

// Registers `callback` for `kind`, compared ignoring case with "STATUS" and
// "HISTORY" (a TVisualTextFunction) and "PROGRESS" (a
// TVisualProgressFunction), replacing what was registered; null clears it.
// Any other kind is ignored. Any thread may call it; a report running at the
// same moment calls either the old callback or the new one.
BRONTEL_C void _SetVisualFunctions(const char* kind, TVisualFunction callback);

// Appends one line to "error.log" in the program folder: "[", the local date
// and time (as TTime::Format gives it with date, time and year) padded with
// blanks to 17 characters, "] ", the message, CR LF. The message is data,
// never a format; its control characters become blanks, and the line is cut
// to 511 characters before its end. The line is appended with one write in
// append mode, so lines written at the same moment by several threads or
// processes all land whole. Returns 1 when the line was written, 0 when the
// write or close failed, -1 when the log could not be opened (the line is
// then dropped). Any thread may call it.
BRONTEL_C int32_t _LogError(const char* message);
