// The settings store (over setup.ini) and the state store (over state.ini),
// and the two shared functions behind their rules.
//
// Values: every value is kept under a text key in the one section
// "Quorvane" of the store's file and read and written as text, whole number,
// flag (a number) or date-time (a number of seconds since 1970-01-01
// 00:00:00, in the frame of the time stored: universal for the times the
// engine compares, <brontel/ttime.h>; the main program's own "Last Agent Run
// Time" is local). Two rules apply by key:
// - a key with a word beginning "directory" (see HasWordPrefix) reads back
//   with a path separator at the end: "/" when the value holds a "/",
//   otherwise "\"; an empty value stays empty. The file keeps the value as it
//   was set.
// - a key with a word beginning "password" has its value stored scrambled
//   (each byte raised by its position, modulo 256); the key is stored plain.
// Each key is read from the file once, on first use, and kept in memory from
// then on: later changes to the file by another program are not seen.
// Setters write the file at once.
//
// Threads: a store may be used from several threads at once (the window
// thread, the agent thread, preview threads); each store guards its memory
// copies with its own lock.
//
// Lifetime of returned text: a string getter's result is never null and
// never freed by the caller. It points into the store's memory copy, valid
// until that key is set again or the store is closed, or to a default text
// the store keeps until it is closed, or to constant text.
#pragma once

#include <brontel/export.h>
#include <brontel/ttime.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct TValueCaches;  // the engine's value caches, kept out of this interface

// Writes the program folder, ending in "/", into `directory` (room for 260
// bytes): the folder of the running executable, or the folder named by the
// environment variable QUORVANE_PROGRAM_DIR when that is set. When the folder
// does not fit in 260 bytes, or cannot be found, `directory` gets the empty
// text. Any thread may call it.
BRONTEL_C void GetProgramDirectory(char* directory);

// Nonzero when `text` begins with `word`, or when any part of `text` that
// directly follows a blank (the character 32) does, comparing over the word's
// length without regard to case. "POP3 Password" has a word beginning
// "password"; "MyPassword" and "Data-Directory" have none beginning
// "password" or "directory". A null text or word gives 0.
BRONTEL_C int32_t HasWordPrefix(const char* text, const char* word);

// The settings store over one INI file in the program folder. Made by
// _OpenSetup and destroyed only by _CloseSetup; callers outside the engine
// reach it through its virtual operations by position, so their order below
// is part of the library's interface (slot 0 first), and there is no virtual
// destructor. Keys and values are NUL-terminated 8-bit text and must not be
// null.
class BRONTEL_API TSetup {
 public:
  // The store over GetProgramDirectory() + file_name. The file is neither
  // opened nor read here. When the whole path does not fit in 255
  // characters the store has no file: getters give defaults and setters fail.
  explicit TSetup(const char* file_name);
  TSetup(const TSetup&) = delete;
  TSetup& operator=(const TSetup&) = delete;

