// An enumeration of an object's items in index order, read from the
// object's own "MESSAGE LIST" at the position where the previous call left
// it: while it runs, nothing else may read or change the object's index.
// The object must outlive the searcher.
#pragma once

#include <cstdint>

class TForum;

class TMailSearcher {
 public:
  explicit TMailSearcher(TForum* forum) : forum_(forum) {}

  // The first (next) index record into the fields below; 1 when one was
  // read, 0 at the end. Found() gives the same.
  int GetFirst();
  int GetNext();

  int Found() const { return found_; }
  uint32_t Index() const { return index_; }
  uint32_t LinkId() const { return link_id_; }
  // Valid until the next call.
  const char* Subject() const { return subject_; }

 private:
  TForum* forum_;
  uint32_t index_ = 0;
  uint32_t link_id_ = 0;
  char subject_[128] = {};
  int found_ = 0;
};
