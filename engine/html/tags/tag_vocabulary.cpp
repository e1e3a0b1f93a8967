// The table of registered tags, in registration order.
#include "engine/html/tags/tag_vocabulary.h"

#include <brontel/setup.h>
#include <brontel/ttime.h>

#include <memory>

#include "engine/html/tags/content_kind.h"
#include "engine/html/tags/date_tags.h"
#include "engine/html/tags/file_name_tags.h"
#include "engine/html/tags/fragment_tag.h"
#include "engine/html/tags/mailto_tags.h"
#include "engine/html/tags/message_content_attachment_tags.h"
#include "engine/html/tags/message_content_tag.h"
#include "engine/html/tags/neighbour_tags.h"
#include "engine/html/tags/number_tags.h"
#include "engine/html/tags/string_tags.h"
#include "engine/html/tags/survey_tags.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_processor.h"
#include "engine/html/tags/thread_tags.h"
#include "engine/html/tags/value_checks.h"

namespace {

// Weekday, date, year and the month's three-letter name; the time.
constexpr uint32_t kDateFlags = TTime::kFormatWeekday | TTime::kFormatDate | TTime::kFormatYear | TTime::kFormatMonthName;
// Holds neither kFormatMonthName nor kFormatYear, so "Short" and "No Year" in ParseDateOptions
// have nothing to clear here, while "24HR", "Time Zone" and "Second" add to it.
constexpr uint32_t kTimeFlags = TTime::kFormatTime;

constexpr int32_t kForum = kKindForum;
constexpr int32_t kList = kKindResourceList;
constexpr int32_t kQuestion = kKindSurveyQuestion;

}  // namespace

