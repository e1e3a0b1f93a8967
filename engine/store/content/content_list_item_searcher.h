// An enumeration of the records of one list of an object (the mailing
// list), held open as the object's current list from GetFirst until the
// caller closes it (TForum::CloseList). While it runs, no other list of the
// object may be opened. The object must outlive the searcher.
#pragma once

#include <cstdint>

class TForum;

class TListItemSearcher {
 public:
  // list_name must stay valid as long as the searcher (a constant).
  TListItemSearcher(TForum* forum, const char* list_name, int32_t record_size)
      : forum_(forum), list_name_(list_name), record_size_(record_size) {}

  // Opens the list and reads its first record; 0 when it cannot be opened
  // or is empty. GetNext reads the next record of the current list; 0 at
  // the end.
  int GetFirst();
  int GetNext();

  TForum& Forum() const { return *forum_; }
  int Found() const { return found_; }
  // Valid until the next call.
  const char* Key() const { return key_; }
  const char* Value() const { return value_; }

 private:
  TForum* forum_;
  const char* list_name_;
  int32_t record_size_;
  char key_[512] = {};
  char value_[512] = {};
  int found_ = 0;
};
