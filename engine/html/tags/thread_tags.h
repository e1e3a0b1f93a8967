// The tags that show a message's place in its thread: indentation by its
// depth ($MESSAGE_INDENTATION$, $MESSAGE_INDENTATION_END$) and the "is new"
// mark ($MESSAGE_IS_NEW(days,mark)$, $LINK_IS_NEW$). Their texts come from
// the template and are written as markup.
#pragma once

#include <cstdint>

#include "engine/html/tags/message_list.h"
#include "engine/html/tags/message_tag.h"

// The number of ancestors of the entry that are in the list: 0 for a message
// that replies to nothing (or to a message not listed), 1 for a reply to
// it... The walk stops at an ancestor that is not newer than what it
// replies to, so a damaged chain cannot loop.
int32_t ReplyDepth(const TMessageList& list, const MessageListEntry& entry);
// The length of the chain of first replies below the entry: its first reply
// in the list, that one's first reply, and so on, each step counted. The
// walk stops at a reply that is not newer than what it replies to.
int32_t ReplyChainCount(const TMessageList& list, const MessageListEntry& entry);

// Writes argument 2, then the unit text (argument 3, else the tag's) as
// often as the open message's ReplyDepth, with "indent_reply" in argument
// 1, or else its ReplyChainCount, then argument 4.
class TMessageIndentTag : public TMessageTag {
 public:
  // `unit` is not copied.
  TMessageIndentTag(const char* name, int32_t kind, const char* unit) : TMessageTag(name, kind), unit_(unit) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* unit_;
};

// Writes the mark (argument 2, else the tag's) when the open message was
// created on one of the last days (argument 1; 3 when it is missing, empty
// or no number) or today, counted in local calendar days.
class TMessageIsNewTag : public TMessageTag {
 public:
  // `mark` is not copied.
  TMessageIsNewTag(const char* name, int32_t kind, const char* mark) : TMessageTag(name, kind), mark_(mark) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* mark_;
};
