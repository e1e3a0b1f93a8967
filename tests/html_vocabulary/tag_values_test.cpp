// The value writers where their rules bite: option words, linked pages and
// the contexts around them, neighbours, thread marks, numbers at their
// edges, and the checks on what strangers' values may do to a page.
#include <gtest/gtest.h>

#include <brontel/reporting.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_options.h"
#include "engine/html/tags/value_checks.h"
#include "tests/html_vocabulary/vocabulary_fixture.h"

namespace {

using vocabtest::VocabularyTest;

// Checks the rules that turn option text and stored content into page text. The first groups call
// the option parsers and value checks directly, each with a table of inputs and results. Some
// fixture tests store awkward values in the forum General, close the item and the forum, then
// render a small template through Page and compare the whole result. Callbacks that must be plain
// function pointers record into static or global vectors, which their test clears first. The last
// group writes a value straight into an HTML document between two pieces of markup, because its
// escaping depends on what surrounds it.
TEST(OptionWords, AWordCountsOnlyWhereItStandsAloneAndOnlyItsFirstTime) {
  struct Case {
    const char* text;
    const char* word;
    bool found;
  } cases[] = {
      {"Meg", "Meg", true},          {"meg", "Meg", true},           {"x+MEG", "Meg", true},
      {"a Meg b", "Meg", true},      {"Megs", "Meg", false},         {"OMeg", "Meg", false},
      {"seconds", "Second", false},  {"Seconds Second", "Second", false}, {"24 Hour+x", "24 Hour", true},
      {"", "Meg", false},            {"Meg", "", false},             {nullptr, "Meg", false},
  };
  // Only the first place where the word occurs is judged. In "Seconds Second" that place is inside
  // "Seconds", the following s rules it out, and the later whole word is not tried. Null text and
  // an empty word both count as not found.
  for (const Case& c : cases) EXPECT_EQ(HasOptionWord(c.text, c.word), c.found) << (c.text ? c.text : "null");
}

// The second argument is the set of flags to start from, and words that are not known leave it
// alone. Short clears 0x400 and No Year clears 0x10, so 0x415 becomes 0x005. "24HR" and "24 Hour"
// both set 0x200.
TEST(OptionWords, DateOptionsAddTheirFlagsAndShortAndNoYearTakeTheirsAway) {
  EXPECT_EQ(ParseDateOptions("American+24HR+Second", 0x415), 0x415u | 0x800 | 0x200 | 0x20);
  EXPECT_EQ(ParseDateOptions("short no year", 0x415), 0x005u);
  EXPECT_EQ(ParseDateOptions("Time Zone Dot Dash", 0x2), 0x2u | 0x8 | 0x2000 | 0x1000);
  EXPECT_EQ(ParseDateOptions("24 Hour", 0x2), 0x202u);
  EXPECT_EQ(ParseDateOptions("nothing known", 0x415), 0x415u);
}

// Accepted names come back in lower case and the rest become iso-8859-1. The number in a name must
// be in range and spelled exactly: iso-8859-15 passes, while iso-8859-16 and iso-8859-01 fall
// back.
TEST(ValueChecks, OnlyKnownCharsetsAreDeclared) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"UTF-8", "utf-8"},           {"iso-8859-1", "iso-8859-1"}, {"ISO-8859-15", "iso-8859-15"},
      {"iso-8859-16", "iso-8859-1"}, {"iso-8859-01", "iso-8859-1"}, {"windows-1252", "windows-1252"},
      {"windows-1259", "iso-8859-1"}, {"Shift_JIS", "shift_jis"},  {"koi8-u", "koi8-u"},
      {"utf-8\"><script>", "iso-8859-1"}, {"", "iso-8859-1"},    {"utf-7", "iso-8859-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(AllowedCharset(c.stored), c.shown) << c.stored;
}

