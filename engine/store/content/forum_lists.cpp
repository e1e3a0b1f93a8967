// The record operations of an object: "INFO", the current list, any stream
// of the object, and the item index.
#include <brontel/forum.h>
#include <brontel/mail.h>

#include <new>
#include <string>

#include "engine/store/content/list_key_index.h"
#include "engine/store/content/message_subject_index.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_message_index.h"
#include "engine/store/content/record_stream.h"

namespace layout = record_layout;

namespace {
// Keys given to the stream operations can act as patterns. The key index is therefore asked
// whether it answers a key, and the scan remains for those it does not.
constexpr RecordMatch kObjectMatch = RecordMatch::kWildcard;
}  // namespace

// The current list's key index (list_key_index.h) answers the current
// list's find and write by key, so that they cost no scan. Every other
// change of a stream of the object goes through the stream operations below,
// which drop the index (changes of "INFO", never a list, leave it); the
// index itself rebuilds when the list's length is not the one it knew.

ListKeyIndex* TForum::IndexedCurrentList(const char* key) {
  // Null is no error: it sends the caller to the scan. Track gets the open list at each use, and
  // its refusal leads to the scan as well.
  if (!ListKeyIndex::Answers(key) || list_keys_ == nullptr || !list_keys_->Track(list_)) return nullptr;
  return list_keys_.get();
}

void TForum::DropListKeys(const TStream& changed) {
  // Streams are told apart by address. Any stream but info_ drops the index, even if it is not the
  // current list; that costs a rebuild, not a wrong answer.
  if (&changed != &info_ && list_keys_ != nullptr) list_keys_->Drop();
}

int32_t TForum::ReadNextListItem(TStream& stream, char* key, int32_t key_size, char* value, int32_t value_size,
                                 int32_t record_size) {
  return ReadNextRecord(stream, key, key_size, value, value_size, record_size);
}

int32_t TForum::ReadListItem(TStream& stream, const char* key, char* value, int32_t size, int32_t record_size) {
  return FindRecord(stream, key, value, size, record_size, kObjectMatch);
}

int32_t TForum::WriteListItem(TStream& stream, const char* key, const char* value, int32_t length,
                              int32_t record_size) {
  // Dropped before the write, so that the index does not survive a write that fails halfway.
  DropListKeys(stream);
  return WriteRecord(stream, key, value, length, record_size, kObjectMatch);
}

int32_t TForum::ChangeListItem(TStream& stream, const char* pattern, const char* new_key, const char* value,
                               int32_t length, int32_t record_size) {
  DropListKeys(stream);
  return ChangeRecord(stream, pattern, new_key, value, length, record_size, kObjectMatch);
}

void TForum::RemoveListItem(TStream& stream, const char* key, int32_t record_size) {
  DropListKeys(stream);
  RemoveRecord(stream, key, record_size, kObjectMatch);
}

int32_t TForum::ReadInfo(const char* key, char* buffer, int32_t size) {
  return ReadListItem(info_, key, buffer, size, layout::kInfoRecordSize);
}

int32_t TForum::WriteInfo(const char* key, const char* value, int32_t length) {
  // Goes through DropListKeys like other writes, but info_ is exempt there, so saving a value
  // leaves the current list's index alone.
  return WriteListItem(info_, key, value, length, layout::kInfoRecordSize);
}

void TForum::RemoveInfo(const char* key) { RemoveListItem(info_, key, layout::kInfoRecordSize); }

void TForum::SelectListKeys(const char* name, int32_t record_size) {
  // Without memory for the index, the list is searched by scans.
  if (list_keys_ == nullptr) list_keys_.reset(new (std::nothrow) ListKeyIndex);
  if (list_keys_ != nullptr) list_keys_->Select(name, record_size);
}

int32_t TForum::OpenList(const char* name, int32_t record_size) {
  list_.Close();
  // Kept because the later calls on the current list do not pass a record size.
  list_record_size_ = record_size;
  SelectListKeys(name, record_size);
  return list_.Open(storage_.Interface(), name, kReadWrite, 0, kShareExclusive);
}

int32_t TForum::CreateList(const char* name, int32_t record_size) {
  list_.Close();
  list_record_size_ = record_size;
  SelectListKeys(name, record_size);
  DropListKeys(list_);  // the stream is made anew
  return list_.Open(storage_.Interface(), name, kReadWrite, kCreate, kShareExclusive);
}

int32_t TForum::CloseList() {
  // Only the stream closes. The key index is kept, so opening the same list again can make use of
  // it once Track has compared it with the stream.
  list_.Close();
  return 1;
}

int32_t TForum::ReadNextListItem(char* key, int32_t key_size, char* value, int32_t value_size) {
  return ReadNextListItem(list_, key, key_size, value, value_size, list_record_size_);
}

