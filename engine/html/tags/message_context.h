// TMessageContext: which message of the open object the tags read. It keeps
// the open object's message list in thread order, the message a repetition
// has made current, and one item that holds the message opened last, which
// stays open from tag to tag until a tag asks for another.
//
// Indices: into entries(), -1 for none; Resolve also gives -2, a request to
// repeat over all messages. Used only under the engine's generation guard
// (tag_engine.h).
#pragma once

#include <brontel/mail.h>

#include <cstdint>

#include "engine/html/tags/repeat_cursor.h"
#include "engine/html/tags/message_list.h"

class TObjectContext;

class TMessageContext {
 public:
  // Closes the open message, empties the list; every index -1.
  void Reset();
  // Closes the open message (before its object goes).
  void CloseMessage();

  // The index an identifier selects in the open object's list, which is
  // built first when it was built for another object: "", "*" and "All" the
  // current message or -2; "Prev"/"Previous", "Next", "~"/"Current"
  // relative to the current one; "First"/"Oldest" the oldest (last) entry,
  // "Last"/"Newest"/"Latest" the newest (0); any other text the first entry
  // of that subject; -1 for none. Keywords ignore case. Needs an open
  // object.
  int32_t Resolve(const char* identifier, TObjectContext& objects);
  // Makes the entry at index the open message: 1 when open (already, or
  // opened now); 0 without an open object, or when the message does not
  // open (the reason "Cannot open message <number> in <name>" recorded);
  // -1 for index -2; 0 for any other index out of the list.
  int OpenAt(int32_t index, TObjectContext& objects);

  const TMessageList& entries() const { return entries_; }
  // The current item, which repetitions step (the repeat callbacks).
  TRepeatCursor& cursor() { return cursor_; }
  int32_t current() const { return cursor_.current(); }
  // The open message, or null.
  TMail* open_message() { return open_index_ >= 0 ? &mail_ : nullptr; }
  int32_t open_index() const { return open_index_; }
  // The open message's entry, or null.
  const MessageListEntry* open_entry() const {
    return open_index_ >= 0 ? &entries_[static_cast<size_t>(open_index_)] : nullptr;
  }


 private:
  // The object's items, newest first, in thread order.
  void Build(TObjectContext& objects);

  TMessageList entries_;
  int32_t list_object_index_ = -1;
  int32_t list_object_kind_ = -1;
  TRepeatCursor cursor_;
  TMail mail_;
  int32_t open_index_ = -1;
  int32_t open_object_index_ = -1;
  int32_t open_object_kind_ = -1;
};
