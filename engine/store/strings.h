// The engine's text functions over NUL-terminated 8-bit (Windows-1252) text.
//
// Nothing here reports errors: each function returns a value that says
// whether it worked. Nothing allocates except the functions that return a
// new heap copy; such copies are made with new[] and the caller owns them
// and frees them with delete[]. A blank is the character 32 only. Index
// results are signed 32-bit, -1 meaning "not found". Every comparison that
// ignores case uses platform::FoldCase. All functions may be called from any
// thread; only the use count (UpdateUseCount) is shared state.
#pragma once

#include <cstdint>

// --- Copies and edits -------------------------------------------------------

// A new heap copy of text, or null for a null text or when memory runs out.
char* StrDup(const char* text);

// Copies source (a null source as "") into destination when destination is
// not null; returns destination. No length bound: the caller guarantees room.
char* SafeStrCpy(char* destination, const char* source);

// Appends source (a null source as "") to destination when destination is
// not null; returns destination. No length bound.
char* SafeStrCat(char* destination, const char* source);

// When destination is not null: copies length bytes from source + start and
// terminates them. The copy stops early at the end of source (it never reads
// past source's NUL); a negative length copies nothing. Returns destination.
char* CopySubstring(char* destination, const char* source, int32_t length, int32_t start);

// Removes count characters at position, moving the rest of the text (with its
// NUL) down. A count beyond the end of the text removes up to the end.
void DeleteChars(char* position, int32_t count);

// Writes the drive ("C:", when the path's second character is ":") and the
// folder part of path, up to and including the last "/" or "\", into
// destination; "" when the path has neither. destination needs the path's
// length + 1 bytes and may not overlap path.
void GetDirectoryPart(const char* path, char* destination);