// An address comes back unchanged or as empty text. A colon after a slash, question mark or hash
// does not end a scheme, so "/a/b:c" stays, while "a b:c" is dropped. Control characters before or
// inside the scheme name do not get it through.
TEST(ValueChecks, LinksOpenOnlyWebMailAndNewsSchemesOrRelativeReferences) {
  struct Case {
    const char* address;
    bool kept;
  } cases[] = {
      {"https://www.debian.org/", true}, {"HTTP://x.org", true},       {"ftp://ftp.x.org/a", true},
      {"mailto:a@x.org", true},          {"news:comp.lang.c", true},   {"page.htm", true},
      {"/a/b:c", true},                  {"?q=a:b", true},             {"#top:x", true},
      {"javascript:alert(1)", false},    {"JavaScript:alert(1)", false}, {" \x01javascript:x", false},
      {"java\tscript:x", false},         {"java\nscript:x", false},    {"vbscript:x", false},
      {"data:text/html,<b>", false},     {"file:///etc/passwd", false}, {"a b:c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeLinkAddress(c.address), c.kept ? c.address : "") << c.address;
}

TEST_F(VocabularyTest, FileNameTagsMakeTheirObjectAndMessageCurrentWhileThePageIsGenerated) {
  struct Seen {
    int32_t object;
    int32_t message;
  };
  // Static, so that the lambda below can use it without a capture: only a lambda that captures
  // nothing converts to a function pointer. It outlives the test body, hence the clear.
  static std::vector<Seen> seen;
  seen.clear();
  TTagProcessor processor;
  auto record = [](void*, const char*, const char* type) {
    TTagEngine& engine = TTagEngine::Instance();
    seen.push_back({engine.objects().current(), engine.messages().current()});
    // Zero reports failure, so the forum tag shows the error text, while the message tag gets its
    // file name.
    return std::string(type) == "Message" ? 1 : 0;
  };
  RegisterTags(processor, *settings_, {record, nullptr}, nullptr);
  EXPECT_EQ(tagtest::Generate(processor, "<P>$General.FORUM_FILENAME$</P>"),
            "<P>***ERROR: Cannot open template Forum***</P>");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].object, 0) << "General is the first forum";
  EXPECT_EQ(TTagEngine::Instance().objects().current(), -1) << "and no longer current afterwards";
  EXPECT_EQ(tagtest::Generate(processor, "<P>$General.Plans.MESSAGE_FILENAME$</P>"), "<P>qv_gen1.htm</P>");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].object, 0);
  // Positions count from 0 in thread order, not by item number: Plans is item 1 but stands at
  // position 2.
  EXPECT_EQ(seen[1].message, 2) << "thread order of General: Hello, Re: Plans, Plans";
  EXPECT_EQ(TTagEngine::Instance().messages().current(), -1);
}

std::vector<std::string> g_status;
std::vector<std::pair<int32_t, int32_t>> g_progress;

