// The record layout of a TPackedRecordList block, shared by the list that
// writes records and by the element views that read their own length.
//
// A block holds records back to back from its first byte, without gaps:
//   offset 0: int16 record length, little-endian as the machine stores it,
//             counting the whole record (these two bytes included);
//   offset 2: the payload, record length - 2 bytes.
// Records are moved only as whole byte ranges, so a payload never holds a
// pointer, and a record starts at any byte offset (no alignment).
#pragma once

#include <cstdint>
#include <cstring>

namespace html_record {

constexpr int kPrefixSize = 2;
// The signed 16-bit prefix limits a record, prefix included.
constexpr int kMaxRecordSize = INT16_MAX;

inline int ReadLength(const unsigned char* record) {
  int16_t length;
  std::memcpy(&length, record, sizeof length);
  return length;
}

inline void WriteLength(unsigned char* record, int length) {
  const int16_t value = static_cast<int16_t>(length);
  std::memcpy(record, &value, sizeof value);
}

// The payload size of a record, given a pointer to its payload.
inline int PayloadSize(const unsigned char* payload) { return ReadLength(payload - kPrefixSize) - kPrefixSize; }

}  // namespace html_record
