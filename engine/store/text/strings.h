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

// Copies path into destination and folds it there (see NormalizePath).
// destination needs the path's length + 1 bytes and may not overlap path.
void CopyNormalizedPath(char* destination, const char* path);

// --- Search -------------------------------------------------------------------

// Index of the n-th occurrence (n = 1 for the first) of c at or after index
// start, or -1. A start beyond the text's end, or a negative one, gives -1;
// so does n < 1.
int32_t FindNthChar(const char* text, char c, int32_t n, int32_t start);

// Index of the n-th occurrence of c counted from the end of the text (n = 1
// for the last), or -1 (also for an empty text and for n < 1).
int32_t FindNthCharReverse(const char* text, char c, int32_t n);

// FindNthChar with "/", and when that finds nothing, with "\".
int32_t FindNthSlash(const char* text, int32_t n, int32_t start);

// The first position of buffer (buffer_length bytes, which may hold NULs)
// where pattern_length bytes equal the pattern ignoring case; null when
// there is none or the pattern is longer than the buffer. An empty pattern
// is found at the start. The result points into buffer.
const char* FindTextNoCaseCounted(const char* buffer, int32_t buffer_length, const char* pattern,
                                  int32_t pattern_length);
inline char* FindTextNoCaseCounted(char* buffer, int32_t buffer_length, const char* pattern,
                                   int32_t pattern_length) {
  return const_cast<char*>(
      FindTextNoCaseCounted(static_cast<const char*>(buffer), buffer_length, pattern, pattern_length));
}

// FindTextNoCaseCounted over the two whole texts.
const char* FindTextNoCase(const char* text, const char* pattern);
inline char* FindTextNoCase(char* text, const char* pattern) {
  return const_cast<char*>(FindTextNoCase(static_cast<const char*>(text), pattern));
}

// Searches with a skip table over the last byte of the window, confirming
// each candidate ignoring case; same arguments and result as
// FindTextNoCaseCounted. FindTextSkipTable builds its table from the
// pattern's bytes as they are, so it finds every occurrence written in the
// pattern's case but may skip past one whose last bytes differ in case.
// FindTextSkipTableNoCase builds it from both cases of each byte and finds
// every occurrence ignoring case.
const char* FindTextSkipTable(const char* buffer, int32_t buffer_length, const char* pattern,
                              int32_t pattern_length);
const char* FindTextSkipTableNoCase(const char* buffer, int32_t buffer_length, const char* pattern,
                                    int32_t pattern_length);

// --- Parsing (each returns true on success) ------------------------------------

// True when every character is a decimal digit (the empty text counts and
// gives 0); then *number is the text's value. A value above 2147483647 does
// not fit and gives false. *number is unchanged on false.
bool ParseNumber(const char* text, int32_t* number);

// "Jan" to "Dec", the whole text, ignoring case: *month = 1 to 12.
// *month is unchanged on false.
bool ParseMonthName(const char* text, int32_t* month);

// A date written month-day-year, day-month name-year, month name-day-year
// (with "-"), month/day/year (with "/"), or the two-part forms of these
// without a year (the current local year then). A month above 12 with a day
// of 12 or less is swapped (a day-first numeric date). A two-digit year
// 69-99 means 1969-1999 and 0-68 means 2000-2068. Outputs unchanged on false.
bool ParseDate(const char* text, int32_t* month, int32_t* day, int32_t* year);

// "h:m" (second 0) or "h:m:s"; anything after the last number is ignored.
// Outputs unchanged on false.
bool ParseTime(const char* text, int32_t* hour, int32_t* minute, int32_t* second);

// The next blank-separated word of text after *position (-1 before the first
// word; afterwards the index just past the last word returned). On true sets
// *start, *length and *position = *start + *length; false (outputs
// unchanged) when no word is left or *position lies beyond the text.
bool NextWord(const char* text, int32_t* start, int32_t* position, int32_t* length);

// NextWord with the given delimiter in place of the blank: runs of the
// delimiter are skipped and a token ends at the next delimiter or the end.
bool NextDelimitedWord(const char* text, char delimiter, int32_t* start, int32_t* position, int32_t* length);

// --- Hexadecimal ---------------------------------------------------------------

// "0"-"9" for 0-9, "A"-"F" for 10-15, "0" for any other value.
char HexDigit(int32_t value);

// A digit's value; for an ASCII letter its upper-case code minus 55 (A-F and
// a-f give 10-15, later letters 16 and more); 0 for anything else.
int32_t HexValue(char c);

// --- Paths ---------------------------------------------------------------------

// Folds "." and ".." components in place. "/" and "\" are both separators
// and fold alike (local paths use "/"; stored and remote names may use "\"):
//   a/./b -> a/b, C:\a\b\..\..\c.htm -> C:\c.htm, name.\x -> name\x,
//   ..\x at the very start -> x.
// A ".." right after the first component drops that component too
// (dir/../file -> file), except when the first component is a drive or the
// root, above which nothing climbs (C:\..\x -> C:\x, /../x -> /x). A ".."
// that ends a longer name (x..\y) loses its dots like any name's trailing
// dots (x\y). A "." at the very start (./x) stays.
void NormalizePath(char* path);