TEST_F(VocabularyTest, MessagePagesOfARepetitionReportTheirObjectAndProgress) {
  g_status.clear();
  g_progress.clear();
  // The unary plus turns the lambda into a function pointer, which the cast needs. The cast hides
  // the parameter types, so the lambda's signature must match the one the STATUS callback is
  // called with.
  _SetVisualFunctions("STATUS", reinterpret_cast<TVisualFunction>(+[](const char* text) { g_status.push_back(text); }));
  _SetVisualFunctions("PROGRESS", reinterpret_cast<TVisualFunction>(
                                      +[](int32_t done, int32_t total) { g_progress.push_back({done, total}); }));
  EXPECT_EQ(Page("<UL>\n<LI>$General.*.MESSAGE_FILENAME$</LI>\n</UL>\n"),
            "<UL>\n<LI>qv_gen2.htm</LI>\n<LI>qv_gen3.htm</LI>\n<LI>qv_gen1.htm</LI>\n</UL>\n");
  _SetVisualFunctions("STATUS", nullptr);
  _SetVisualFunctions("PROGRESS", nullptr);
  // One status text for the object, although three of its pages are made; the progress callback
  // runs once for each page.
  EXPECT_EQ(g_status, std::vector<std::string>{"Processing [General]"});
  EXPECT_EQ(g_progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(generated_,
            (std::vector<std::string>{"Message:qv_gen2.htm", "Message:qv_gen3.htm", "Message:qv_gen1.htm"}));
}

TEST_F(VocabularyTest, OriginalPageIsNamedWhenListedOrWhenItsFileIsInTheSite) {
  TForum* forum = _OpenForum("General", Folder().c_str());
  TMail* orphan = tagtest::NewItem({"Orphan", 0, ""});
  // General has no item 99, so this reply points at a message that is not listed. Its page would
  // be qv_gen99.htm, from the forum's prefix.
  orphan->Number("LINK ID", 99);
  ASSERT_EQ(_InsertMessage(orphan, forum), 4u);
  _CloseMessage(orphan);
  _CloseForum(forum);
  EXPECT_EQ(Page("<P>$General.Orphan.MESSAGE_ORIGINAL$</P>"), "<P></P>");
  mkdir(site_.File("qv_gen99.htm").c_str(), 0700);
  EXPECT_EQ(Page("<P>$General.Orphan.MESSAGE_ORIGINAL$</P>"), "<P></P>") << "a folder is no page";
  // The folder goes first, so that the next result depends on the file alone.
  rmdir(site_.File("qv_gen99.htm").c_str());
  // The upper-case name on disk still matches, and the page shows the lower-case form.
  qvtest::WriteFile(site_.File("QV_GEN99.HTM"), "<P>kept from an earlier run</P>");
  EXPECT_EQ(Page("<P>$General.Orphan.MESSAGE_ORIGINAL$</P>"), "<P>qv_gen99.htm</P>");
  // Item 1 is listed, so its page is named although this test writes no such file.
  EXPECT_EQ(Page("<P>$General.Re: Plans.MESSAGE_ORIGINAL$</P>"), "<P>qv_gen1.htm</P>");
}

// The first argument is the greatest age in days and the second the mark to show. Left empty, they
// fall back to 3 and "new": an item 3 days old is marked, one 4 days old is not, unless the limit
// is raised to 5. A limit of 0 leaves only today's items.
TEST_F(VocabularyTest, NewMarkCountsLocalCalendarDays) {
  struct Case {
    int64_t age_seconds;
    const char* tag;
    const char* page;
  } cases[] = {
      {0, "$General.Plans.MESSAGE_IS_NEW$", "new"},
      {86400, "$General.Plans.MESSAGE_IS_NEW$", "new"},
      {86400, "$General.Plans.MESSAGE_IS_NEW(0)$", ""},
      {3 * 86400, "$General.Plans.MESSAGE_IS_NEW(,*)$", "*"},
      {4 * 86400, "$General.Plans.MESSAGE_IS_NEW$", ""},
      {4 * 86400, "$General.Plans.MESSAGE_IS_NEW(5,<EM>new</EM>)$", "<EM>new</EM>"},
  };
  for (const Case& c : cases) {
    ResetAll();
    TTime now;
    now.SetNowUTC();
    TForum* forum = _OpenForum("General", Folder().c_str());
    TMail* item = _OpenMessage(1, forum);
    // Ticks are 100 nanoseconds, so one second is 10,000,000 of them. The ages are whole days and
    // the fixture sets the time zone to UTC, so 86400 seconds falls exactly one calendar day back
    // at any hour.
    item->SetTime(now - TTime::FromTicks(static_cast<uint64_t>(c.age_seconds) * 10000000));
    _CloseMessage(item);
    _CloseForum(forum);
    EXPECT_EQ(Page(std::string("<P>") + c.tag + "</P>"), std::string("<P>") + c.page + "</P>") << c.tag << c.age_seconds;
  }
}

// The estimate is the size divided by the speed, with the fraction cut: 1536 / 14.4 = 106.67 gives
// 106 seconds. Zero, negative, unreadable and overflowing speeds all use 14.4. At speed 0.5 it
// takes 3072 seconds, shown as 51 minutes, and a result too large for the type stops at
// 2147483647.
TEST_F(VocabularyTest, NumbersAtTheirEdges) {
  // A question without votes has a zero total, and its answers show 0% rather than dividing by it.
  // Meg divides by 1024 and keeps two decimals: 100 / 1024 gives 0.10 and 3 / 1024 gives 0.00.
  const struct {
    const char* tag;
    const char* page;
  } cases[] = {
      {"$Unknown.Yes.ANSWER_PERCENTAGE$", "0%"},
      {"$Unknown.Yes.ANSWER_PERCENTAGE_NOT(2)$", "100.00%"},
      {"$Colour.Red.ANSWER_PERCENTAGE(0)$", "33%"},
      {"$Colour.Red.ANSWER_PERCENTAGE(x)$", "33%"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE(0,Second)$", "106"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE(-2,Second)$", "106"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE(abc,Second)$", "106"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE(1e999,Second)$", "106"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE(1e-300,Second)$", "2147483647"},
      {"$Debian.LINK_DOWNLOAD_ESTIMATE(0.5)$", "51"},
      {"$Kernel.LINK_SIZE(Meg)$", "0.10"},
      {"$Colour.QUESTION_RESPONSE_COUNT(Meg)$", "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Page(std::string("<P>") + c.tag + "</P>"), std::string("<P>") + c.page + "</P>") << c.tag;
}

TEST_F(VocabularyTest, ValuesInMarkupAreEscapedForWhereTheyStand) {
  TForum* forum = _OpenForum("General", Folder().c_str());
  // The description contains the text of a real tag, which must come out as text and not be
  // replaced by the forum's name.
  forum->String("Description", "a b#c'd=e $FORUM_NAME$");
  forum->String("HTML Filename Prefix", "a b#c%$");
  _CloseForum(forum);
  // A "$" is "&#36;" everywhere: a browser reads it back as "$" in a title
  // or a form's value as well as in a link, and in a repeated row it starts
  // no tag.
  const struct {
    // A double-quoted value keeps its spaces and equals signs; without quotes or in single quotes
    // these are escaped too. In an HREF the prefix is percent-encoded instead, so its own "%"
    // becomes %25.
    const char* tmpl;
    const char* page;
  } cases[] = {
      {"<A HREF=\"$General.FORUM_PREFIX$.htm\">", "<A HREF=\"a%20b%23c%25&#36;.htm\">"},
      {"<IMG ALT=\"$General.FORUM_DESCRIPTION$\">", "<IMG ALT=\"a b#c&#39;d=e &#36;FORUM_NAME&#36;\">"},
      {"<IMG ALT=$General.FORUM_DESCRIPTION$>", "<IMG ALT=a&#32;b#c&#39;d&#61;e&#32;&#36;FORUM_NAME&#36;>"},
      {"<IMG ALT='$General.FORUM_DESCRIPTION$'>", "<IMG ALT='a&#32;b#c&#39;d&#61;e&#32;&#36;FORUM_NAME&#36;'>"},
      {"<P>$General.FORUM_DESCRIPTION$</P>", "<P>a b#c&#39;d=e &#36;FORUM_NAME&#36;</P>"},
      {"<A HREF=\"$General.FORUM_FILENAME$\">", "<A HREF=\"a%20b%23c%25&#36;.htm\">"},
      {"<UL><LI><INPUT VALUE=\"$*.FORUM_DESCRIPTION$\"></LI></UL>",
       "<UL><LI><INPUT VALUE=\"a b#c&#39;d=e &#36;FORUM_NAME&#36;\"></LI>"
       "<LI><INPUT VALUE=\"Talk about anything\"></LI></UL>"},
      {"<IMG ALT=$General.Plans.MESSAGE_OTHER(None)$ SRC=x>", "<IMG ALT=&#32; SRC=x>"},
      {"<IMG ALT=\"$General.Plans.MESSAGE_OTHER(None)$\" SRC=x>", "<IMG ALT=\"\" SRC=x>"},
  };
  // An empty value without quotes is written as an escaped space, because a bare "ALT=" would take
  // the following SRC=x as its value. Inside quotes nothing is needed.
  for (const auto& c : cases) EXPECT_EQ(Page(c.tmpl), c.page) << c.tmpl;
}

}  // namespace

namespace {

// The rendered HTML of a document written with one value between two texts.
std::string Written(const char* before, const std::string& value, const char* after) {
  THTMLDocument document;
  document.BeginWrite();
  document.Write(before, static_cast<int>(std::strlen(before)));
  // The value is written while the text before it may have left a tag open: between tags a quote
  // becomes an entity, inside a tag it becomes %22.
  WriteTagValue(document, value, true);
  document.Write(after, static_cast<int>(std::strlen(after)));
  document.EndWrite();
  std::string html(static_cast<size_t>(document.GetText(-1, 0, 0, nullptr, 0)), '\0');
  document.GetText(-1, 0, 0, html.data(), static_cast<int32_t>(html.size()));
  // The length GetText reports includes the closing null character, which must not take part in
  // the comparison.
  html.pop_back();
  return html;
}

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// The first value grows from 2100 bytes to 10500, since each group of three becomes fifteen; its
// spaces keep the single words short. The other two, without spaces, reach 3603 and 1800
// characters inside one tag.
TEST(TagValueText, LongValuesGrowAsTheirEscapesNeedAndAreNeverCut) {
  // Far beyond a 1024-byte work text once escaped; within what the
  // document keeps of one word or one tag (THTMLDocument::kTokenSize).
  EXPECT_EQ(Written("<P>", Repeated("\"\xe9 ", 700), "</P>"), "<P>" + Repeated("&quot;&eacute; ", 700) + "</P>");
  EXPECT_EQ(Written("<IMG ALT=", Repeated("\"\xe9", 600) + "'", ">"), "<IMG ALT=" + Repeated("%22%E9", 600) + "%27>");
  EXPECT_EQ(Written("<IMG ALT=\"", Repeated("<'", 300), "\">"), "<IMG ALT=\"" + Repeated("%3C%27", 300) + "\">");
}

}  // namespace