int32_t TForum::ReadListItem(const char* key, char* value, int32_t size) {
  ListKeyIndex* keys = IndexedCurrentList(key);
  if (keys == nullptr) return ReadListItem(list_, key, value, size, list_record_size_);
  // Where a scan leaves the stream: after the record found, else at the end.
  const int64_t offset = keys->Find(key);
  // The second argument is the origin: an offset found counts from the start (0), a miss goes to
  // the end (2), where the read below has no record left to return.
  list_.Seek(offset >= 0 ? static_cast<int32_t>(offset) : 0, offset >= 0 ? 0 : 2);
  return ReadNextRecord(list_, nullptr, 0, value, size, list_record_size_);
}

int32_t TForum::WriteListItem(const char* key, const char* value, int32_t length) {
  ListKeyIndex* keys = IndexedCurrentList(key);
  if (keys == nullptr) return WriteListItem(list_, key, value, length, list_record_size_);
  const int64_t found = keys->Find(key);
  // A known key is overwritten where it stands and a new one goes to the end: in a list of 192
  // bytes, a key found at 64 is written at 64, an unknown one at 192.
  const uint32_t offset = found >= 0 ? static_cast<uint32_t>(found) : list_.Size();
  list_.Seek(static_cast<int32_t>(offset), 0);
  // After a failed write the stream's content at offset is uncertain, so the index is dropped
  // rather than kept with a guess.
  if (!WriteRecordAt(list_, key, value, length, list_record_size_)) {
    DropListKeys(list_);
    return 0;
  }
  // Passing the new length along with the position keeps the index in step with the list, so its
  // length check does not force a rebuild.
  keys->Written(key, offset, list_.Size());
  return 1;
}

void TForum::RemoveListItem(const char* key) { RemoveListItem(list_, key, list_record_size_); }

// The leading :: selects the free function; without it the name would mean this member.
int32_t TForum::StartMessageSearch() { return ::StartMessageSearch(index_); }

int32_t TForum::ReadNextMessageInfo(uint32_t* index, uint32_t* link_id, char* subject, int32_t size) {
  return ::ReadNextMessageInfo(index_, index, link_id, subject, size);
}

// There is nothing to release, because the search has no state but the position in index_. For the
// same reason GetNextMessageIndex and GetPrevMessageIndex disturb a search in progress: they
// restart it.
int32_t TForum::EndMessageSearch() { return 1; }

// Made on first use; null when memory is short, which TContributor::FindMessage passes on to its
// search.
MessageSubjectIndex* TForum::SubjectIndex() {
  if (subjects_ == nullptr) subjects_.reset(new (std::nothrow) MessageSubjectIndex);
  return subjects_.get();
}

void TForum::ItemIndexChanged(uint32_t size_before) {
  // Growth by exactly one record is taken for an append, which leaves the older records in place,
  // so the subject index stays. From ten records to eleven it is kept; if the size stays at ten, a
  // record may have been rewritten and it is dropped.
  if (subjects_ != nullptr && index_.Size() != size_before + layout::kMessageListRecordSize) subjects_->Drop();
}

int32_t TForum::WriteMessageInfo(uint32_t index, uint32_t link_id, const char* subject) {
  // Must be read before the write, as the comparison afterwards needs the old size.
  const uint32_t size = index_.Size();
  const int32_t written = ::WriteMessageInfo(index_, index, link_id, subject);
  ItemIndexChanged(size);
  return written;
}

int32_t TForum::ChangeMessageInfo(uint32_t index, uint32_t link_id, const char* subject) {
  const uint32_t size = index_.Size();
  const int32_t changed = ::ChangeMessageInfo(index_, index, link_id, subject);
  ItemIndexChanged(size);
  return changed;
}

void TForum::RemoveMessageInfo(uint32_t index) {
  const uint32_t size = index_.Size();
  ::RemoveMessageInfo(index_, index);
  ItemIndexChanged(size);
}

// Lends UpgradeMessageIndex access to this object through three functions. They capture this and
// are held in a local, so they serve only for the duration of the call.
int32_t TForum::Upgrade1To3() {
  MessageIndexUpgrade object;
  object.read_number = [this](const char* key) { return Number(key); };
  object.write_number = [this](const char* key, int32_t value) { return Number(key, value); };
  object.read_item = [this](uint32_t index, uint32_t* link_id, std::string* subject) {
    // Lives only inside this function, so the subject is copied into the caller's string before
    // the item goes away.
    TMail item;
    // False reports an index whose item cannot be opened, such as a gap left by a removal.
    if (!OpenMessage(index, &item)) return false;
    *link_id = static_cast<uint32_t>(item.Number(layout::kLinkId));
    *subject = item.String(layout::kSubject);
    return true;
  };
  // The index is made anew: an open one is closed first and reopened after.
  subjects_.reset();
  // OpenStreams may call this before its index is open and then opens it itself; an index that was
  // open is reopened here, whether or not the upgrade succeeded.
  const bool was_open = index_.IsOpen();
  index_.Close();
  const int32_t upgraded = UpgradeMessageIndex(storage_, object);
  if (was_open) index_.Open(storage_.Interface(), layout::kMessageList, kReadWrite, 0, kShareExclusive);
  return upgraded;
}
