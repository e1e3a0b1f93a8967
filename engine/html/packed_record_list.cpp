#include "engine/html/packed_record_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/html/html_creator.h"
#include "engine/html/packed_record.h"

namespace {

constexpr int32_t kBlockUnit = 4096;

int32_t RoundUpToBlockUnit(int32_t size) {
  if (size <= 0) return 0;
  return (size + kBlockUnit - 1) / kBlockUnit * kBlockUnit;
}

// The smallest multiple of `step` (> 0) that is at least `bytes`, and one
// step at least.
int64_t WholeSteps(int64_t bytes, int32_t step) { return std::max<int64_t>((bytes + step - 1) / step, 1) * step; }

}  // namespace

TPackedRecordList::TPackedRecordList(int32_t initial_size, int32_t growth, bool return_records)
    : growth_(RoundUpToBlockUnit(growth)),
      initial_size_(RoundUpToBlockUnit(initial_size)),
      payload_offset_(return_records ? 0 : html_record::kPrefixSize) {
  if (growth_ == 0) growth_ = kBlockUnit;
  block_ = static_cast<unsigned char*>(std::malloc(initial_size_ > 0 ? initial_size_ : 1));
  capacity_ = block_ != nullptr ? initial_size_ : 0;
}

TPackedRecordList::~TPackedRecordList() { std::free(block_); }

void TPackedRecordList::ResetCursor() {
  cursor_ = 0;
  cursor_index_ = 0;
}

int TPackedRecordList::Grow(int32_t record_size) {
  const int64_t needed = int64_t{record_size} + used_ + kSlack;
  // By whole steps, and by half the block at least, so that a list filled
  // record by record copies each byte a bounded number of times however
  // large it gets; near the size limit, by just the steps needed.
  const int64_t shortfall = needed - capacity_;
  int64_t capacity = capacity_ + WholeSteps(std::max<int64_t>(shortfall, capacity_ / 2), growth_);
  if (capacity > INT32_MAX) capacity = capacity_ + WholeSteps(shortfall, growth_);
  if (capacity > INT32_MAX) return 0;
  // realloc keeps every byte of the old block, or leaves it untouched.
  auto* grown = static_cast<unsigned char*>(std::realloc(block_, static_cast<size_t>(capacity)));
  if (grown == nullptr) return 0;
  block_ = grown;
  capacity_ = static_cast<int32_t>(capacity);
  return 1;  // the cursor is an offset: it stays valid
}

unsigned char* TPackedRecordList::InsertAt(int32_t size, int32_t index) {
  if (index < 0 || index > count_ || !IsValidPayloadSize(size)) return nullptr;
  if (index == count_) return Append(size);
  const int32_t record_size = size + html_record::kPrefixSize;
  if (!EnsureRoom(record_size)) return nullptr;
  const int32_t offset = SeekTo(index);
  unsigned char* record = block_ + offset;
  std::memmove(record + record_size, record, static_cast<size_t>(used_ - offset));
  html_record::WriteLength(record, record_size);
  used_ += record_size;
  ++count_;
  // The cursor stays on the new record, so that inserting the next one
  // behind it costs one step.
  return record + html_record::kPrefixSize;
}

void TPackedRecordList::Delete(unsigned char* payload) {
  unsigned char* record = payload - payload_offset_;
  const int32_t offset = static_cast<int32_t>(record - block_);
  const int32_t record_size = html_record::ReadLength(record);
  std::memmove(record, record + record_size, static_cast<size_t>(used_ - offset - record_size));
  used_ -= record_size;
  --count_;
  // The cursor keeps its record: a record removed before it moves it down
  // one; one removed at or behind it leaves it where it is (at the cursor,
  // the next record takes the removed one's place and index).
  if (offset < cursor_) {
    cursor_ -= record_size;
    --cursor_index_;
  } else if (cursor_index_ >= count_) {
    ResetCursor();
  }
}

void TPackedRecordList::DeleteRange(int32_t first, int32_t last) {
  if (first >= last) return;
  const int32_t from = SeekTo(first);
  int32_t to = from;
  for (int32_t i = first; i < last; ++i) to += html_record::ReadLength(block_ + to);
  std::memmove(block_ + from, block_ + to, static_cast<size_t>(used_ - to));
  used_ -= to - from;
  count_ -= last - first;
  // The cursor stays at `first`, where the records behind the range now begin.
  if (cursor_index_ >= count_) ResetCursor();
}

unsigned char* TPackedRecordList::ReplaceAt(int32_t size, int32_t index) {
  if (!IsValidPayloadSize(size)) return nullptr;
  const int32_t record_size = size + html_record::kPrefixSize;
  const int32_t offset = SeekTo(index);
  const int32_t old_size = html_record::ReadLength(block_ + offset);
  // The records behind move once, by the difference, and only when the
  // size changes; the cursor stays on this record.
  if (record_size > old_size && !EnsureRoom(record_size - old_size)) return nullptr;
  unsigned char* record = block_ + offset;
  std::memmove(record + record_size, record + old_size, static_cast<size_t>(used_ - offset - old_size));
  html_record::WriteLength(record, record_size);
  used_ += record_size - old_size;
  return record + html_record::kPrefixSize;
}

int32_t TPackedRecordList::SeekTo(int32_t index) {
  if (index < cursor_index_) ResetCursor();
  while (cursor_index_ < index) {
    cursor_ += html_record::ReadLength(block_ + cursor_);
    ++cursor_index_;
  }
  return cursor_;
}

unsigned char* TPackedRecordList::Get(int32_t index) { return block_ + SeekTo(index) + payload_offset_; }

void TPackedRecordList::Clear() {
  if (capacity_ > initial_size_ + 2 * growth_) {
    auto* shrunk = static_cast<unsigned char*>(std::realloc(block_, static_cast<size_t>(initial_size_ > 0 ? initial_size_ : 1)));
    if (shrunk != nullptr) {
      block_ = shrunk;
      capacity_ = initial_size_;
    }
  }
  used_ = 0;
  count_ = 0;
  ResetCursor();
}

void TPackedRecordList::Compact() {
  auto* compacted = static_cast<unsigned char*>(std::realloc(block_, static_cast<size_t>(used_ > 0 ? used_ : 1)));
  if (compacted != nullptr) {
    block_ = compacted;
    capacity_ = used_;
  }
  ResetCursor();
}

int32_t TPackedRecordList::Replace(int32_t index, const THTMLCreator& creator) {
  unsigned char* payload = ReplaceAt(creator.Size(), index);
  if (payload == nullptr) return -1;
  creator.Construct(payload);
  return index;
}
