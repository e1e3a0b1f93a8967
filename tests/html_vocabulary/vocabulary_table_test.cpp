// Every tag of the vocabulary, with its option words, against the test
// content: one table of template and page.
#include <gtest/gtest.h>

#include <brontel/ttime.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/html/tags/tag_engine.h"
#include "tests/html_vocabulary/vocabulary_fixture.h"

namespace {

using vocabtest::VocabularyTest;

// Renders one small template per table row against the fixture's content and compares the page
// with the expected text, then checks the list of registered tag names. Many dates and times are
// not written out but formatted by the same library call with the flags an option should produce,
// so those rows test the choice of flags and not the wording of a date. The fixture also records
// each page the tags ask for, and that record builds up over all the rows, so adding or moving a
// row with a FILENAME tag changes the list expected at the end.
std::string Formatted(const TTime& time, uint32_t flags) {
  char text[64];
  time.Format(text, sizeof text, flags);
  return text;
}

// Call this only from a test body: the fixture sets the time zone to UTC in SetUp, and a value
// made during static initialisation would use the zone of the machine.
std::string Now(uint32_t flags) {
  TTime now;
  now.SetNow();
  return Formatted(now, flags);
}

// The flags a date tag starts with. The rows take 0x400 away for Short and 0x10 for No Year; with
// both, 0x005 is left.
constexpr uint32_t kDate = 0x415;
// The flag a time tag starts with; 24HR adds 0x200 and Time Zone adds 0x8, giving 0x202 and 0xA.
constexpr uint32_t kTime = 0x2;

// Decoded, this is a quoted "[My_Site:Message_forum]" followed by the site's mail address in angle
// brackets. Spaces in the site and forum names become underscores before the percent-encoding.
// FORUM_POST and POST share it.
const std::string kForumPost = "mailto:%22%5BMy_Site%3AMessage_forum%5D%22%3Cbbs@example.org%3E";

TEST_F(VocabularyTest, EveryTagWithItsOptionsAgainstTheTestContent) {
  // The same time the fixture stores on its items, so the date rows do not depend on the day of
  // the run.
  const TTime fixed = vocabtest::FixedTime();
  struct Row {
    // A tag without an object name falls back to a default object of its kind: the FORUM tags show
    // Message forum, the LIST tags resource list. A name before the tag picks another object or an
    // item.
    const char* tag;
    // A string rather than a pointer, because the formatted dates are temporaries that the row
    // must own.
    std::string page;
  };
  // Neighbours follow thread order and not item numbers: Welcome is item 1 and its next page is
  // qv_msg3.htm, while Hello, item 2, comes after item 4 and is last. Indentation with
  // indent_reply repeats its text once per level, so the reply to a reply gets two. Colours are
  // stored with red in the lowest byte: 0xFF8000 has red 00, green 80 and blue FF, and shows as
  // #0080ff. Percentages take up to six decimals; a request for seven falls back to none, so one
  // vote of three shows 33%.
  const std::vector<Row> rows = {
      {"$DATE$", Now(kDate)},
      {"$DATE(Short)$", Now(kDate & ~0x400u)},
      {"$DATE(No Year)$", Now(kDate & ~0x10u)},
      {"$TIME$", Now(kTime)},
      {"$TIME(24HR)$", Now(kTime | 0x200)},
      {"$BACK$", "index.htm"},
      {"$FORUM_NAME$", "Message forum"},
      {"$FORUM_DESCRIPTION$", "Talk about anything"},
      {"$FORUM_PREFIX$", "qv_msg"},
      {"$FORUM_POST$", kForumPost},
      {"$FORUM_SIZE$", "5"},
      {"$FORUM_FILENAME$", "qv_msg.htm"},
      {"$FORUM_NEXT$", ""},
      {"$General.FORUM_NEXT$", "qv_msg.htm"},
      {"$Message forum.FORUM_PREV$", "qv_gen.htm"},
      {"$POST$", kForumPost},
      {"$General.SIZE$", "3"},
      {"$LIST_NAME$", "resource list"},
      {"$LIST_DESCRIPTION$", "Places to go"},
      {"$LIST_PREFIX$", "qv_link"},
      {"$LIST_SIZE$", "2"},
      {"$LIST_FILENAME$", "qv_link.htm"},
      {"$LIST_SUBMIT$", "mailto:%22%5BMy_Site%3Aresource_list%5D%22%3Cbbs@example.org%3E"},
      {"$LIST_NEXT$", ""},
      {"$LIST_PREV$", ""},
      {"$SUBMIT$", "mailto:%22%5BMy_Site%3AResource_list%5D%22%3Cbbs@example.org%3E"},
      {"$COUNT$", "2"},
      {"$Welcome.MESSAGE_DATE$", Formatted(fixed, kDate)},
      {"$Welcome.MESSAGE_DATE(American)$", Formatted(fixed, kDate | 0x800)},
      {"$Welcome.MESSAGE_DATE(short+dash)$", Formatted(fixed, (kDate & ~0x400u) | 0x1000)},
      {"$Welcome.MESSAGE_DATE(Short No Year)$", Formatted(fixed, kDate & ~0x410u)},
      {"$Welcome.MESSAGE_TIME$", "3:09 PM"},
      {"$Welcome.MESSAGE_TIME(24HR+Second)$", "15:09:26"},
      {"$Welcome.MESSAGE_TIME(24 Hour Dot)$", "15.09"},
      {"$Welcome.MESSAGE_TIME(seconds)$", "3:09 PM"},
      {"$Welcome.MESSAGE_TIME(Time Zone)$", Formatted(fixed, kTime | 0x8)},
      {"$Welcome.MESSAGE_DATE_MODIFIED$", Formatted(fixed, kDate)},
      {"$Welcome.MESSAGE_TIME_MODIFIED(Second)$", "3:09:26 PM"},
      {"$Welcome.MESSAGE_FROM$", "Ann Lee "},
      {"$Welcome.MESSAGE_FROM_ADDRESS$", "ann@example.org"},
      {"$Hello.MESSAGE_SUBJECT$", "Hello"},
      {"$Hello.MESSAGE_CHARSET$", "utf-8"},
      {"$Welcome.MESSAGE_CHARSET$", "iso-8859-1"},
      {"$Re: Welcome.MESSAGE_REPLY$", 
       "mailto:%22%5BMy_Site%3AMessage_forum%3A3%5D%22%3Cbbs@example.org%3E?Subject=Re%3A%20Welcome"},
      {"$Hello.MESSAGE_REPLY$", 
       "mailto:%22%5BMy_Site%3AMessage_forum%3A2%5D%22%3Cbbs@example.org%3E?Subject=Re%3AHello"},
      {"$Welcome.MESSAGE_MAIL$", "mailto:ann@example.org?Subject=Re%3A%20Welcome"},
      {"$Welcome.MESSAGE_FILENAME$", "qv_msg1.htm"},
      {"$Hello.MESSAGE_PREV$", "qv_msg4.htm"},
      {"$Welcome.MESSAGE_PREV$", ""},
      {"$Welcome.MESSAGE_NEXT$", "qv_msg3.htm"},
      {"$Hello.MESSAGE_NEXT$", ""},
      {"$Re: Re: Welcome.MESSAGE_ORIGINAL$", "qv_msg3.htm"},
      {"$Welcome.MESSAGE_ORIGINAL$", ""},
      {"$Re: Re: Welcome.MESSAGE_INDENTATION(indent_reply)$", "<blockquote><blockquote>"},
      {"$Re: Re: Welcome.MESSAGE_INDENTATION$", ""},
      {"$Welcome.MESSAGE_INDENTATION$", "<blockquote>"},
      {"$Re: Re: Welcome.MESSAGE_INDENTATION_END(indent_reply,[,</UL>,])$", "[</UL></UL>]"},
      {"$Re: Re: Welcome.MESSAGE_INDENTATION_END(indent_reply)$", "</blockquote></blockquote>"},
      {"$Welcome.MESSAGE_IS_NEW$", ""},
      {"$Welcome.MESSAGE_IS_NEW(100000,<B>*</B>)$", "<B>*</B>"},
      {"$Welcome.MESSAGE_OTHER(FROM)$", "Ann Lee &lt;ann@example.org&gt;"},
      {"$Welcome.MESSAGE_OTHER$", ""},
      {"$Debian.LINK_DATE$", Formatted(fixed, kDate)},
      {"$Debian.LINK_TIME$", "3:09 PM"},
      {"$Debian.LINK_NAME$", "Debian"},
      {"$Debian.LINK_SUBJECT$", "Debian"},
      {"$Debian.LINK_ADDRESS$", "https://www.debian.org/"},
      {"$Debian.LINK_OTHER(Address)$", "https://www.debian.org/"},
      {"$Debian.LINK_FILENAME$", "qv_link1.htm"},
      {"$Kernel.LINK_PREV$", "qv_link1.htm"},
      {"$Debian.LINK_NEXT$", "qv_link2.htm"},
      {"$Debian.LINK_SIZE$", "1536"},
      {"$Debian.LINK_SIZE(Meg)$", "1.50"},
      {"$Debian.LINK_IS_NEW(100000)$", "new"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE$", "1"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE(14.4,Second)$", "106"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE(28.8,Second)$", "53"},
      {"$Kernel.LINK_DOWNLOAD_ESTIMATE$", "&lt;1"},
      {"$Colour.QUESTION$", "Colour"},
      {"$Colour.QUESTION_FILENAME$", "qv_colour.htm"},
      {"$Colour.QUESTION_NEXT$", "qv_unknown.htm"},
      {"$Unknown.QUESTION_PREV$", "qv_colour.htm"},
      {"$Colour.QUESTION_RESPONSE_COUNT$", "3"},
      {"$SURVEY_SUBMIT$", "mailto:%22%5BMy_Site%3ASurvey%5D%22%3Cbbs@example.org%3E"},
      {"$Colour.Red.ANSWER$", "Red"},
      {"$Colour.Blue.ANSWER_COUNT$", "2"},
      {"$Colour.Red.ANSWER_PERCENTAGE$", "33%"},
      {"$Colour.Red.ANSWER_PERCENTAGE(1)$", "33.3%"},
      {"$Colour.Blue.ANSWER_PERCENTAGE(6)$", "66.666667%"},
      {"$Colour.Red.ANSWER_PERCENTAGE(7)$", "33%"},
      {"$Colour.Red.ANSWER_PERCENTAGE_NOT$", "67%"},
      {"$Colour.Red.ANSWER_COLOR$", "#ff0000"},
      {"$Colour.Blue.ANSWER_COLOR$", "#0080ff"},
      {"$Hello.MESSAGE_CONTENT$", "\nSecond thread.\n"},
      {"$Debian.LINK_SUMMARY$", "\nhttps://www.debian.org/\n"},
      {"[$Hello.MESSAGE_ATTACHMENT_FILENAME(image)$$Hello.MESSAGE_ATTACHMENT_CONTENT(image)$"
       "$Debian.LINK_ATTACHMENT_FILENAME(txt)$$Debian.LINK_ATTACHMENT_CONTENT(txt)$]",
       "[]"},
  };
  // Each tag stands in ordinary text, so a stored "<" comes out escaped, while markup given as an
  // option, such as the mark for new messages, is written as it is.
  for (const Row& row : rows) EXPECT_EQ(Page(std::string("<P>") + row.tag + "</P>"), "<P>" + row.page + "</P>") << row.tag;
  // Only the five FILENAME rows for a forum, list, message, link and question ask for a page, in
  // row order. The PREV, NEXT and ORIGINAL rows show page names too but leave no entry, and the
  // attachment rows find nothing to make.
  EXPECT_EQ(generated_, (std::vector<std::string>{"Forum:qv_msg.htm", "Resource list:qv_link.htm",
                                                  "Message:qv_msg1.htm", "Resource link:qv_link1.htm",
                                                  "Survey question:qv_colour.htm"}));
}

// The count catches a tag that is registered but not listed, and the lookups catch one that is
// listed but not registered. A new tag needs its name here and a higher number in the assertion
// below.
TEST_F(VocabularyTest, SeventyThreeTagsAreRegistered) {
  const char* const names[] = {
      "DATE", "TIME", "BACK", "FORUM_NAME", "FORUM_DESCRIPTION", "FORUM_PREFIX", "FORUM_POST", "FORUM_SIZE",
      "FORUM_FILENAME", "FORUM_NEXT", "FORUM_PREV", "POST", "SIZE", "LIST_NAME", "LIST_DESCRIPTION", "LIST_PREFIX",
      "LIST_SIZE", "LIST_FILENAME", "LIST_SUBMIT", "LIST_NEXT", "LIST_PREV", "SUBMIT", "COUNT", "MESSAGE_DATE",
      "MESSAGE_TIME", "MESSAGE_DATE_MODIFIED", "MESSAGE_TIME_MODIFIED", "MESSAGE_FROM", "MESSAGE_FROM_ADDRESS",
      "MESSAGE_SUBJECT", "MESSAGE_CHARSET", "MESSAGE_CONTENT", "MESSAGE_REPLY", "MESSAGE_MAIL", "MESSAGE_FILENAME", "MESSAGE_PREV",
      "MESSAGE_NEXT", "MESSAGE_ORIGINAL", "MESSAGE_INDENTATION", "MESSAGE_INDENTATION_END", "MESSAGE_IS_NEW",
      "MESSAGE_ATTACHMENT_FILENAME", "MESSAGE_ATTACHMENT_CONTENT", "MESSAGE_OTHER", "LINK_DATE", "LINK_TIME", "LINK_NAME", "LINK_SUBJECT", "LINK_ADDRESS", "LINK_OTHER",
      "LINK_FILENAME", "LINK_PREV", "LINK_NEXT", "LINK_SUMMARY", "LINK_SIZE", "LINK_IS_NEW", "LINK_DOWNLOAD_ESTIMATE",
      "LINK_ATTACHMENT_FILENAME", "LINK_ATTACHMENT_CONTENT", "QUESTION",
      "QUESTION_FILENAME", "QUESTION_NEXT", "QUESTION_PREV", "QUESTION_GRAPH", "QUESTION_ANSWERS_RADIO_BUTTON",
      "QUESTION_ANSWERS_DROPDOWN_MENU", "QUESTION_RESPONSE_COUNT", "SURVEY_SUBMIT", "ANSWER", "ANSWER_COUNT",
      "ANSWER_PERCENTAGE", "ANSWER_PERCENTAGE_NOT", "ANSWER_COLOR"};
  // Fails at compile time when the list is edited without this number, which the test's name
  // repeats.
  static_assert(std::size(names) == 73);
  EXPECT_EQ(processor_.Count(), static_cast<int>(std::size(names)));
  for (const char* name : names) {
    const TTag* tag = processor_.FindTag(name, static_cast<int>(std::strlen(name)));
    // An assertion that ends the test, because the next line reads the tag through this pointer.
    ASSERT_NE(tag, nullptr) << name;
    // Compares the whole name, so a lookup that settled for a longer or shorter relative, such as
    // ANSWER_COUNT for ANSWER, would show.
    EXPECT_STREQ(tag->name(), name);
  }
}

}  // namespace
