// The tags that link a page to its neighbours: the pages of the messages
// before and after the open one in the message list ($MESSAGE_PREV$,
// $LINK_NEXT$...), of the message it replies to ($MESSAGE_ORIGINAL$), and of
// the objects before and after the open one in the object list
// ($FORUM_PREV$, $QUESTION_NEXT$...). Where there is no such page they
// write nothing, and that is no failure.
//
// The message tags step against the list's keywords: $MESSAGE_PREV$ names
// the next older entry, $MESSAGE_NEXT$ the next newer one.
#pragma once

#include <cstdint>

#include "engine/html/tags/message_tag.h"
#include "engine/html/tags/object_tag.h"

class TMessagePrevTag : public TMessageTag {
 public:
  using TMessageTag::TMessageTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

class TMessageNextTag : public TMessageTag {
 public:
  using TMessageTag::TMessageTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

// The page of the message replied to, when that message is in the list or
// its page is in the setting "Local directory".
class TMessageOriginalTag : public TMessageTag {
 public:
  using TMessageTag::TMessageTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

class TObjectPrevTag : public TObjectTag {
 public:
  using TObjectTag::TObjectTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

class TObjectNextTag : public TObjectTag {
 public:
  using TObjectTag::TObjectTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};
