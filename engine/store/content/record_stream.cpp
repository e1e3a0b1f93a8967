#include "engine/store/content/record_stream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "engine/store/content/record_layout.h"
#include "platform/text_case.h"

namespace {

bool ValidSize(int record_size) { return record_size >= 2 && record_size <= record_layout::kMaxRecordSize; }

// Scans read records in chunks of about this many bytes.
constexpr int kScanBytes = 16 * 1024;

// The bytes of one record, ready to read or write.
struct RecordBuffer {
  char bytes[record_layout::kMaxRecordSize + 1];
};

// Reads a record; true when all R bytes came.
bool ReadRaw(TStream& stream, RecordBuffer* record, int record_size) {
  return stream.Read(record->bytes, record_size) == record_size;
}

// platform::FoldCase of every byte, taken once, so that a scan folds a byte
// with a look-up instead of a call: the same rule, only faster.
const unsigned char* FoldTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> folded{};
    for (int c = 0; c < 256; ++c) folded[c] = platform::FoldCase(static_cast<unsigned char>(c));
    return folded;
  }();
  return table.data();
}

// The key asked for, folded once, and the rule to match record keys with;
// it answers as RecordKeyMatches does.
class KeyMatcher {
 public:
  KeyMatcher(const char* key, RecordMatch match) {
    const unsigned char* fold = FoldTable();
    for (const char* c = key; *c != '\0'; ++c) folded_.push_back(static_cast<char>(fold[static_cast<unsigned char>(*c)]));
    if (match == RecordMatch::kWildcard && !folded_.empty() && folded_.back() == '*') prefix_ = folded_.size() - 1;
  }

  // record_key is the text up to its first zero byte, or its first limit
  // bytes when it has none there.
  bool Matches(const char* record_key, std::size_t limit) const {
    const unsigned char* fold = FoldTable();
    const char* key = folded_.c_str();
    std::size_t i = 0;
    for (;; ++i) {
      const char c = i < limit ? static_cast<char>(fold[static_cast<unsigned char>(record_key[i])]) : '\0';
      if (c != key[i]) break;
      if (c == '\0') return true;
    }
    // The key is "prefix*" and the record key begins with the prefix.
    return prefix_ != kNoPrefix && i >= prefix_;
  }

 private:
  static constexpr std::size_t kNoPrefix = static_cast<std::size_t>(-1);
  std::string folded_;
  std::size_t prefix_ = kNoPrefix;
};

// Walks the records of a stream from its start, reading many at a time so
// that a scan costs few reads. A read that fails is tried again from the
// start of its chunk one record at a time, so the walk stops at the record
// that cannot be read, and leaves the position where a walk record by record
// leaves it: at the end of the stream, or at the start of that record.
class RecordScanner {
 public:
  RecordScanner(TStream& stream, int record_size)
      : stream_(stream), record_size_(record_size), per_chunk_(std::max(1, kScanBytes / record_size)) {
    stream_.Seek(0, 0);
  }

  // The next whole record (record_size bytes, no terminator), or null at the
  // end of the stream or at a record that cannot be read. Valid until the
  // next call.
  const char* Next() {
    if (next_ == count_ && !Refill()) return nullptr;
    offset_ = chunk_start_ + static_cast<uint32_t>(next_ * record_size_);
    return buffer_ + (next_++) * record_size_;
  }
  // Where the record that Next returned last starts.
  uint32_t Offset() const { return offset_; }

 private:
  bool Refill() {
    next_ = count_ = 0;
    if (done_) return false;
    chunk_start_ = stream_.Position();
    const int wanted = (one_by_one_ ? 1 : per_chunk_) * record_size_;
    const int got = stream_.Read(buffer_, wanted);
    if (got < 0 && !one_by_one_) {
      // The read left the position at the chunk's start.
      one_by_one_ = true;
      return Refill();
    }
    done_ = got < wanted;
    count_ = got < 0 ? 0 : got / record_size_;
    return count_ > 0;
  }

  TStream& stream_;
  const int record_size_;
  const int per_chunk_;
  bool one_by_one_ = false;
  bool done_ = false;
  int next_ = 0;
  int count_ = 0;
  uint32_t chunk_start_ = 0;
  uint32_t offset_ = 0;
  char buffer_[kScanBytes];
};

// Seeks to the start and reads on to the first record that matches key; true
// with the stream positioned at that record's start. Otherwise the position
// is the end of the stream.
bool SeekToMatch(TStream& stream, const char* key, int record_size, RecordMatch match) {
  const KeyMatcher matcher(key, match);
  RecordScanner scan(stream, record_size);
  while (const char* record = scan.Next()) {
    if (matcher.Matches(record, static_cast<std::size_t>(record_size))) {
      stream.Seek(static_cast<int32_t>(scan.Offset()), 0);
      return true;
    }
  }
  return false;
}

void CopyCut(char* destination, int size, const char* text, std::size_t length) {
  if (size <= 0 || destination == nullptr) return;
  const std::size_t room = static_cast<std::size_t>(size - 1);
  const std::size_t n = length < room ? length : room;
  std::memcpy(destination, text, n);
  destination[n] = '\0';
}

