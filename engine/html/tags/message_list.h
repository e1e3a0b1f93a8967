// The message list of an open content object: one entry per item, newest
// first, then put in thread order (ThreadOrder), as the message tags walk it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MessageListEntry {
  uint32_t number = 0;   // the item's index in its object
  uint32_t link_id = 0;  // the number of the message it replies to, 0 for none
  std::string subject;   // at most 127 characters
};
using TMessageList = std::vector<MessageListEntry>;

// Puts a newest-first list in thread order. From the second-oldest entry to
// the newest, an entry that replies to a message moves to just before the
// first entry behind it that replies to the same message or is that message;
// an entry with no such entry behind it, or that replies to none, stays
// where it is. Thus each reply comes right before the message it answers,
// with its newer siblings before it, and so on down each thread. Runs in
// O(n log n).
void ThreadOrder(TMessageList& list);

// The first entry with that message number, or -1.
int32_t FindMessageByNumber(const TMessageList& list, uint32_t number);
// The first entry that replies to that message number, or -1.
int32_t FindFirstReply(const TMessageList& list, uint32_t number);
// The first entry whose subject equals `subject` ignoring case, or -1.
int32_t FindMessageBySubject(const TMessageList& list, const char* subject);
