// TPackedRecordList: variable-sized records packed back to back in one
// growable memory block (layout in packed_record.h). A document of thousands
// of elements costs one allocation; a forward scan by index costs one step per
// record thanks to the cursor kept by Get, which inserting and removing
// records keep in place, so that filling a place record by record is linear.
//
// Pointers returned by Get, Append, InsertAt, ReplaceAt and the creators'
// Construct calls stay valid only until the next call that adds, removes or
// grows (the block may move). A list belongs to one thread at a time.
#pragma once

#include <cstdint>

#include "engine/html/packed_record.h"

class THTMLCreator;

class TPackedRecordList {
 public:
  // Both sizes are rounded up to a multiple of 4096. With return_records set,
  // Get returns the record (its length prefix) instead of the payload.
  // When the first block cannot be allocated the list is empty with capacity
  // 0 and grows on the first Append.
  TPackedRecordList(int32_t initial_size, int32_t growth, bool return_records);
  ~TPackedRecordList();
  TPackedRecordList(const TPackedRecordList&) = delete;
  TPackedRecordList& operator=(const TPackedRecordList&) = delete;

  // Room for a payload of `size` bytes at the end; null when memory runs out
  // or the record would not fit its 16-bit length (the list is then unchanged).
  unsigned char* Append(int32_t size) {
    if (!IsValidPayloadSize(size)) return nullptr;
    const int32_t record_size = size + html_record::kPrefixSize;
    if (!EnsureRoom(record_size)) return nullptr;
    unsigned char* record = block_ + used_;
    html_record::WriteLength(record, record_size);
    used_ += record_size;
    ++count_;
    return record + html_record::kPrefixSize;
  }
  // As Append, before the record at `index`; index == Count() appends, a
  // larger index fails (null) and changes nothing.
  unsigned char* InsertAt(int32_t size, int32_t index);
  // Removes the record at the pointer Get returned for it.
  void Delete(unsigned char* payload);
  // Removes the records first to last - 1 (0 <= first <= last <= Count(),
  // not checked) with one move of the records behind them.
  void DeleteRange(int32_t first, int32_t last);
  // Gives record `index` room for a payload of `size` bytes, in place. Null
  // when memory runs out; the old record then stays as it was.
  unsigned char* ReplaceAt(int32_t size, int32_t index);
  // The payload (or record) at 0 <= index < Count(); not checked.
  unsigned char* Get(int32_t index);
  // Makes room for `record_size` more bytes, keeping 16 bytes free behind
  // the records. 1 on success; 0 when memory runs out (nothing changes).
  int EnsureRoom(int32_t record_size) {
    return int64_t{record_size} + used_ + kSlack <= capacity_ ? 1 : Grow(record_size);
  }
  // Removes every record; a block grown past initial + 2 x growth shrinks back.
  void Clear();
  // Shrinks the block to the bytes in use.
  void Compact();

  // The creators' forms of Append, InsertAt and ReplaceAt: -1 (and nothing
  // built) when memory runs out, else the new record's index. Templates, so
  // that a creator of a known final type is called without a virtual call.
  template <class Creator>
  int32_t Add(const Creator& creator) {
    const int32_t index = count_;
    unsigned char* payload = Append(creator.Size());
    if (payload == nullptr) return -1;
    creator.Construct(payload);
    return index;
  }
  template <class Creator>
  int32_t Insert(const Creator& creator, int32_t index) {
    unsigned char* payload = InsertAt(creator.Size(), index);
    if (payload == nullptr) return -1;
    creator.Construct(payload);
    return index;
  }
  int32_t Replace(int32_t index, const THTMLCreator& creator);

  // 0 when the list holds a record, else -1.
  int32_t FirstIndex() const { return count_ > 0 ? 0 : -1; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Used() const { return used_; }
  // The records as stored, Used() bytes (for byte-exact comparisons).
  const unsigned char* Block() const { return block_; }

 private:
  static bool IsValidPayloadSize(int32_t size) {
    return size >= 0 && size <= html_record::kMaxRecordSize - html_record::kPrefixSize;
  }
  // Bytes that always stay free behind the last record.
  static constexpr int32_t kSlack = 16;

  // EnsureRoom when the block is too small: grows it by whole steps, as
  // many as needed and enough for half its size more.
  int Grow(int32_t record_size);
  void ResetCursor();
  // Moves the cursor to record `index` (0 <= index <= Count()), walking
  // forward from the cursor, or from the block's start when index lies
  // before it, and returns its offset.
  int32_t SeekTo(int32_t index);

  unsigned char* block_ = nullptr;
  int32_t cursor_ = 0;  // offset of the record at cursor_index_
  int32_t capacity_ = 0;
  int32_t used_ = 0;
  int32_t growth_;
  int32_t initial_size_;
  int32_t payload_offset_;
  int32_t count_ = 0;
  int32_t cursor_index_ = 0;
};