// The key and value of the R raw bytes of a record into the buffers, each
// cut to its buffer size - 1.
void ParseRecord(const char* bytes, int record_size, char* key, int key_size, char* value, int value_size) {
  RecordBuffer record;
  std::memcpy(record.bytes, bytes, static_cast<std::size_t>(record_size));
  record.bytes[record_size] = '\0';
  const std::size_t key_length = std::strlen(record.bytes);
  CopyCut(key, key_size, record.bytes, key_length);
  // The value starts after the key's zero byte; a key filling the record
  // leaves no value.
  const char* record_value = record.bytes + std::min<std::size_t>(key_length + 1, record_size);
  CopyCut(value, value_size, record_value, std::strlen(record_value));
}

// Builds and writes the record key/value at the position.
int WriteAt(TStream& stream, const char* key, const char* value, int value_length, int record_size) {
  RecordBuffer record;
  std::memset(record.bytes, 0, sizeof record.bytes);
  const std::size_t key_length = strnlen(key, static_cast<std::size_t>(record_size - 1));
  std::memcpy(record.bytes, key, key_length);
  const int room = record_size - static_cast<int>(key_length) - 2;
  if (room > 0 && value != nullptr) {
    const std::size_t wanted = value_length < 0 ? static_cast<std::size_t>(room)
                                                : std::min<std::size_t>(static_cast<std::size_t>(value_length),
                                                                        static_cast<std::size_t>(room));
    std::memcpy(record.bytes + key_length + 1, value, strnlen(value, wanted));
  }
  return stream.Write(record.bytes, record_size) == record_size ? 1 : 0;
}

}  // namespace

bool RecordKeyMatches(const char* record_key, const char* key, RecordMatch match) {
  return KeyMatcher(key, match).Matches(record_key, std::strlen(record_key));
}

int ReadNextRecord(TStream& stream, char* key, int key_size, char* value, int value_size, int record_size) {
  RecordBuffer record;
  if (!ValidSize(record_size) || !ReadRaw(stream, &record, record_size)) {
    CopyCut(key, key_size, "", 0);
    CopyCut(value, value_size, "", 0);
    return 0;
  }
  ParseRecord(record.bytes, record_size, key, key_size, value, value_size);
  return 1;
}

int VisitRecords(TStream& stream, int record_size, const std::function<bool(const char* record)>& visit) {
  if (!ValidSize(record_size)) return 0;
  RecordScanner scan(stream, record_size);
  while (const char* record = scan.Next()) {
    if (!visit(record)) continue;
    stream.Seek(static_cast<int32_t>(scan.Offset() + static_cast<uint32_t>(record_size)), 0);
    return 1;
  }
  return 0;
}

int FindRecord(TStream& stream, const char* key, char* value, int value_size, int record_size, RecordMatch match) {
  const KeyMatcher matcher(key, match);
  const auto matches = [&](const char* record) {
    if (!matcher.Matches(record, static_cast<std::size_t>(record_size))) return false;
    ParseRecord(record, record_size, nullptr, 0, value, value_size);
    return true;
  };
  if (VisitRecords(stream, record_size, matches)) return 1;
  CopyCut(value, value_size, "", 0);
  return 0;
}

int WriteRecord(TStream& stream, const char* key, const char* value, int value_length, int record_size,
                RecordMatch match) {
  return ChangeRecord(stream, key, key, value, value_length, record_size, match);
}

int WriteRecordAt(TStream& stream, const char* key, const char* value, int value_length, int record_size) {
  if (!ValidSize(record_size) || !stream.IsOpen()) return 0;
  return WriteAt(stream, key, value, value_length, record_size);
}

int AppendRecord(TStream& stream, const char* key, const char* value, int value_length, int record_size) {
  if (!ValidSize(record_size) || !stream.IsOpen()) return 0;
  stream.Seek(0, 2);
  return WriteAt(stream, key, value, value_length, record_size);
}

int ReadLastRecord(TStream& stream, char* key, int key_size, char* value, int value_size, int record_size) {
  const uint32_t records = ValidSize(record_size) ? stream.Size() / static_cast<uint32_t>(record_size) : 0;
  if (records == 0 || !stream.IsOpen()) {
    CopyCut(key, key_size, "", 0);
    CopyCut(value, value_size, "", 0);
    return 0;
  }
  stream.Seek(static_cast<int32_t>((records - 1) * static_cast<uint32_t>(record_size)), 0);
  return ReadNextRecord(stream, key, key_size, value, value_size, record_size);
}

int ChangeRecord(TStream& stream, const char* pattern, const char* new_key, const char* value, int value_length,
                 int record_size, RecordMatch match) {
  if (!ValidSize(record_size) || !stream.IsOpen()) return 0;
  SeekToMatch(stream, pattern, record_size, match);
  return WriteAt(stream, new_key, value, value_length, record_size);
}

int RemoveRecord(TStream& stream, const char* key, int record_size, RecordMatch match) {
  if (!ValidSize(record_size) || !SeekToMatch(stream, key, record_size, match)) return 0;
  uint32_t slot = stream.Position();
  stream.Seek(static_cast<int32_t>(slot + static_cast<uint32_t>(record_size)), 0);
  RecordBuffer record;
  while (ReadRaw(stream, &record, record_size)) {
    const uint32_t after = stream.Position();
    stream.Seek(static_cast<int32_t>(slot), 0);
    if (stream.Write(record.bytes, record_size) != record_size) return 0;
    slot += static_cast<uint32_t>(record_size);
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
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void FormatRecordNumber(int32_t number, char* text) {
  const std::to_chars_result end = std::to_chars(text, text + 11, number);
  *end.ptr = '\0';
}
