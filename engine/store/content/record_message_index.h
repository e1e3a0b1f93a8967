// The item index of an object, the "MESSAGE LIST" record stream (record size
// 128): one record per item, in the order the items were added (which is
// also increasing index order). The key is the item's index, a colon and the
// index of the item it replies to (0 for none), both unsigned decimal, as in
// "12:7"; the value is the item's subject. These are the index operations of
// the object class, on its open index stream; results as in record_stream.h.
#pragma once

#include <brontel/storage.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class MessageSubjectIndex;

// Positions the stream at its start; 1 when it is open.
int StartMessageSearch(TStream& index);
// The next record: its index, link id and subject (cut to size - 1); 1. At
// the end: *item = 0 and 0.
int ReadNextMessageInfo(TStream& index, uint32_t* item, uint32_t* link_id, char* subject, int size);
// The subject that the R bytes of a record keep (up to its zero byte) and
// its room: R less the key and the two zero bytes. False for a record whose
// key leaves no room for them.
bool MessageInfoSubject(const char* record, std::string_view* subject, std::size_t* room);
// The index of the first record whose subject equals subject ignoring
// case, or -1. A record holds a subject cut to its room, so subject is
// compared cut to that same room: a subject longer than the room finds the
// record it was written to. With subjects (the object's memory index of the
// stream) only the records it names are read; without it, or when it
// cannot index the stream, the stream is scanned, many records per read.
// The position is left after the record found, or at the end.
int32_t FindMessageInfoBySubject(TStream& index, const char* subject, MessageSubjectIndex* subjects = nullptr);
// The index of the last record, or 0 when there is none. Reads that record
// only.
uint32_t LastMessageInfoIndex(TStream& index);
// Overwrites the record with exactly the key "item:link_id", or appends one.
int WriteMessageInfo(TStream& index, uint32_t item, uint32_t link_id, const char* subject);
// WriteMessageInfo for a new item, without its scan where the order of the
// records makes it needless: records stand in increasing index order
// (beside the second record a replacement under a new link id appends for
// an older index), and a new item's index is above every one of them (it is
// "Last Message Index" + 1; removing the newest item lowers that to the
// index of the record before it). So when the last record's index is below
// item, no record can carry item's key and the record is appended;
// otherwise it is written as WriteMessageInfo writes it. The two differ only
// for a record of item left before a lower last index: a removed item of
// the subject families that had been replaced under two new link ids
// keeps one of its three records, which a new item of that index with that
// very link id would overwrite instead of follow.
int AppendMessageInfo(TStream& index, uint32_t item, uint32_t link_id, const char* subject);
// Rewrites the first record of item, whatever its link id, with the new link
// id and subject, in place (appended when there is none).
int ChangeMessageInfo(TStream& index, uint32_t item, uint32_t link_id, const char* subject);
// Removes the first record of item.
int RemoveMessageInfo(TStream& index, uint32_t item);

// What the upgrade to version 3 needs of the object being upgraded. The
// object passes its own value operations, so its value caches stay right.
struct MessageIndexUpgrade {
  // The object's named number (with the object's default when absent).
  std::function<int32_t(const char* key)> read_number;
  std::function<int(const char* key, int32_t value)> write_number;
  // Opens item index as the object opens its items; true with the item's
  // "LINK ID" and "SUBJECT" when it opened.
  std::function<bool(uint32_t item, uint32_t* link_id, std::string* subject)> read_item;
};

// Rebuilds "MESSAGE LIST" of files of versions 1 and 2 (which have items but
// no usable index): creates it anew in storage (0 when that fails), writes a
// record for every item from "First Message Index" to "Last Message Index"
// that opens (the upper bound read again on each turn), closes it, then sets
// "Version" to 3 and "Message Count" to last - first + 1; 1. Only the item
// storages that exist in the range are tried, in ascending order, so a
// damaged bound costs nothing.
int UpgradeMessageIndex(TStorage& storage, const MessageIndexUpgrade& object);
