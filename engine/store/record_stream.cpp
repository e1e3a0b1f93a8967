/*
 * Keeps fixed-size records in a stream, each a key, a zero byte and a value padded with zeros.
 * There is no index: a search reads from the start, one record at a time. The stream position is
 * the state the functions share, so a search must leave it where the next read or write is to
 * happen. ReadNextRecord reads from the caller's position, while finding, writing and removing
 * seek first.
 */
#include "engine/store/record_stream.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "engine/store/record_layout.h"
#include "platform/text_case.h"

namespace {

// The lower bound leaves a byte for the key and one for its zero; the upper bound keeps a record
// inside RecordBuffer, whose extra byte takes RecordKey's terminator.
bool ValidSize(int record_size) { return record_size >= 2 && record_size <= record_layout::kMaxRecordSize; }

// The bytes of one record, ready to read or write.
struct RecordBuffer {
  char bytes[record_layout::kMaxRecordSize + 1];
};

// Reads a record; true when all R bytes came.
bool ReadRaw(TStream& stream, RecordBuffer* record, int record_size) {
  return stream.Read(record->bytes, record_size) == record_size;
}

// The key of a raw record (the text up to its first zero byte, within R).
const char* RecordKey(RecordBuffer* record, int record_size) {
  record->bytes[record_size] = '\0';
  return record->bytes;
}

// Seeks to the start and reads on to the first record that matches key; true
// with the stream positioned at that record's start. Otherwise the position
// is the end of the stream.
bool SeekToMatch(TStream& stream, const char* key, int record_size, RecordMatch match) {
  stream.Seek(0, 0);
  RecordBuffer record;
  uint32_t start = 0;
  while (ReadRaw(stream, &record, record_size)) {
    if (RecordKeyMatches(RecordKey(&record, record_size), key, match)) {
      // The read has already moved past the record, so the counted start is needed to go back to
      // it.
      stream.Seek(static_cast<int32_t>(start), 0);
      return true;
    }
    start += static_cast<uint32_t>(record_size);
  }
  return false;
}

// The size counts the terminator: with size 5, "abcdef" is stored as "abcd". A null destination or
// a size below 1 writes nothing.
void CopyCut(char* destination, int size, const char* text, std::size_t length) {
  if (size <= 0 || destination == nullptr) return;
  const std::size_t room = static_cast<std::size_t>(size - 1);
  const std::size_t n = length < room ? length : room;
  std::memcpy(destination, text, n);
  destination[n] = '\0';
}

// Builds and writes the record key/value at the position.
int WriteAt(TStream& stream, const char* key, const char* value, int value_length, int record_size) {
  RecordBuffer record;
  std::memset(record.bytes, 0, sizeof record.bytes);
  const std::size_t key_length = strnlen(key, static_cast<std::size_t>(record_size - 1));
  std::memcpy(record.bytes, key, key_length);
  // One byte goes to the zero after the key and one to a zero after the value. With 16-byte
  // records and a 5-byte key, room is 9: the value fills at most bytes 6 to 14. A key of
  // record_size - 1 bytes gives -1, and the value is left out.
  const int room = record_size - static_cast<int>(key_length) - 2;
  if (room > 0 && value != nullptr) {
    // A negative length means up to the value's zero byte, as far as there is room.
    const std::size_t wanted = value_length < 0 ? static_cast<std::size_t>(room)
                                                : std::min<std::size_t>(static_cast<std::size_t>(value_length),
                                                                        static_cast<std::size_t>(room));
    std::memcpy(record.bytes + key_length + 1, value, strnlen(value, wanted));
  }
  return stream.Write(record.bytes, record_size) == record_size ? 1 : 0;
}

}  // namespace

