// The record operations on one open record stream of record size R
// (record_layout.h): read the next record, find, write (overwrite in place or
// append), change (rewrite the record that matches a pattern with a new
// key), remove (closing the gap). They return 1 on success and 0 otherwise;
// a failed write leaves the stream as it was up to the failing record. R
// must be 2 to 512; other sizes fail.
//
// Keys and values are NUL-terminated 8-bit text. Records stay in the order
// they were appended.
#pragma once

#include <brontel/storage.h>

#include <cstdint>
#include <functional>

// How a record's key is compared with the key asked for, ignoring case
// either way (platform::EqualsNoCase).
enum class RecordMatch {
  // The streams of an item: the whole key only.
  kWholeKey,
  // The streams of an object: the whole key, or, when the key asked for ends
  // in "*", every record key that begins with the other characters ("*"
  // alone matches every record).
  kWildcard,
};

// True when record_key matches key under the rule.
bool RecordKeyMatches(const char* record_key, const char* key, RecordMatch match);

// Reads R bytes at the position. When a whole record came: its key and value
// into the buffers, each cut to its buffer size - 1, and 1. At the end (fewer
// than R bytes), both buffers are emptied and 0 is returned. A buffer with
// size 0 (it may be null) receives nothing.
int ReadNextRecord(TStream& stream, char* key, int key_size, char* value, int value_size, int record_size);

// Calls visit with the R bytes (no terminator) of each whole record from
// the start of the stream, reading many records per read, until visit
// returns true; the position is then after that record, as after reading
// the records one at a time up to it, and 1 is returned. 0 at the end of
// the stream (or at a record that cannot be read).
int VisitRecords(TStream& stream, int record_size, const std::function<bool(const char* record)>& visit);

// From the start, the value of the first record that matches key, cut to
// value_size - 1; 0 with the value emptied when none does.
int FindRecord(TStream& stream, const char* key, char* value, int value_size, int record_size, RecordMatch match);

// Overwrites the first record that matches key, in place, or appends one at
// the end of the stream (after a partial last record, if any). The record
// holds the key cut to R - 1 characters and, after its zero byte, the first
// value_length bytes of value (-1: all of it; never past its NUL), cut to
// R - (key length) - 2. 1 when all R bytes were written.
int WriteRecord(TStream& stream, const char* key, const char* value, int value_length, int record_size,
                RecordMatch match);

// Writes the record as WriteRecord builds it at the stream's position,
// over whatever is there: for a caller that knows where the record of key
// is. 1 when all R bytes were written.
int WriteRecordAt(TStream& stream, const char* key, const char* value, int value_length, int record_size);

// Appends the record as WriteRecord builds it at the end of the stream
// (after a partial last record, if any), without looking for a record that
// matches key: for a caller that knows none does. Result and position as
// WriteRecord's.
int AppendRecord(TStream& stream, const char* key, const char* value, int value_length, int record_size);

// Reads the last whole record of the stream as ReadNextRecord does; 0 with
// both buffers emptied when the stream holds none. The position is left
// after that record.
int ReadLastRecord(TStream& stream, char* key, int key_size, char* value, int value_size, int record_size);

// As WriteRecord, but the record sought is the first that matches pattern
// and the record written carries new_key (whose length decides the room for
// the value).
int ChangeRecord(TStream& stream, const char* pattern, const char* new_key, const char* value, int value_length,
                 int record_size, RecordMatch match);

// Removes the first record that matches key: every following record moves
// one place down and the stream is cut by one record. Nothing changes when
// no record matches. 1 when a record was removed.
int RemoveRecord(TStream& stream, const char* key, int record_size, RecordMatch match);

// Numbers in records: signed decimal text, read back as the leading decimal
// number of the text (an optional sign and digits after optional blanks; 0
// when there is none; values beyond 32 bits are cut to the nearest limit).
int32_t ParseRecordNumber(const char* text);
// Writes number as signed decimal text into text (12 bytes of room).
void FormatRecordNumber(int32_t number, char* text);
