/*
 * Maps each folded record key to the offset of the first record that holds it. Select only notes
 * which list is wanted; Track compares that with what is indexed and rescans on a difference. Find
 * and Written rely on a Track that has succeeded.
 */
#include "engine/store/content/list_key_index.h"

#include <cstring>

#include "engine/store/content/record_stream.h"
#include "platform/text_case.h"

namespace {

// text folded (platform::FoldCase), up to its first zero byte or limit bytes.
std::string Folded(const char* text, std::size_t limit) {
  std::string folded;
  for (std::size_t i = 0; i < limit && text[i] != '\0'; ++i) {
    folded.push_back(static_cast<char>(platform::FoldCase(static_cast<unsigned char>(text[i]))));
  }
  return folded;
}

}  // namespace

void ListKeyIndex::Select(const char* name, int record_size) {
  selected_name_ = Folded(name, std::strlen(name));
  selected_record_size_ = record_size;
}

void ListKeyIndex::Drop() {
  indexed_name_.clear();
  first_offsets_.clear();
}

bool ListKeyIndex::Track(TStream& stream) {
  const int record_size = selected_record_size_;
  const uint32_t size = stream.Size();
  // A partial record at the end rules out indexing: 250 bytes with 100-byte records leave 50 over.
  if (!stream.IsOpen() || record_size <= 0 || size % static_cast<uint32_t>(record_size) != 0) {
    Drop();
    return false;
  }
  if (!indexed_name_.empty() && indexed_name_ == selected_name_ && record_size_ == record_size &&
      stream_size_ == size) {
    return true;
  }
  Drop();
  uint32_t offset = 0;
  VisitRecords(stream, record_size, [&](const char* record) {
    // emplace keeps an entry that exists, so of two records with the same folded key the lower
    // offset stays.
    first_offsets_.emplace(Folded(record, static_cast<std::size_t>(record_size)), offset);
    offset += static_cast<uint32_t>(record_size);
    return false;
  });
  if (offset != size) {  // a record could not be read
    Drop();
    return false;
  }
  indexed_name_ = selected_name_;
  record_size_ = record_size;
  stream_size_ = size;
  return true;
}

bool ListKeyIndex::Answers(const char* key) {
  const std::size_t length = std::strlen(key);
  // The empty key is tested first because length - 1 would wrap around.
  return length == 0 || key[length - 1] != '*';
}

int64_t ListKeyIndex::Find(const char* key) const {
  const auto found = first_offsets_.find(Folded(key, std::strlen(key)));
  return found == first_offsets_.end() ? -1 : static_cast<int64_t>(found->second);
}

void ListKeyIndex::Written(const char* key, uint32_t offset, uint32_t stream_size) {
  // One byte of the record is left for the closing zero: with 64-byte records a 70-character key
  // is indexed by its first 63. Overwriting a known key leaves its offset as it was.
  first_offsets_.emplace(Folded(key, static_cast<std::size_t>(record_size_ - 1)), offset);
  stream_size_ = stream_size;
}
