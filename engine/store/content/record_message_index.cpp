/*
 * Keeps a searchable list of an object's items as fixed-size text records, turning item numbers,
 * link ids and subjects into record keys and values and leaving the stream reads and writes to the
 * record operations. Reading a list means rewinding once and then taking records from the stream's
 * position, which searches and writes on the same stream also move. Subject searches go through a
 * memory index when one can follow the stream and scan the records otherwise. Older objects get
 * the list rebuilt from the item storages they hold.
 */
#include "engine/store/content/record_message_index.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/store/content/content_item_name.h"
#include "engine/store/content/message_subject_index.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_stream.h"
#include "platform/cfb/cfb.h"
#include "platform/text_case.h"

namespace {

constexpr int kRecordSize = record_layout::kMessageListRecordSize;
// Index keys are short: two 10-digit numbers and a colon.
constexpr int kKeySize = 65;

// Parses "index:link" (each unsigned decimal); missing parts read as 0.
void ParseIndexKey(const char* key, uint32_t* item, uint32_t* link_id) {
  // Both numbers start at 0 because sscanf leaves a part it cannot read untouched: "12" gives item
  // 12 and link id 0.
  unsigned long first = 0;
  unsigned long second = 0;
  std::sscanf(key, "%lu:%lu", &first, &second);
  *item = static_cast<uint32_t>(first);
  *link_id = static_cast<uint32_t>(second);
}

// "index:link", each unsigned decimal, into key (kKeySize bytes).
void FormatIndexKey(uint32_t item, uint32_t link_id, char* key) {
  std::snprintf(key, kKeySize, "%lu:%lu", static_cast<unsigned long>(item), static_cast<unsigned long>(link_id));
}

// The indices of the items storage holds (sub-storages named as items are),
// in ascending order.
std::vector<uint32_t> ItemIndices(TStorage& storage) {
  std::vector<platform::cfb::ElementInfo> elements;
  std::vector<uint32_t> indices;
  if (storage.Interface() == nullptr || storage.Interface()->List(&elements) != platform::cfb::Status::kOk) {
    return indices;
  }
  for (const platform::cfb::ElementInfo& e : elements) {
    uint32_t index = 0;
    const char* end = e.name.data() + e.name.size();
    // An empty name or a number too large for 32 bits also ends the parse at end, with index still
    // 0, and "007" parses as 7. Comparing with the name formatted back from index is what turns
    // such names away.
    if (e.type != platform::cfb::ElementType::kStorage || std::from_chars(e.name.data(), end, index).ptr != end ||
        e.name != ContentItemName(index).c_str()) {
      continue;
    }
    indices.push_back(index);
  }
  // The upgrade stops at the first index above its upper bound and writes records in this order,
  // so both depend on the sort.
  std::sort(indices.begin(), indices.end());
  return indices;
}

}  // namespace

int StartMessageSearch(TStream& index) {
  if (!index.IsOpen()) return 0;
  index.Seek(0, 0);
  return 1;
}

int ReadNextMessageInfo(TStream& index, uint32_t* item, uint32_t* link_id, char* subject, int size) {
  char key[kKeySize];
  // At the end the subject buffer is emptied and *link_id keeps its earlier value.
  if (!ReadNextRecord(index, key, sizeof key, subject, size, kRecordSize)) {
    *item = 0;
    return 0;
  }
  ParseIndexKey(key, item, link_id);
  return 1;
}

bool MessageInfoSubject(const char* record, std::string_view* subject, std::size_t* room) {
  const std::size_t key_length = strnlen(record, kRecordSize);
  // The two bytes are the zero after the key and the one that ends the subject. For "12:7" the key
  // takes 4 bytes, the subject starts at byte 5 and its room is 128 - 4 - 2 = 122.
  if (key_length + 2 > static_cast<std::size_t>(kRecordSize)) return false;
  *room = kRecordSize - key_length - 2;
  const char* kept = record + key_length + 1;
  *subject = std::string_view(kept, strnlen(kept, *room));
  return true;
}

namespace {

// True, with the record's index in *item, when the record carries subject.
bool CarriesSubject(const char* record, const char* subject, uint32_t* item) {
  std::string_view kept;
  std::size_t room = 0;
  // Limiting the comparison to room keeps it inside the record's bytes and lets a longer subject
  // match its stored, cut form.
  if (!MessageInfoSubject(record, &kept, &room) || platform::CompareNoCaseN(kept.data(), subject, room) != 0) {
    return false;
  }
  char key[kKeySize];
  // The raw record need not have a zero byte within the key buffer's size, so the key is cut to 64
  // characters and terminated before sscanf sees it.
  const std::size_t length = std::min<std::size_t>(strnlen(record, kRecordSize), kKeySize - 1);
  std::memcpy(key, record, length);
  key[length] = '\0';
  uint32_t link_id = 0;
  ParseIndexKey(key, item, &link_id);
  return true;
}

// FindMessageInfoBySubject through the memory index: the records it names, in order.
int32_t FindIndexedSubject(TStream& index, const char* subject, const MessageSubjectIndex& subjects) {
  char record[kRecordSize];
  for (const uint32_t offset : subjects.Candidates(subject)) {
    index.Seek(static_cast<int32_t>(offset), 0);
    uint32_t item = 0;
    // A candidate counts only once its record has been read whole and its subject compared;
    // otherwise the next one is tried.
    if (index.Read(record, kRecordSize) == kRecordSize && CarriesSubject(record, subject, &item)) {
      return static_cast<int32_t>(item);
    }
  }
  // Leaves the position where an unsuccessful scan of the whole stream would.
  index.Seek(0, 2);
  return -1;
}

}  // namespace

