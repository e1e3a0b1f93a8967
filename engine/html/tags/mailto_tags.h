// The tags that write mailto links. The posting links carry the routing tag
// (engine/store/text/routing_tag.h) as their recipient's display name, with
// the setting "BBS Short Name" as system and the setting "E-Mail Address"
// as address, so that the mail retrieval knows what a mail is for:
//   $POST$, $SUBMIT$, $SURVEY_SUBMIT$  the tag's fixed target
//   $FORUM_POST$, $LIST_SUBMIT$        the open object's "Name"
//   $MESSAGE_REPLY$                    the object and the message replied to,
//                                      subject "Re:" + the message's subject
// $MESSAGE_MAIL$ writes to the message's sender instead, subject "Re: " +
// its subject. Every link is an RFC 6068 link (mailto_link.h), written
// entity-escaped.
#pragma once

#include <cstdint>

#include "engine/html/tags/global_tag.h"
#include "engine/html/tags/message_tag.h"
#include "engine/html/tags/object_tag.h"

class TSubmitTag : public TGlobalTag {
 public:
  // `target` is not copied; null gives a tag without target.
  TSubmitTag(const char* name, const char* target) : TGlobalTag(name), target_(target) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* target_;
};

class TObjectPostTag : public TObjectTag {
 public:
  using TObjectTag::TObjectTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

class TMessageReplyTag : public TMessageTag {
 public:
  using TMessageTag::TMessageTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

class TMessageMailTag : public TMessageTag {
 public:
  using TMessageTag::TMessageTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};
