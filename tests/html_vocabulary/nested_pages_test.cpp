// The file-name tags with a generator that really writes the linked pages
// through the same tag processor, as the page generation does: each linked
// page reads, without prefixes, the object and message its tag named.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/html_vocabulary/vocabulary_fixture.h"

namespace {

using vocabtest::VocabularyTest;

class NestedPagesTest : public VocabularyTest {
 public:
  void AddTags(TTagProcessor& processor) override {
    settings_->SetString("Program directory", QV_SOURCE_DIR "/app/first-run");
    RegisterTags(processor, *settings_, {&WritePage, this}, &back_page_);
  }

  // Writes the page of the type's template, once per name.
  static int WritePage(void* context, const char* page, const char* type) {
    auto* test = static_cast<NestedPagesTest*>(context);
    const auto found = test->templates_.find(type);
    if (found == test->templates_.end()) return 0;
    if (!test->pages_.count(page)) test->pages_[page] = test->Page(found->second);
    return 1;
  }

  std::map<std::string, std::string> templates_ = {
      {"Forum", "<H1>$FORUM_NAME$</H1>\n<UL>\n<LI><A HREF=\"$*.MESSAGE_FILENAME$\">$*.MESSAGE_SUBJECT$</A></LI>\n</UL>\n"},
      {"Message", "<H2>$MESSAGE_SUBJECT$ in $FORUM_NAME$</H2>\n<P>$MESSAGE_INDENTATION(indent_reply,,*)$"
                  "<A HREF=\"$MESSAGE_NEXT$\">newer</A> <A HREF=\"$MESSAGE_ORIGINAL$\">original</A></P>\n"},
  };
  std::map<std::string, std::string> pages_;
};

TEST_F(NestedPagesTest, EveryLinkedPageShowsTheObjectAndMessageItsTagNamed) {
  EXPECT_EQ(Page("<UL>\n<LI><A HREF=\"$*.FORUM_FILENAME$\">$*.FORUM_NAME$</A></LI>\n</UL>\n"),
            "<UL>\n<LI><A HREF=\"qv_gen.htm\">General</A></LI>\n"
            "<LI><A HREF=\"qv_msg.htm\">Message forum</A></LI>\n</UL>\n");
  EXPECT_EQ(pages_["qv_gen.htm"],
            "<H1>General</H1>\n<UL>\n<LI><A HREF=\"qv_gen2.htm\">Hello</A></LI>\n"
            "<LI><A HREF=\"qv_gen3.htm\">Re: Plans</A></LI>\n<LI><A HREF=\"qv_gen1.htm\">Plans</A></LI>\n</UL>\n");
  EXPECT_EQ(pages_["qv_gen3.htm"],
            "<H2>Re: Plans in General</H2>\n<P>*<A HREF=\"qv_gen2.htm\">newer</A> <A HREF=\"qv_gen1.htm\">original</A></P>\n");
  EXPECT_EQ(pages_["qv_msg4.htm"],
            "<H2>Re: Re: Welcome in Message forum</H2>\n<P>**<A HREF=\"qv_msg2.htm\">newer</A> "
            "<A HREF=\"qv_msg3.htm\">original</A></P>\n");
  EXPECT_EQ(pages_.size(), 2u + 3u + 5u);
}

}  // namespace
