// The date and time tags: the present time ($DATE$, $TIME$) and a message's
// creation or last change ($MESSAGE_DATE$, $LINK_TIME$,
// $MESSAGE_DATE_MODIFIED$...), each in its tag's format, which date option
// words in argument 1 change (ParseDateOptions). Times are shown in local
// time; the text never depends on the user's locale.
#pragma once

#include <cstdint>
#include <string>

#include "engine/html/tags/global_tag.h"
#include "engine/html/tags/message_tag.h"

class TTime;

// The local form of a universal time.
TTime LocalTime(const TTime& universal);
// time formatted (at most 63 characters) with flags, or, when the tag has an
// argument, with ParseDateOptions (argument 1, flags).
std::string FormatTagTime(const TTime& time, uint32_t flags, const char* const* arguments, int argument_count);

class TDateTimeTag : public TGlobalTag {
 public:
  TDateTimeTag(const char* name, uint32_t flags) : TGlobalTag(name), flags_(flags) {}
  // The present local time.
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 private:
  uint32_t flags_;
};

class TMessageDateTag : public TMessageTag {
 public:
  TMessageDateTag(const char* name, int32_t kind, uint32_t flags) : TMessageDateTag(name, kind, flags, "Creation time") {}
  // The open message's time of the tag's key, in local time.
  int WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) override;

 protected:
  TMessageDateTag(const char* name, int32_t kind, uint32_t flags, const char* time_key)
      : TMessageTag(name, kind), flags_(flags), time_key_(time_key) {}

 private:
  uint32_t flags_;
  const char* time_key_;
};

// The time of the message's last change.
class TMessageModifiedTag : public TMessageDateTag {
 public:
  TMessageModifiedTag(const char* name, int32_t kind, uint32_t flags)
      : TMessageDateTag(name, kind, flags, "Last Modify Time") {}
};
