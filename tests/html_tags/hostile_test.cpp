// Tag texts and content made to break the page: values that would become
// tags again, reasons that would become markup, fragments that name
// themselves, and two threads generating at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/html/tags/fragment_tag.h"
#include "tests/support/temp_dir.h"
#include "tests/tag_support/tag_fixture.h"

namespace {

using tagtest::TagTest;

TEST_F(TagTest, ErrorMarkShowsTheReasonAsText) {
  EXPECT_EQ(Page("<P>$<script>alert`x`</script>.Hello.MESSAGE_SUBJECT$</P>"),
            "<P>***ERROR: Cannot find data file of message forum &lt;script&gt;alert`x`&lt;/script&gt;***</P>");
  // An entity in the tag text is decoded for the lookup, never for the mark.
  EXPECT_EQ(Page("<P>$&lt;b&gt;x.Hello.MESSAGE_SUBJECT$</P>"),
            "<P>***ERROR: Cannot find data file of message forum &lt;b&gt;x***</P>");
  EXPECT_EQ(Page("<P>$FAIL(&#36;OBJECT_NAME&#36;)$</P>"), "<P>***ERROR: &#36;OBJECT_NAME&#36;***</P>");
}

TEST_F(TagTest, ValuesNeverBecomeTagsInRepeatedRows) {
  // The body of "Also re: Welcome" holds "$5 <b>now</b>": as HTML its markup
  // stays, its "$" does not start a tag when the row is written again.
  TMail* message = _OpenMessage(0, nullptr);
  message->String("SUBJECT", "$OBJECT_NAME$");
  TForum* forum = _OpenForum("General", Folder().c_str());
  ASSERT_NE(_InsertMessage(message, forum), 0u);
  _CloseMessage(message);
  _CloseForum(forum);
  EXPECT_EQ(Page("<UL>\n<LI>$General.*.MESSAGE_SUBJECT$</LI>\n</UL>\n"),
            "<UL>\n<LI>&#36;OBJECT_NAME&#36;</LI>\n<LI>Hello</LI>\n<LI>Re: Plans</LI>\n<LI>Plans</LI>\n</UL>\n");
  EXPECT_EQ(Page("<P>$Also re: Welcome.MESSAGE_BODY$</P>"), "<P>Costs &#36;5 <b>now</b>.</P>");
  EXPECT_EQ(Page("<A HREF=\"x?$General.Plans.MESSAGE_SUBJECT$\">y</A>\n"), "<A HREF=\"x?Plans\">y</A>\n");
  EXPECT_EQ(EscapeTagDollars("a$b"), "a&#36;b");
}

TEST_F(TagTest, FragmentThatNamesItselfIsRefused) {
  const std::string path = folder_.File("loop.htf");
  qvtest::WriteFile(path, "<B>[$LOOP$|$OBJECT_NAME$]</B>");
  processor_.Add(std::make_unique<TFragmentTag>("LOOP", path.c_str()));
  processor_.Add(std::make_unique<TFragmentTag>("NONE", folder_.File("missing.htf").c_str()));
  EXPECT_EQ(Page("<P>$LOOP$$NONE$</P>"), "<P><B>[***ERROR***|Message forum]</B></P>");
}

TEST_F(TagTest, OneGenerationAtATime) {
  // While this thread holds the engine, another thread's tags wait.
  std::atomic<bool> done{false};
  std::string other_page;
  std::thread other;
  {
    TTagGeneration generation;
    other = std::thread([&] {
      other_page = Page("<P>$OBJECT_NAME$</P>");
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done);
    EXPECT_EQ(Page("<P>$General.OBJECT_NAME$</P>"), "<P>General</P>");
    ResetObjectContext();
  }
  other.join();
  EXPECT_EQ(other_page, "<P>Message forum</P>");
}

}  // namespace
