// The tags that show a stored text: an object's value ($FORUM_NAME$,
// $LIST_DESCRIPTION$, $QUESTION$...), a message's value ($MESSAGE_SUBJECT$,
// $LINK_ADDRESS$, $ANSWER$...), a message value named in the template
// ($MESSAGE_OTHER(key)$) and the page to go back to ($BACK$). Each is
// written as plain text (WriteTagValue): entity-escaped, and inside markup
// also URL-escaped unless the tag's URL flag is 0.
#pragma once

#include <cstdint>
#include <string>

#include "engine/html/tags/global_tag.h"
#include "engine/html/tags/message_tag.h"
#include "engine/html/tags/object_tag.h"

// A check a stored value passes before it is shown (value_checks.h): the
// text to show in its place.
using TValueCheck = std::string (*)(const char* value);

class TObjectStringTag : public TObjectTag {
 public:
  // `key` is not copied.
  TObjectStringTag(const char* name, int32_t kind, const char* key, bool url_flag)
      : TObjectTag(name, kind), key_(key), url_flag_(url_flag) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* key_;
  bool url_flag_;
};

class TMessageStringTag : public TMessageTag {
 public:
  // `key` is not copied; a check, when given, decides what is shown.
  TMessageStringTag(const char* name, int32_t kind, const char* key, bool url_flag, TValueCheck check = nullptr)
      : TMessageTag(name, kind), key_(key), url_flag_(url_flag), check_(check) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* key_;
  bool url_flag_;
  TValueCheck check_;
};

// The message's value of the key given as argument 1; nothing without one.
// Inside markup it is written as a link: URL-escaped, and only when it
// passes SafeLinkAddress.
class TMessageOtherTag : public TMessageStringTag {
 public:
  TMessageOtherTag(const char* name, int32_t kind) : TMessageStringTag(name, kind, "?", true) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

// The page generation's back page name, read when the tag is written;
// nothing while there is none (null).
class TBackTag : public TGlobalTag {
 public:
  // `back_page` is not owned and must outlive the tag.
  TBackTag(const char* name, const std::string* back_page) : TGlobalTag(name), back_page_(back_page) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const std::string* back_page_;
};
