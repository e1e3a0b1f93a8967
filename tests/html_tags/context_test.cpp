// The object and message contexts as the prefixes select them, across the
// content of tag_content.h, and the repetitions over all objects and
// messages.
#include <gtest/gtest.h>

#include <string>

#include "tests/tag_support/tag_fixture.h"

namespace {

using tagtest::TagTest;

struct Case {
  const char* text;
  const char* page;
};

void ExpectPages(TagTest* test, const Case* begin, const Case* end);

TEST_F(TagTest, ObjectPrefixesSelectObjects) {
  const Case cases[] = {
      // Without a current object the default one ("Message forum") is read.
      {"<P>$OBJECT_NAME$</P>", "<P>Message forum</P>"},
      {"<P>$General.OBJECT_NAME$ $general.OBJECT_NAME$</P>", "<P>General General</P>"},
      // Sorted ignoring case, without "Unknown": General, Message forum.
      {"<P>$First.OBJECT_NAME$ $Last.OBJECT_NAME$</P>", "<P>General Message forum</P>"},
      // Relative keywords need a current object.
      {"<P>$Next.OBJECT_NAME$</P>", "<P>***ERROR: Cannot open resource***</P>"},
      {"<P>$Unknown.OBJECT_NAME$</P>", "<P>***ERROR: Cannot open resource***</P>"},
      {"<P>$A.B.OBJECT_NAME$</P>", "<P>***ERROR: Cannot open resource***</P>"},
      {"<P>$LIST_NAME$</P>", "<P>resource list</P>"},
      // Survey questions have no default object of their name here, and
      // "Unknown" counts.
      {"<P>$Last.QUESTION_NAME$</P>", "<P>Unknown</P>"},
  };
  ExpectPages(this, std::begin(cases), std::end(cases));
}

TEST_F(TagTest, MessagePrefixesSelectMessages) {
  const Case cases[] = {
      // The list runs newest thread first: "Hello" leads it.
      {"<P>$Last.MESSAGE_SUBJECT$</P>", "<P>Hello</P>"},
      {"<P>$Newest.MESSAGE_SUBJECT$ $Latest.MESSAGE_SUBJECT$</P>", "<P>Hello Hello</P>"},
      {"<P>$First.MESSAGE_SUBJECT$ $Oldest.MESSAGE_SUBJECT$</P>", "<P>Welcome Welcome</P>"},
      {"<P>$General.Hello.MESSAGE_BODY$</P>", "<P>Hi all.</P>"},
      {"<P>$General.First.MESSAGE_SUBJECT$</P>", "<P>Plans</P>"},
      {"<P>$re:&#32;welcome.MESSAGE_SUBJECT$</P>", "<P>Re: Welcome</P>"},
      // No current message: a keyword relative to it finds none, silently.
      {"<P>$Prev.MESSAGE_SUBJECT$</P>", "<P>***ERROR***</P>"},
      {"<P>$Nothing.MESSAGE_SUBJECT$</P>", "<P>***ERROR***</P>"},
      {"<P>$Nowhere.Hello.MESSAGE_SUBJECT$</P>",
       "<P>***ERROR: Cannot find data file of message forum Nowhere***</P>"},
      {"<P>$A.B.C.MESSAGE_SUBJECT$</P>", "<P>***ERROR: Invalid identifier***</P>"},
      {"<P>$First.LINK_SUBJECT$ $Colour.Last.ANSWER_SUBJECT$</P>", "<P>Debian Blue</P>"},
      // No survey question has the default name: the tag repeats its
      // paragraph over all of them.
      {"<P>$Last.ANSWER_SUBJECT$</P>", "<P>Blue</P><P>No</P>"},
      {"<P>$Colour.Red.ANSWER_SUBJECT$</P>", "<P>Red</P>"},
  };
  ExpectPages(this, std::begin(cases), std::end(cases));
}

TEST_F(TagTest, RepeatsOverAllMessagesInThreadOrder) {
  EXPECT_EQ(Page("<UL>\n<LI>$*.MESSAGE_SUBJECT$</LI>\n</UL>\n"),
            "<UL>\n<LI>Hello</LI>\n<LI>Re: Re: Welcome</LI>\n<LI>Also re: Welcome</LI>\n"
            "<LI>Re: Welcome</LI>\n<LI>Welcome</LI>\n</UL>\n");
  // Every tag of a row reads the row's message; after the rows none is
  // current.
  EXPECT_EQ(Page("<UL>\n<LI>$General.*.MESSAGE_SUBJECT$ ($General.*.MESSAGE_BODY$)</LI>\n</UL>\n"
                 "<P>$~.MESSAGE_SUBJECT$</P>"),
            "<UL>\n<LI>Hello (Hi all.)</LI>\n<LI>Re: Plans (More tests.)</LI>\n<LI>Plans (What next?)</LI>\n</UL>\n"
            "<P>***ERROR***</P>");
}

TEST_F(TagTest, RepeatsOverAllObjectsAndNestsMessagesInThem) {
  EXPECT_EQ(Page("<UL>\n<LI>$*.OBJECT_NAME$: $*.Last.MESSAGE_SUBJECT$</LI>\n</UL>\n"),
            "<UL>\n<LI>General: Hello</LI>\n<LI>Message forum: Hello</LI>\n</UL>\n");
  EXPECT_EQ(Page("<UL>\n<LI>$*.QUESTION_NAME$</LI>\n</UL>\n"), "<UL>\n<LI>Colour</LI>\n<LI>Unknown</LI>\n</UL>\n");
}

TEST_F(TagTest, ListsOfOneKindAndAnotherDoNotMix) {
  // The forum's list at index 0 is "General"; the resource list's list index
  // 0 is "resource list", whose messages are its own.
  EXPECT_EQ(Page("<P>$First.First.MESSAGE_SUBJECT$ $First.First.LINK_SUBJECT$ $First.First.MESSAGE_SUBJECT$</P>"),
            "<P>Plans Debian Plans</P>");
}

TEST_F(TagTest, ObjectHeldOpenElsewhereGivesItsReason) {
  TForum* held = _OpenForum("General", Folder().c_str());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Page("<P>$General.OBJECT_NAME$ $General.Hello.MESSAGE_SUBJECT$</P>"),
            "<P>***ERROR: Cannot open resource*** ***ERROR: Cannot open data file of message forum General***</P>");
  _CloseForum(held);
  // Nothing stayed open: the next tag tries again.
  EXPECT_EQ(Page("<P>$General.Hello.MESSAGE_SUBJECT$</P>"), "<P>Hello</P>");
}