int32_t FindMessageInfoBySubject(TStream& index, const char* subject, MessageSubjectIndex* subjects) {
  // Once the memory index tracks the stream its answer is final: -1 from it does not lead to a
  // scan.
  if (subjects != nullptr && subjects->Track(index)) return FindIndexedSubject(index, subject, *subjects);
  uint32_t found = 0;
  const auto matches = [&](const char* record) { return CarriesSubject(record, subject, &found); };
  if (!VisitRecords(index, kRecordSize, matches)) return -1;
  return static_cast<int32_t>(found);
}

uint32_t LastMessageInfoIndex(TStream& index) {
  char key[kKeySize];
  uint32_t last = 0;
  uint32_t link_id = 0;
  // On an empty stream nothing is parsed and last stays 0, which lies below every real item index.
  if (ReadLastRecord(index, key, sizeof key, nullptr, 0, kRecordSize)) ParseIndexKey(key, &last, &link_id);
  return last;
}

int WriteMessageInfo(TStream& index, uint32_t item, uint32_t link_id, const char* subject) {
  char key[kKeySize];
  FormatIndexKey(item, link_id, key);
  // The key ends in a digit, so the wildcard rule amounts to a whole-key match here. Writing
  // "12:9" does not replace "12:7" but appends a second record for item 12.
  return WriteRecord(index, key, subject, -1, kRecordSize, RecordMatch::kWildcard);
}

int AppendMessageInfo(TStream& index, uint32_t item, uint32_t link_id, const char* subject) {
  const uint32_t last = LastMessageInfoIndex(index);
  char key[kKeySize];
  FormatIndexKey(item, link_id, key);
  // With a last index of 12, item 13 is appended at once, while item 12 or 9 goes through the
  // scan, since its key may already be present.
  if (last >= item) return WriteRecord(index, key, subject, -1, kRecordSize, RecordMatch::kWildcard);
  return AppendRecord(index, key, subject, -1, kRecordSize);
}

int ChangeMessageInfo(TStream& index, uint32_t item, uint32_t link_id, const char* subject) {
  char pattern[kKeySize];
  char key[kKeySize];
  // The colon before the star keeps item 12 from matching the records of item 120.
  std::snprintf(pattern, sizeof pattern, "%lu:*", static_cast<unsigned long>(item));
  FormatIndexKey(item, link_id, key);
  return ChangeRecord(index, pattern, key, subject, -1, kRecordSize, RecordMatch::kWildcard);
}

int RemoveMessageInfo(TStream& index, uint32_t item) {
  char pattern[kKeySize];
  std::snprintf(pattern, sizeof pattern, "%lu:*", static_cast<unsigned long>(item));
  // Later records move down by 128 bytes, so offsets taken before the removal no longer point at
  // the same records.
  return RemoveRecord(index, pattern, kRecordSize, RecordMatch::kWildcard);
}

int UpgradeMessageIndex(TStorage& storage, const MessageIndexUpgrade& object) {
  TStream index;
  if (!index.Open(storage.Interface(), record_layout::kMessageList, 2, 0x1000, 0x10)) return 0;
  const uint32_t first = static_cast<uint32_t>(object.read_number(record_layout::kFirstMessageIndex));
  // Only items that exist can open: walking those of the range gives the
  // index the walk over every number of it gives, without trying billions
  // of opens when "Last Message Index" is damaged (-1 reads as 4294967295).
  for (const uint32_t item : ItemIndices(storage)) {
    if (item < first) continue;
    if (item > static_cast<uint32_t>(object.read_number(record_layout::kLastMessageIndex))) break;
    uint32_t link_id = 0;
    std::string subject;
    if (object.read_item(item, &link_id, &subject)) WriteMessageInfo(index, item, link_id, subject.c_str());
  }
  // The version is raised only after the rebuilt list is closed; a list that could not be opened
  // returned earlier with the version untouched.
  index.Close();
  object.write_number(record_layout::kVersion, record_layout::kCurrentVersion);
  const int32_t last = object.read_number(record_layout::kLastMessageIndex);
  // The count comes from the range, not from the records written: first 1 and last 20 give 20 even
  // if some items are missing, and first 1 with last 0 gives 0. Unsigned arithmetic avoids signed
  // overflow on extreme bounds.
  object.write_number(record_layout::kMessageCount,
                      static_cast<int32_t>(static_cast<uint32_t>(last) - first + 1));
  return 1;
}
