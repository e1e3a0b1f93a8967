// A memory index of the keys of an object's current list (TForum::OpenList):
// each key, folded as record lookups fold it, with the offset of the first
// record that carries it. One scan builds it; the object's own writes through
// its current-list operations keep it in step, so finding, overwriting and
// appending a record by key costs no scan however long the list grows (a
// mailing list of thousands of subscribers).
//
// The index outlives CloseList: reopening the same list finds it again. It
// trusts only what it saw: it is built again whenever the stream's length
// differs from the length it last knew, and the object drops it whenever the
// list is changed in another way (a removal moves records, a change rewrites
// a key, CreateList makes the stream anew). A stream whose length is not a
// whole number of records is not indexed: its lookups scan, as they must to
// find what a scan finds.
#pragma once

#include <brontel/storage.h>

#include <cstdint>
#include <string>
#include <unordered_map>

class ListKeyIndex {
 public:
  // The list that is now the object's current list (OpenList, CreateList).
  void Select(const char* name, int record_size);
  // Forgets every key; the next Track builds the index anew.
  void Drop();
  // Makes the index describe stream, the selected list, open: kept when it
  // already does and the stream's length is the one it knew, else built by
  // one scan (which moves the stream's position). False when the stream
  // cannot be indexed (not open, or not a whole number of records); the
  // index is then empty.
  bool Track(TStream& stream);
  // The offset of the first record whose key equals key ignoring case, or
  // -1. Keys ending in "*" are patterns, which the index does not answer:
  // callers take the scan for them (Answers).
  int64_t Find(const char* key) const;
  static bool Answers(const char* key);
  // Notes a record written at offset with key (cut as the record cuts it)
  // and the stream's length afterwards.
  void Written(const char* key, uint32_t offset, uint32_t stream_size);

 private:
  std::string selected_name_;  // folded
  int selected_record_size_ = 0;
  std::string indexed_name_;  // folded; empty while nothing is indexed
  int record_size_ = 0;
  uint32_t stream_size_ = 0;
  std::unordered_map<std::string, uint32_t> first_offsets_;
};
