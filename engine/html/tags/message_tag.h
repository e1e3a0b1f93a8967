// TMessageTag: a tag that reads one message of a content object. No prefix
// selects the current message of the default or current object; one prefix
// the message (a subject or a keyword, message_context.h); two the object
// and the message; more are an error. Asking for all messages repeats the
// part of the page around the tag once per message of the open object (or,
// when the object part asked for all objects, once per object).
#pragma once

#include "engine/html/tags/object_tag.h"

class TMessageTag : public TObjectTag {
 public:
  using TObjectTag::TObjectTag;

  // Opens the object and the message the prefixes select and writes the
  // value; a written value raises the page's newest time to the message's
  // last change. A failure keeps the reason of the step that failed.
  int Evaluate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
               const char* const* arguments, int argument_count) override;
  // With an open object, a repetition over its messages with the marker
  // object name + ".*." + name (+ arguments); otherwise TObjectTag's.
  int Iterate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
              const char* const* arguments, int argument_count) override;

 private:
  // 1 open, 0 failed, -1 a repetition.
  int OpenMessage(const char* const* prefixes, int prefix_count) const;
};
