// How ProcessTag splits a tag text and finds its tag: names ignoring case,
// prefixes, arguments, the in-markup decoding, unknown tags and error marks.
#include <gtest/gtest.h>

#include <string>

#include "engine/html/tags/tag_dictionary.h"
#include "tests/tag_support/tag_fixture.h"

namespace {

using tagtest::TagTest;

struct Case {
  const char* text;
  const char* page;
};

TEST_F(TagTest, SplitsPrefixesNameAndArguments) {
  const Case cases[] = {
      {"<P>$SPLIT$</P>", "<P>[SPLIT]</P>"},
      {"<P>$split$ $Split$</P>", "<P>[SPLIT] [SPLIT]</P>"},
      {"<P>$A.B.SPLIT$</P>", "<P>[A|B|SPLIT]</P>"},
      {"<P>$A.B.SPLIT(x,y)$</P>", "<P>[A|B|SPLIT|(x|y)]</P>"},
      {"<P>$ARGS( Short, x )$</P>", "<P>2:{Short}{x }</P>"},
      {"<P>$ARGS(x,,y)$</P>", "<P>3:{x}{}{y}</P>"},
      {"<P>$ARGS(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q)$</P>",
       "<P>16:{a}{b}{c}{d}{e}{f}{g}{h}{i}{j}{k}{l}{m}{n}{o}{p,q}</P>"},
      // The last "(" and the last ")" delimit the arguments.
      {"<P>$ARGS(a(b),c)$</P>", "<P>$ARGS(a(b),c)$</P>"},
      {"<P>$ARGS((b),c)$</P>", "<P>$ARGS((b),c)$</P>"},
      {"<P>$ARGS(a)(b)$</P>", "<P>$ARGS(a)(b)$</P>"},
      // Empty parentheses stay in the name; a ")" before the "(" gives none.
      {"<P>$ARGS()$</P>", "<P>$ARGS()$</P>"},
      {"<P>$ARGS)x($</P>", "<P>$ARGS)x($</P>"},
      {"<P>$NO_SUCH_TAG$</P>", "<P>$NO_SUCH_TAG$</P>"},
      {"<P>$SPLIT $</P>", "<P>$SPLIT $</P>"},
      {"<P>$SPLI$</P>", "<P>$SPLI$</P>"},
      // Entities are decoded before the split, so they can give a "(".
      {"<P>$ARGS&#40;x&#41;$</P>", "<P>1:{x}</P>"},
      // Sixteen prefixes at most: the rest stays in the name.
      {"<P>$1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.SPLIT$</P>",
       "<P>[1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|SPLIT]</P>"},
      {"<P>$1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.SPLIT$</P>",
       "<P>$1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.SPLIT$</P>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Page(c.text), c.page) << c.text;
}

TEST_F(TagTest, DecodesUrlEscapesOnlyInsideMarkup) {
  // In an attribute value a tag may come URL-escaped; in text it may not.
  EXPECT_EQ(Page("<A HREF=\"$ARGS(a%20b)$\">x</A>\n"), "<A HREF=\"1:{a b}\">x</A>\n");
  EXPECT_EQ(Page("<P>$ARGS(a%20b)$</P>"), "<P>1:{a%20b}</P>");
  // An unknown tag keeps its text as the template held it, escapes included.
  EXPECT_EQ(Page("<A HREF=\"$NO%5FSUCH$\">x</A>\n"), "<A HREF=\"$NO%5FSUCH$\">x</A>\n");
}

TEST_F(TagTest, FailingTagWritesErrorMarkOnceWithItsReason) {
  EXPECT_EQ(Page("<P>$FAIL(Broken)$ $FAIL$</P>"), "<P>***ERROR: Broken*** ***ERROR***</P>");
  EXPECT_STREQ(TTagEngine::Instance().error(), "");
  SetTagError("left over %d", 7);
  EXPECT_STREQ(TTagEngine::Instance().error(), "left over 7");
  ResetTagEngine();
  EXPECT_STREQ(TTagEngine::Instance().error(), "");
}

TEST_F(TagTest, NamesMatchIgnoringCaseInWindows1252) {
  TTagDictionary dictionary;
  EXPECT_EQ(dictionary.Add(nullptr), 0);
  EXPECT_EQ(dictionary.Add(std::make_unique<tagtest::ArgsTag>()), 1);
  static const char kAccented[] = "\xC9T\xC9";  // "ÉTÉ"
  class Named : public TGlobalTag {
   public:
    Named() : TGlobalTag(kAccented) {}
    int WriteValue(THTMLDocument&, const char* const*, int) override { return 1; }
  };
  EXPECT_EQ(dictionary.Add(std::make_unique<Named>()), 1);
  EXPECT_NE(dictionary.FindTag("args", 4), nullptr);
  EXPECT_EQ(dictionary.FindTag("args", 3), nullptr);
  EXPECT_EQ(dictionary.FindTag("\xE9t\xE9", 3), dictionary.FindTag(kAccented, 3));  // "été"
  EXPECT_NE(dictionary.FindTag("\xE9t\xE9", 3), nullptr);

  // A plain dictionary keeps a known tag as its own text.
  EXPECT_EQ(tagtest::Generate(dictionary, "<P>$args(1)$ $Args$ $x$</P>"), "<P>$args(1)$ $ARGS$ $x$</P>");

  EXPECT_EQ(dictionary.Remove("ARGS"), 1);
  EXPECT_EQ(dictionary.Remove("args"), 0);
  EXPECT_EQ(dictionary.FindTag("ARGS", 4), nullptr);
  EXPECT_EQ(dictionary.Count(), 1);
}

}  // namespace