  // Slot 0: the value of key: the memory copy, else the file's value (at most
  // 255 characters, unscrambled for password keys, given a separator for
  // directory keys), else DefaultString(key) when the file has none or an
  // empty one. Defaults are not kept in the memory copy.
  virtual const char* String(const char* key);
  // Slot 1: Number(key); used for flags, nonzero meaning set.
  virtual int32_t Integer(const char* key);
  // Slot 2: the number of key: the memory copy, else the file's value read
  // as a decimal number (leading blanks, a sign, digits up to the first other
  // character; no digits give 0; beyond 32 bits, the nearest 32-bit value),
  // else DefaultNumber(key).
  virtual int32_t Number(const char* key);
  // Slot 3: sets the memory copy (SetString) and writes the value to the
  // file as given (scrambled for password keys, without the separator the
  // directory rule adds in memory). Returns 1 when written, 0 when not; on a
  // failed file write the memory copy keeps the new value. Refused before
  // anything changes (0): a key the file cannot hold, a value longer than
  // 255 characters or holding CR or LF, and a password whose scrambled form
  // would not read back unchanged (it would hold NUL, CR or LF, begin or end
  // with a blank, or be enclosed in quotes).
  virtual int32_t String(const char* key, const char* value);
  // Slot 4: Number(key, number).
  virtual int32_t Integer(const char* key, int32_t number);
  // Slot 5: sets the memory copy (SetNumber) to the number of the same bits
  // and writes it to the file as signed decimal text. Returns 1 when written,
  // 0 when the write failed or the file cannot hold the key (the latter
  // changes nothing), -1 when the memory copy refused it (nothing written).
  virtual int32_t Number(const char* key, uint32_t number);
  // Slot 6: the stored seconds as a day count since 1899-12-30 00:00.
  virtual double DateTime(const char* key);
  // Slot 7: stores the day count as seconds (cut toward zero); as slot 5.
  virtual int32_t DateTime(const char* key, double date);
  // Slot 8: the stored seconds as a TTime, in the frame they were stored in
  // (universal for "Last Site Update Time" and "Last Site Transfer Time").
  virtual TTime Time(const char* key);
  // Slot 9: stores the TTime as whole seconds; as slot 5.
  virtual int32_t Time(const char* key, const TTime& time);
  // Slot 10: memory only. Applies the directory rule, then replaces the
  // key's value or adds the key. Returns the entry's index, or -1 when memory
  // runs out or a directory value needing a separator is longer than 258
  // characters.
  virtual int32_t SetString(const char* key, const char* value);
  // Slot 11: memory only; as SetString without any rule.
  virtual int32_t SetNumber(const char* key, int32_t number);
  // Slot 12: the text of a key that has no value, by key ignoring case:
  // "Program directory": the program folder; "E-Mail Address":
  // String("POP3 Account") + "@" + String("POP3 Server"), cut to 255
  // characters; "SMTP Server": String("POP3 Server"); "BBS Short Name":
  // String("BBS Name"); "BBS Name": "Quorvane"; any other key: "".
  virtual const char* DefaultString(const char* key);
  // Slot 13: the number of a key that has no value: always 0.
  virtual int32_t DefaultNumber(const char* key);

  // The file's last-write time in universal time, as the file system keeps
  // it; the zero TTime (1601-01-01 00:00:00) when the file does not exist.
  TTime LastModifyTime();

  // The store's file (program folder + file name), or the empty text when
  // the store has no file. For engine records kept in the same file under
  // keys of their own, which they read and write with the platform's INI
  // functions and never through this store's memory copies.
  const char* FilePath() const { return path_; }

  // Not virtual, as the slot table has no destructor: a store is destroyed
  // as the class it was made as (by its close function, or as a local
  // object).
  ~TSetup();

 protected:
  // Writes key = text into the file's section at once; false when the store
  // has no file or the write fails.
  bool WriteFileValue(const char* key, const char* text);

 private:
  // A copy of text kept until the store is destroyed; equal texts share one
  // copy, so each distinct default costs memory once.
  const char* KeepDefault(const char* text);
  bool HasFile() const { return path_[0] != '\0'; }

  char path_[256];
  std::unique_ptr<TValueCaches> caches_;  // the memory copies; empty until a first value
  std::vector<std::unique_ptr<char[]>> defaults_;
  std::recursive_mutex mutex_;  // recursive: operations call each other's slots
};

// The state store: a TSetup over the state file, with the same slot table,
// that also records a task's last failure and last result.
class BRONTEL_API TPersistentState final : public TSetup {
 public:
  explicit TPersistentState(const char* file_name) : TSetup(file_name) {}
  ~TPersistentState() = default;

  // Formats printf-style (cut to 511 characters; line breaks become blanks)
  // and writes the text at once under the key "Error" or "Result", without
  // the memory copy or the key rules. Returns 1 when written, 0 when not.
  int32_t Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int32_t Result(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// A new store over program folder + file_name; null only when memory runs
// out. Close it with the matching close function; a null store is ignored.
BRONTEL_C TSetup* _OpenSetup(const char* file_name);
BRONTEL_C void _CloseSetup(TSetup* setup);
BRONTEL_C TPersistentState* _OpenPersistentState(const char* file_name);
BRONTEL_C void _ClosePersistentState(TPersistentState* state);