// --- Wide text (16-bit units, as element names of the compound files) ----------

// Converts Windows-1252 text to UTF-16 (each byte one unit: every
// Windows-1252 character lies in the Basic Multilingual Plane), as the file
// functions see names, so the same name given to the compound-file layer and
// to the file functions denotes the same file. Returns the number of units
// written before the terminating 0; destination needs strlen(text) + 1 units.
int32_t AnsiToWide(char16_t* destination, const char* text);

// Each unit becomes its low byte. destination needs WideLength(wide) + 1 bytes.
void WideToAnsi(char* destination, const char16_t* wide);

// Units before the terminating 0.
int32_t WideLength(const char16_t* wide);

// WideToAnsi into a new heap copy (delete[]); null for null or out of memory.
char* WideToNewAnsi(const char16_t* wide);

// Appends text, converted as by AnsiToWide, to the wide text in destination.
void AppendAnsiToWide(char16_t* destination, const char* text);

// Appends the wide text, converted as by WideToAnsi, to the text in destination.
void AppendWideToAnsi(char* destination, const char16_t* wide);

// --- String arrays -------------------------------------------------------------

// A growable vector of text pointers that owns its texts (frees them with
// delete[] when flushed or destroyed) or only refers to them.
class TStringArray {
 public:
  TStringArray(int32_t initial_room, int32_t growth, bool owns_texts);
  ~TStringArray();
  TStringArray(const TStringArray&) = delete;
  TStringArray& operator=(const TStringArray&) = delete;

  int32_t Count() const { return count_; }
  // The text at index, or null when the index is out of range.
  char* At(int32_t index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }
  // Appends text (taken over when the array owns its texts); false when
  // memory runs out (an owned text is then freed).
  bool Add(char* text);
  // Empties the array, freeing owned texts.
  void Flush();
  // The element pointers, for sorting in place.
  char** Items() { return items_; }

 private:
  char** items_ = nullptr;
  int32_t count_ = 0;
  int32_t room_ = 0;
  int32_t growth_;
  bool owns_texts_;
};

// Index of the first element equal to text (exactly when case_sensitive,
// ignoring case otherwise), or -1.
int32_t FindStringInArray(const TStringArray& array, const char* text, bool case_sensitive);

// Sorts the elements in place, ascending, ignoring case.
void SortStringArray(TStringArray& array);

// qsort comparator: the two pointed-to texts (char* const*) ignoring case; a
// null text sorts as "".
int CompareStringsNoCase(const void* a, const void* b);

// --- URL record ----------------------------------------------------------------

// A URL split into its parts: own copies, null when absent; port 0 when
// absent. Parsed as: scheme before the first ":" (when it is a scheme name,
// a letter then letters, digits, "+", "-" or ".", and the ":" is not
// followed by a digit, which makes it a host's port); then blanks, "/" and
// "\" skipped; an optional user (with a password after a ":") ended by "@";
// the host up to a ":" with a decimal port (0 when above 65535), or up to
// the next "/" or "\";
// the rest after that separator is the path (absent when empty).
class TURL {
 public:
  explicit TURL(const char* text);
  ~TURL();
  TURL(const TURL&) = delete;
  TURL& operator=(const TURL&) = delete;

  const char* Scheme() const { return scheme_; }
  const char* User() const { return user_; }
  const char* Password() const { return password_; }
  const char* Host() const { return host_; }
  const char* Path() const { return path_; }
  int32_t Port() const { return port_; }

  // Fills each missing part except the path from other.
  void FillMissingFrom(const TURL& other);
  // The name after the path's last separator (points into the path); null
  // without a path.
  const char* FileName() const;
  // True when there is a path and it does not end in "/" or "\".
  bool IsFile() const;
  // Host and path both absent or equal ignoring case, and scheme absent in
  // both or equal ignoring case.
  bool Equals(const TURL& other) const;
  // Writes scheme "://" [user "@"] host [":" port] ["/" path] into buffer,
  // cut to size - 1 characters and always terminated (size 0 writes
  // nothing). The password is never written: the text form is for showing
  // and logging. Returns the length the whole form needs.
  int32_t Format(char* buffer, int32_t size) const;

 private:
  char* scheme_ = nullptr;
  char* user_ = nullptr;
  char* password_ = nullptr;
  char* host_ = nullptr;
  char* path_ = nullptr;
  int32_t port_ = 0;
};

// --- Process-wide use count and library-entry-shaped functions -------------------

// Raises (raise = true) or lowers a process-wide count; returns true when the
// count is 0 afterwards. Lowering a count of 0 leaves it 0. Any thread.
bool UpdateUseCount(bool raise);

// Functions of the platform's library-entry shape (module handle, reason,
// reserved). Neither is the library's entry point; both only return 1.
int32_t TextLibraryAttach(void* module, uint32_t reason, void* reserved);
int32_t TextLibraryDetach(void* module, uint32_t reason, void* reserved);
