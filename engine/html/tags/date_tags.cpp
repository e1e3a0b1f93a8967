/*
 * Writes times into a page: each tag obtains a TTime, FormatTagTime turns it into text and
 * WriteTagText puts that into the document. A message's time passes through LocalTime first, while
 * the present time is formatted just as SetNow leaves it.
 */
#include "engine/html/tags/date_tags.h"

#include <brontel/mail.h>
#include <brontel/ttime.h>

#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_options.h"
#include "engine/html/tags/tag_value.h"
#include "platform/file_time.h"

TTime LocalTime(const TTime& universal) { return TTime::FromTicks(platform::UtcToLocalFileTime(universal.Ticks())); }

std::string FormatTagTime(const TTime& time, uint32_t flags, const char* const* arguments, int argument_count) {
  // The tag's own flags are what the option words start from; flags is a copy, so an argument
  // changes this one call and not the tag's later uses.
  if (argument_count > 0) flags = ParseDateOptions(arguments[0], flags);
  char text[64];
  time.Format(text, sizeof text, flags);
  return text;
}

int TDateTimeTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  TTime now;
  now.SetNow();
  WriteTagText(document, FormatTagTime(now, flags_, arguments, argument_count));
  return 1;
}

int TMessageDateTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  TMail* message = TTagEngine::Instance().messages().open_message();
  const TTime time = LocalTime(message->Time(time_key_));
  WriteTagText(document, FormatTagTime(time, flags_, arguments, argument_count));
  return 1;
}