TEST_F(TagTest, EmptyForumDropsTheRepeatedRow) {
  TForum* forum = _CreateForum("Empty", Folder().c_str());
  ASSERT_NE(forum, nullptr);
  _CloseForum(forum);
  EXPECT_EQ(Page("<UL>\n<LI>$Empty.*.MESSAGE_SUBJECT$</LI>\n</UL>\n"), "<UL>\n</UL>\n");
}

TEST_F(TagTest, WithoutDefaultObjectTheTagRepeatsOverAll) {
  ASSERT_EQ(_DeleteForum("Message forum", Folder().c_str()), 1);
  EXPECT_EQ(Page("<UL>\n<LI>$OBJECT_NAME$</LI>\n</UL>\n"), "<UL>\n<LI>General</LI>\n</UL>\n");
}

TEST_F(TagTest, ResetForgetsListsAndOpenObjects) {
  EXPECT_EQ(Page("<P>$OBJECT_NAME$</P>"), "<P>Message forum</P>");
  ResetAll();
  ASSERT_EQ(_RenameForum("Message forum", "Renamed", Folder().c_str()), 1);
  EXPECT_EQ(Page("<P>$First.OBJECT_NAME$ $Last.OBJECT_NAME$</P>"), "<P>General Renamed</P>");
}

void ExpectPages(TagTest* test, const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(test->Page(c->text), c->page) << c->text;
}

}  // namespace
