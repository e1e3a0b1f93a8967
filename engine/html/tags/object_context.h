// TObjectContext: which content object the tags read. It keeps the sorted
// names of the content files of one kind, the object a repetition has made
// current, and the object opened last, which stays open from tag to tag
// until a tag asks for another.
//
// Indices: an index into names(), -1 for none. Resolve also gives -2 for "no
// current object": a request to repeat over all objects. Used only under the
// engine's generation guard (tag_engine.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/html/tags/repeat_cursor.h"
#include "engine/html/tags/content_kind.h"

class TObjectContext {
 public:
  // Deletes the open object, empties the list; every index and kind -1.
  void Reset();

  // Builds the list for `kind` unless it was built for that kind: the
  // names, without extension, of the kind's files in `folder` (forums,
  // resource lists, survey questions; any other kind finds none), sorted
  // ascending ignoring case. Forums and resource lists named "Unknown"
  // (ignoring case) are left out. A null folder finds nothing.
  void EnsureList(int32_t kind, const char* folder);
  // The index an identifier selects for a tag of `kind` (after EnsureList):
  // "" the current object, else the kind's default name, else -2; "*" and
  // "All" the current one or -2; "Prev"/"Previous", "Next", "First",
  // "Last", "~"/"Current" relative to the current one or -1; any other text
  // the object of that name, or -1 with the reason "Cannot find data file of
  // <default name> <identifier>". Keywords ignore case.
  int32_t Resolve(const char* identifier, int32_t kind, const char* folder);
  // Makes the object at index, of `kind`, the open one: 1 when it is open
  // (already, or opened now from `folder` read-write and exclusively); 0
  // when it cannot be (the reason "Cannot open data file of ..." recorded
  // for a file that does not open) and nothing is open; -1 for index -2.
  int OpenAt(int32_t index, int32_t kind, const char* folder);

  const std::vector<std::string>& names() const { return names_; }
  int32_t list_kind() const { return list_kind_; }
  // The current item, which repetitions step (the repeat callbacks).
  TRepeatCursor& cursor() { return cursor_; }
  int32_t current() const { return cursor_.current(); }
  // The open object, or null.
  TForum* open_object() const { return open_.get(); }
  int32_t open_index() const { return open_index_; }
  int32_t open_kind() const { return open_kind_; }


 private:
  void BuildList(int32_t kind, const char* folder);
  // The index of the name in the list ignoring case, or -1.
  int32_t IndexOf(const char* name) const;

  std::vector<std::string> names_;
  int32_t list_kind_ = -1;
  TRepeatCursor cursor_;
  TContentObjectPtr open_;
  int32_t open_index_ = -1;
  int32_t open_kind_ = -1;
};
