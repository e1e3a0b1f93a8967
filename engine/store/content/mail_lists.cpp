// The record operations of an item: "INFO", the current list and any stream
// of the item. Keys match whole keys only.
#include <brontel/mail.h>

#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_stream.h"

namespace layout = record_layout;

namespace {
// Finding, writing, changing and removing all use this one rule, so they agree on which record a
// key means.
constexpr RecordMatch kItemMatch = RecordMatch::kWholeKey;
constexpr int32_t kReadWrite = 0x2;
constexpr int32_t kCreate = 0x1000;
constexpr int32_t kShareExclusive = 0x10;
}  // namespace

// Takes no match rule because it looks for no key: it goes on from where the stream stands, so a
// search on the same stream between two calls can change what comes next.
int32_t TMail::ReadNextListItem(TStream& stream, char* key, int32_t key_size, char* value, int32_t value_size,
                                int32_t record_size) {
  return ReadNextRecord(stream, key, key_size, value, value_size, record_size);
}

int32_t TMail::ReadListItem(TStream& stream, const char* key, char* value, int32_t size, int32_t record_size) {
  return FindRecord(stream, key, value, size, record_size, kItemMatch);
}

int32_t TMail::WriteListItem(TStream& stream, const char* key, const char* value, int32_t length, int32_t record_size) {
  return WriteRecord(stream, key, value, length, record_size, kItemMatch);
}

int32_t TMail::ChangeListItem(TStream& stream, const char* pattern, const char* new_key, const char* value,
                              int32_t length, int32_t record_size) {
  return ChangeRecord(stream, pattern, new_key, value, length, record_size, kItemMatch);
}

void TMail::RemoveListItem(TStream& stream, const char* key, int32_t record_size) {
  RemoveRecord(stream, key, record_size, kItemMatch);
}

// The info stream is handled by the same record routines as lists, with its own fixed record size.
int32_t TMail::ReadInfo(const char* key, char* buffer, int32_t size) {
  return ReadListItem(info_, key, buffer, size, layout::kInfoRecordSize);
}

int32_t TMail::WriteInfo(const char* key, const char* value, int32_t length) {
  return WriteListItem(info_, key, value, length, layout::kInfoRecordSize);
}

void TMail::RemoveInfo(const char* key) { RemoveListItem(info_, key, layout::kInfoRecordSize); }

int32_t TMail::OpenList(const char* name, int32_t record_size) {
  // An item has one current list, so opening another gives up the previous one, even if the new
  // open then fails.
  list_.Close();
  // Remembered because the current-list calls below take no size. It must be the size the list was
  // written with: in a list of 100-byte records the second starts at byte 100, but a size of 80
  // would look for it at byte 80.
  list_record_size_ = record_size;
  return list_.Open(storage_.Interface(), name, kReadWrite, 0, kShareExclusive);
}

int32_t TMail::CreateList(const char* name, int32_t record_size) {
  list_.Close();
  list_record_size_ = record_size;
  // Differs from OpenList only in passing kCreate, where OpenList passes 0 and so needs a stream
  // that exists.
  return list_.Open(storage_.Interface(), name, kReadWrite, kCreate, kShareExclusive);
}

int32_t TMail::CloseList() {
  list_.Close();
  // The result is 1 whether or not a list was open.
  return 1;
}

int32_t TMail::ReadNextListItem(char* key, int32_t key_size, char* value, int32_t value_size) {
  return ReadNextListItem(list_, key, key_size, value, value_size, list_record_size_);
}

int32_t TMail::ReadListItem(const char* key, char* value, int32_t size) {
  return ReadListItem(list_, key, value, size, list_record_size_);
}

int32_t TMail::WriteListItem(const char* key, const char* value, int32_t length) {
  return WriteListItem(list_, key, value, length, list_record_size_);
}

void TMail::RemoveListItem(const char* key) { RemoveListItem(list_, key, list_record_size_); }