bool RecordKeyMatches(const char* record_key, const char* key, RecordMatch match) {
  if (platform::EqualsNoCase(record_key, key)) return true;
  if (match != RecordMatch::kWildcard) return false;
  const std::size_t length = std::strlen(key);
  if (length == 0 || key[length - 1] != '*') return false;
  // "ab*" has a prefix of 2, so it matches "ABC" and "ab" but not "a".
  const std::size_t prefix = length - 1;
  return std::strlen(record_key) >= prefix && platform::CompareNoCaseN(record_key, key, prefix) == 0;
}

int ReadNextRecord(TStream& stream, char* key, int key_size, char* value, int value_size, int record_size) {
  RecordBuffer record;
  if (!ValidSize(record_size) || !ReadRaw(stream, &record, record_size)) {
    CopyCut(key, key_size, "", 0);
    CopyCut(value, value_size, "", 0);
    return 0;
  }
  const char* record_key = RecordKey(&record, record_size);
  const std::size_t key_length = std::strlen(record_key);
  CopyCut(key, key_size, record_key, key_length);
  // The value starts after the key's zero byte; a key filling the record
  // leaves no value.
  const char* record_value = record.bytes + std::min<std::size_t>(key_length + 1, record_size);
  CopyCut(value, value_size, record_value, std::strlen(record_value));
  return 1;
}

int FindRecord(TStream& stream, const char* key, char* value, int value_size, int record_size, RecordMatch match) {
  if (ValidSize(record_size)) {
    stream.Seek(0, 0);
    char record_key[record_layout::kMaxRecordSize + 1];
    // Each pass overwrites value, so on a match it already holds the right text.
    while (ReadNextRecord(stream, record_key, sizeof record_key, value, value_size, record_size)) {
      if (RecordKeyMatches(record_key, key, match)) return 1;
    }
  }
  CopyCut(value, value_size, "", 0);
  return 0;
}

int WriteRecord(TStream& stream, const char* key, const char* value, int value_length, int record_size,
                RecordMatch match) {
  return ChangeRecord(stream, key, key, value, value_length, record_size, match);
}

int ChangeRecord(TStream& stream, const char* pattern, const char* new_key, const char* value, int value_length,
                 int record_size, RecordMatch match) {
  if (!ValidSize(record_size) || !stream.IsOpen()) return 0;
  // The result is not needed: on a match the position is the record to replace, otherwise it is
  // the end and the write appends.
  SeekToMatch(stream, pattern, record_size, match);
  return WriteAt(stream, new_key, value, value_length, record_size);
}

int RemoveRecord(TStream& stream, const char* key, int record_size, RecordMatch match) {
  if (!ValidSize(record_size) || !SeekToMatch(stream, key, record_size, match)) return 0;
  // Later records move down one slot each. With 100-byte records at 0, 100 and 200, removing the
  // first copies 100 to 0 and 200 to 100, then cuts the stream from 300 to 200 bytes.
  uint32_t slot = stream.Position();
  stream.Seek(static_cast<int32_t>(slot + static_cast<uint32_t>(record_size)), 0);
  RecordBuffer record;
  while (ReadRaw(stream, &record, record_size)) {
    const uint32_t after = stream.Position();
    stream.Seek(static_cast<int32_t>(slot), 0);
    if (stream.Write(record.bytes, record_size) != record_size) return 0;
    slot += static_cast<uint32_t>(record_size);
    // The write moved the position, so it must return to the next unread record.
    stream.Seek(static_cast<int32_t>(after), 0);
  }
  const uint32_t end = stream.Position();
  if (end >= static_cast<uint32_t>(record_size)) stream.SetSize(end - static_cast<uint32_t>(record_size));
  return 1;
}

int32_t ParseRecordNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Stopping past 2147483648 keeps the 64-bit value from overflowing on long input, yet lets
    // "-2147483648" through whole. Larger values are clamped below.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void FormatRecordNumber(int32_t number, char* text) {
  // The 11 characters fit "-2147483648"; text needs a twelfth byte for the terminator.
  const std::to_chars_result end = std::to_chars(text, text + 11, number);
  *end.ptr = '\0';
}
