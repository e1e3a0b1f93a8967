// The tags that show a stored number: an object's message count
// ($FORUM_SIZE$, $COUNT$...), an object's or a message's number
// ($QUESTION_RESPONSE_COUNT$, $LINK_SIZE$, $ANSWER_COUNT$; in kilobytes
// with two decimals when argument 1 holds "Meg"), and the time a link takes
// to download ($LINK_DOWNLOAD_ESTIMATE(rate,Second)$). Numbers need no
// escaping.
#pragma once

#include <cstdint>

#include "engine/html/tags/message_tag.h"
#include "engine/html/tags/object_tag.h"

// The object's "Message Count".
class TObjectCountTag : public TObjectTag {
 public:
  using TObjectTag::TObjectTag;
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;
};

class TObjectNumberTag : public TObjectTag {
 public:
  // `key` is not copied.
  TObjectNumberTag(const char* name, int32_t kind, const char* key) : TObjectTag(name, kind), key_(key) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* key_;
};

class TMessageNumberTag : public TMessageTag {
 public:
  TMessageNumberTag(const char* name, int32_t kind, const char* key) : TMessageTag(name, kind), key_(key) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* key_;
};

// The message's size (the number of the tag's key) at a rate of argument 1
// (14.4 when it is missing, not a number, or not above 0): whole seconds
// with "Second" in argument 2, else whole minutes, or "&lt;1" under a
// minute.
class TDownloadEstimateTag : public TMessageTag {
 public:
  TDownloadEstimateTag(const char* name, int32_t kind, const char* key) : TMessageTag(name, kind), key_(key) {}
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  const char* key_;
};
