// The file-name tags: the name of the page of the open object
// ($FORUM_FILENAME$, $LIST_FILENAME$, $QUESTION_FILENAME$) or of the open
// message ($MESSAGE_FILENAME$, $LINK_FILENAME$), written once the page
// generation (page_generator.h) has generated that page from the template of
// the tag's page type. While it does, the object (and the message) is the
// current one in the tag contexts; afterwards the current ones are as they
// were. When the page cannot be generated the tag fails with
// "Cannot open template <page type>".
#pragma once

#include <cstdint>

#include "engine/html/tags/message_tag.h"
#include "engine/html/tags/object_tag.h"
#include "engine/html/tags/page_generator.h"

class TObjectFileNameTag : public TObjectTag {
 public:
  // `page_type` is not copied.
  TObjectFileNameTag(const char* name, int32_t kind, const char* page_type, const TPageGenerator& generator)
      : TObjectTag(name, kind), page_type_(page_type), generator_(generator) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* page_type_;
  TPageGenerator generator_;
};

// Also reports the status "Processing [<object>]" on the first message of a
// repetition, and the progress through the message list after each.
class TMessageFileNameTag : public TMessageTag {
 public:
  TMessageFileNameTag(const char* name, int32_t kind, const char* page_type, const TPageGenerator& generator)
      : TMessageTag(name, kind), page_type_(page_type), generator_(generator) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* page_type_;
  TPageGenerator generator_;
};
