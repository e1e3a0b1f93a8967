// A memory index of the subjects in an object's item index ("MESSAGE LIST",
// record_message_index.h), so that finding an item by its subject costs no
// scan of the index however many items it holds. It holds the subject each
// record keeps (cut to the record's room), folded as lookups fold it, with
// the offsets of the records that keep it; a lookup gives the offsets of the
// records that may carry the subject asked for, and the caller checks those
// by the record rule itself (FindMessageInfoBySubject).
//
// It follows the stream by its length: one scan builds it, and records
// appended since are read at the next Track. Whoever changes the stream in
// another way (a record rewritten or removed, the stream made or opened
// anew) calls Drop, after which the next Track builds it again. A stream
// whose length is not a whole number of records is not indexed: lookups
// then scan, as they must to find what a scan finds.
#pragma once

#include <brontel/storage.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class MessageSubjectIndex {
 public:
  // Forgets every record; the next Track builds the index anew.
  void Drop();
  // Makes the index describe index, the object's open item index: kept when
  // it does already, extended by the records appended since, else built by
  // one scan (which moves the stream's position). False when the stream
  // cannot be indexed (not open, not a whole number of records, or a record
  // that cannot be read); the index is then empty.
  bool Track(TStream& index);
  // The offsets, in increasing order, of every record that may carry
  // subject: each record that does is among them.
  std::vector<uint32_t> Candidates(const char* subject) const;

 private:
  // Notes the record of R bytes at offset.
  void Add(const char* record, uint32_t offset);

  bool built_ = false;
  uint32_t size_ = 0;  // of the stream, as far as the index has read it
  std::unordered_map<std::string, std::vector<uint32_t>> offsets_;
  // Rooms that a record's subject fills: a longer subject asked for is
  // looked up cut to each of them too.
  std::set<std::size_t> filled_rooms_;
};
