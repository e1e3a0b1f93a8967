/*
 * Works out a message's place in its thread from the numbers in the message list, and whether it
 * is new from its creation day. ReplyDepth follows link_id upwards, ReplyChainCount follows first
 * replies downwards, and TMessageIndentTag repeats its unit as often as the one it picks says.
 */
#include "engine/html/tags/thread_tags.h"

#include <brontel/mail.h>
#include <brontel/ttime.h>

#include <string>

#include "engine/html/tags/date_tags.h"
#include "engine/html/tags/number_text.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_options.h"
#include "engine/html/tags/tag_value.h"
#include "engine/store/text/calendar.h"

int32_t ReplyDepth(const TMessageList& list, const MessageListEntry& entry) {
  int32_t depth = 0;
  uint32_t link = entry.link_id;
  for (;;) {
    // With messages 5 (link 0), 8 (link 5) and 9 (link 8), the depth of 9 is 2: 8 and 5 are found,
    // then 0 matches nothing.
    const int32_t found = FindMessageByNumber(list, link);
    if (found < 0) return depth;
    const MessageListEntry& ancestor = list[static_cast<size_t>(found)];
    // Past this test the next number looked up is smaller than the last, so the walk must end.
    if (ancestor.number <= ancestor.link_id) return depth;
    ++depth;
    link = ancestor.link_id;
  }
}

int32_t ReplyChainCount(const TMessageList& list, const MessageListEntry& entry) {
  int32_t count = 0;
  uint32_t number = entry.number;
  for (;;) {
    const int32_t found = FindFirstReply(list, number);
    if (found < 0) return count;
    const MessageListEntry& reply = list[static_cast<size_t>(found)];
    if (reply.number <= reply.link_id) return count;
    ++count;
    number = reply.number;
  }
}

int TMessageIndentTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  TMessageContext& messages = TTagEngine::Instance().messages();
  const MessageListEntry& entry = *messages.open_entry();
  const bool by_depth = argument_count > 0 && HasOptionWord(arguments[0], "indent_reply");
  const int32_t count = by_depth ? ReplyDepth(messages.entries(), entry) : ReplyChainCount(messages.entries(), entry);
  const std::string unit = argument_count > 2 ? arguments[2] : unit_;
  // With a count of 2 and the arguments "indent_reply", "[", "-" and "]" the text becomes "[--]".
  std::string text = argument_count > 1 ? arguments[1] : "";
  for (int32_t i = 0; i < count; ++i) text += unit;
  if (argument_count > 3) text += arguments[3];
  WriteTagHtml(document, text);
  return 1;
}

namespace {

// The local calendar day of a local time, counted from 1601-01-01.
int64_t DayNumber(const TTime& local) { return static_cast<int64_t>(local.Ticks() / kTicksPerDay); }

}  // namespace

int TMessageIsNewTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  int32_t days = 3;
  if (argument_count == 0 || !ParseLeadingInteger(arguments[0], &days)) days = 3;
  TTime today;
  today.SetNow();
  const TTime created = LocalTime(TTagEngine::Instance().messages().open_message()->Time("Creation time"));
  // With 3 days and today as day 1000, a message of day 997 is still new and one of day 996 is
  // not.
  if (DayNumber(created) >= DayNumber(today) - days) WriteTagHtml(document, argument_count > 1 ? arguments[1] : mark_);
  return 1;
}