void RegisterTags(TTagProcessor& processor, TSetup& settings, const TPageGenerator& generator,
                  const std::string* back_page) {
  SetTagSettings(&settings);
  // Hands each tag over to the processor. A name given here should hold no ".", since SplitTagText
  // would take "A.B" as prefix "A" and name "B", and only "B" would be looked up.
  auto add = [&processor](std::unique_ptr<TTag> tag) { processor.Add(std::move(tag)); };
  // Joined to the fragment names below with nothing in between, so the value must end in its own
  // separator: "pages/" gives "pages/graph.htf".
  const std::string fragments = settings.String("Program directory");

  add(std::make_unique<TDateTimeTag>("DATE", kDateFlags));
  add(std::make_unique<TDateTimeTag>("TIME", kTimeFlags));
  // Gets the pointer and not the text, so the caller can change the string between pages and
  // $BACK$ shows the new one.
  add(std::make_unique<TBackTag>("BACK", back_page));

  add(std::make_unique<TObjectStringTag>("FORUM_NAME", kForum, "Name", false));
  add(std::make_unique<TObjectStringTag>("FORUM_DESCRIPTION", kForum, "Description", false));
  add(std::make_unique<TObjectStringTag>("FORUM_PREFIX", kForum, "HTML Filename Prefix", true));
  add(std::make_unique<TObjectPostTag>("FORUM_POST", kForum));
  add(std::make_unique<TObjectCountTag>("FORUM_SIZE", kForum));
  add(std::make_unique<TObjectFileNameTag>("FORUM_FILENAME", kForum, "Forum", generator));
  add(std::make_unique<TObjectNextTag>("FORUM_NEXT", kForum));
  add(std::make_unique<TObjectPrevTag>("FORUM_PREV", kForum));
  add(std::make_unique<TSubmitTag>("POST", "Message forum"));
  // A second name for FORUM_SIZE, with the same class and kind, so a change to one belongs in
  // both. COUNT and LIST_SIZE form such a pair too.
  add(std::make_unique<TObjectCountTag>("SIZE", kForum));

  add(std::make_unique<TObjectStringTag>("LIST_NAME", kList, "Name", false));
  add(std::make_unique<TObjectStringTag>("LIST_DESCRIPTION", kList, "Description", false));
  add(std::make_unique<TObjectStringTag>("LIST_PREFIX", kList, "HTML Filename Prefix", true));
  add(std::make_unique<TObjectCountTag>("LIST_SIZE", kList));
  add(std::make_unique<TObjectFileNameTag>("LIST_FILENAME", kList, "Resource list", generator));
  add(std::make_unique<TObjectPostTag>("LIST_SUBMIT", kList));
  add(std::make_unique<TObjectNextTag>("LIST_NEXT", kList));
  add(std::make_unique<TObjectPrevTag>("LIST_PREV", kList));
  add(std::make_unique<TSubmitTag>("SUBMIT", "Resource list"));
  add(std::make_unique<TObjectCountTag>("COUNT", kList));

  add(std::make_unique<TMessageDateTag>("MESSAGE_DATE", kForum, kDateFlags));
  add(std::make_unique<TMessageDateTag>("MESSAGE_TIME", kForum, kTimeFlags));
  add(std::make_unique<TMessageModifiedTag>("MESSAGE_DATE_MODIFIED", kForum, kDateFlags));
  add(std::make_unique<TMessageModifiedTag>("MESSAGE_TIME_MODIFIED", kForum, kTimeFlags));
  add(std::make_unique<TMessageStringTag>("MESSAGE_FROM", kForum, "From Name", false));
  add(std::make_unique<TMessageStringTag>("MESSAGE_FROM_ADDRESS", kForum, "From EMail Address", true));
  add(std::make_unique<TMessageStringTag>("MESSAGE_SUBJECT", kForum, "Subject", false));
  // AllowedCharset lowers the name and falls back to "iso-8859-1" for one it does not list:
  // "UTF-8" gives "utf-8", "windows-1252" stays, "windows-1259" becomes "iso-8859-1".
  add(std::make_unique<TMessageStringTag>("MESSAGE_CHARSET", kForum, "Charset", false, AllowedCharset));
  add(std::make_unique<TMessageContentTag>("MESSAGE_CONTENT", kForum));
  add(std::make_unique<TMessageReplyTag>("MESSAGE_REPLY", kForum));
  add(std::make_unique<TMessageMailTag>("MESSAGE_MAIL", kForum));
  add(std::make_unique<TMessageFileNameTag>("MESSAGE_FILENAME", kForum, "Message", generator));
  add(std::make_unique<TMessagePrevTag>("MESSAGE_PREV", kForum));
  add(std::make_unique<TMessageNextTag>("MESSAGE_NEXT", kForum));
  add(std::make_unique<TMessageOriginalTag>("MESSAGE_ORIGINAL", kForum));
  // A template should give this tag and MESSAGE_INDENTATION_END the same first argument. With
  // "indent_reply" the count is ReplyDepth, without it ReplyChainCount. A message two replies deep
  // with no reply of its own gets 2 units from the first and 0 from the second, so mixing them
  // leaves the blockquotes unbalanced.
  add(std::make_unique<TMessageIndentTag>("MESSAGE_INDENTATION", kForum, "<blockquote>"));
  add(std::make_unique<TMessageIndentTag>("MESSAGE_INDENTATION_END", kForum, "</blockquote>"));
  add(std::make_unique<TMessageIsNewTag>("MESSAGE_IS_NEW", kForum, "new"));
  add(std::make_unique<TAttachmentNameTag>("MESSAGE_ATTACHMENT_FILENAME", kForum));
  add(std::make_unique<TAttachmentContentTag>("MESSAGE_ATTACHMENT_CONTENT", kForum));
  add(std::make_unique<TMessageOtherTag>("MESSAGE_OTHER", kForum));

  // Links are entries of a resource list and use the same message tag classes as forum messages,
  // with the list kind in place of the forum kind.
  add(std::make_unique<TMessageDateTag>("LINK_DATE", kList, kDateFlags));
  add(std::make_unique<TMessageDateTag>("LINK_TIME", kList, kTimeFlags));
  add(std::make_unique<TMessageStringTag>("LINK_NAME", kList, "Subject", false));
  add(std::make_unique<TMessageStringTag>("LINK_SUBJECT", kList, "Subject", false));
  // SafeLinkAddress empties an address whose scheme is not http, https, ftp, mailto or news. One
  // without a colon, or with "/" before its first ":", such as "a/b:c", comes back unchanged.
  add(std::make_unique<TMessageStringTag>("LINK_ADDRESS", kList, "Address", true, SafeLinkAddress));
  add(std::make_unique<TMessageOtherTag>("LINK_OTHER", kList));
  add(std::make_unique<TMessageFileNameTag>("LINK_FILENAME", kList, "Resource link", generator));
  add(std::make_unique<TMessagePrevTag>("LINK_PREV", kList));
  add(std::make_unique<TMessageNextTag>("LINK_NEXT", kList));
  add(std::make_unique<TMessageContentTag>("LINK_SUMMARY", kList));
  add(std::make_unique<TMessageNumberTag>("LINK_SIZE", kList, "SIZE"));
  add(std::make_unique<TMessageIsNewTag>("LINK_IS_NEW", kList, "new"));
  // Given the same "SIZE" field as LINK_SIZE, so the estimate and the size shown rest on one
  // value.
  add(std::make_unique<TDownloadEstimateTag>("LINK_DOWNLOAD_ESTIMATE", kList, "SIZE"));
  add(std::make_unique<TAttachmentNameTag>("LINK_ATTACHMENT_FILENAME", kList));
  add(std::make_unique<TAttachmentContentTag>("LINK_ATTACHMENT_CONTENT", kList));

  add(std::make_unique<TObjectStringTag>("QUESTION", kQuestion, "Name", false));
  add(std::make_unique<TObjectFileNameTag>("QUESTION_FILENAME", kQuestion, "Survey question", generator));
  add(std::make_unique<TObjectNextTag>("QUESTION_NEXT", kQuestion));
  add(std::make_unique<TObjectPrevTag>("QUESTION_PREV", kQuestion));
  // The joined path is a temporary that lives until the end of this statement, which is enough as
  // the fragment is read during construction.
  add(std::make_unique<TFragmentTag>("QUESTION_GRAPH", (fragments + kGraphFragment).c_str()));
  add(std::make_unique<TFragmentTag>("QUESTION_ANSWERS_RADIO_BUTTON", (fragments + kRadioFragment).c_str()));
  add(std::make_unique<TFragmentTag>("QUESTION_ANSWERS_DROPDOWN_MENU", (fragments + kDropDownFragment).c_str()));
  add(std::make_unique<TObjectNumberTag>("QUESTION_RESPONSE_COUNT", kQuestion, "Total Vote Count"));
  add(std::make_unique<TSubmitTag>("SURVEY_SUBMIT", "Survey"));
  // Answers are read as messages of the question, with their text in "Subject" and their votes in
  // "Vote Count".
  add(std::make_unique<TMessageStringTag>("ANSWER", kQuestion, "Subject", false));
  add(std::make_unique<TMessageNumberTag>("ANSWER_COUNT", kQuestion, "Vote Count"));
  // Both percentage tags take the part first and the total second; the total is the field that
  // QUESTION_RESPONSE_COUNT is given.
  add(std::make_unique<TPercentageTag>("ANSWER_PERCENTAGE", kQuestion, "Vote Count", "Total Vote Count"));
  add(std::make_unique<TPercentageNotTag>("ANSWER_PERCENTAGE_NOT", kQuestion, "Vote Count", "Total Vote Count"));
  add(std::make_unique<TColorTag>("ANSWER_COLOR", kQuestion, "Color"));
}
