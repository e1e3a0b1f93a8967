#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/html/html_creators.h"
#include "engine/html/html_element.h"
#include "engine/html/html_element_class.h"
#include "engine/html/packed_record_list.h"

namespace {

// Builds one element in a list of its own and keeps it for the test.
class OneElement {
 public:
  explicit OneElement(const THTMLCreator& creator) { list_.Add(creator); }
  THTMLElement element() { return THTMLElement(list_.Get(0)); }

 private:
  TPackedRecordList list_{1024, 1024, false};
};

std::string HtmlText(THTMLElement element) {
  const int needed = element.GetText(nullptr, 0);
  std::string text(static_cast<size_t>(needed), '\0');
  EXPECT_EQ(element.GetText(text.data(), needed), needed);
  return text;
}

TEST(ElementClass, StartTagsAreChosenByTheirName) {
  struct Case { std::string text; int kind, id; } cases[] = {
      {"p class=x", kKindStartTag, kTagP},
      {" P", kKindStartTag, kTagGeneric},  // a blank before the name: no name
      {"PRE", kKindStartTag, kTagGeneric},
      {"a href=x", kKindStartTag, kTagA},
      {"Img src=x", kKindStartTag, kTagIMG},
      {"li", kKindStartTag, kTagLI},          {"UL", kKindStartTag, kTagUL},
      {"ol", kKindStartTag, kTagOL},          {"title", kKindStartTag, kTagTITLE},
      {"cite", kKindStartTag, kTagCITE},      {"table border=1", kKindStartTag, kTagTABLE},
      {"tr", kKindStartTag, kTagTR},          {"br", kKindStartTag, kTagBR},
      {"hr", kKindStartTag, kTagHR},          {"blockquote", kKindStartTag, kTagBLOCKQUOTE},
      {"!-- note --", kKindStartTag, kTagComment},
      {"!DOCTYPE html", kKindStartTag, kTagComment},
      {"!--startfragment--", kKindStartTag, kTagFragment},
      {"!--StartFragment-- x", kKindStartTag, kTagFragment},
      {"!--EndFragment--", kKindEndTag, kTagFragment},  // written as a start tag, it ends a fragment
      {"", kKindStartTag, kTagGeneric},
      {std::string("b\0r", 3), kKindStartTag, kTagGeneric},
  };
  for (const Case& c : cases) {
    OneElement one(THTMLTagCreator(c.text.data(), static_cast<int>(c.text.size())));
    EXPECT_EQ(one.element().Kind(), c.kind) << c.text;
    EXPECT_EQ(one.element().TagId(), c.id) << c.text;
    EXPECT_EQ(std::string(one.element().Text(), static_cast<size_t>(one.element().TextLength())), c.text);
  }
}

TEST(ElementClass, EndTagsHaveNamedClassesButNoCommentsOrFragments) {
  struct Case { const char* text; int id; } cases[] = {
      {"Blockquote", kTagBLOCKQUOTE}, {"A", kTagA}, {"table", kTagTABLE}, {"", kTagGeneric},
      {"DIV", kTagGeneric}, {"!--EndFragment--", kTagGeneric}, {"!-- x --", kTagGeneric},
  };
  for (const Case& c : cases) {
    OneElement one(THTMLEndTagCreator(c.text, static_cast<int>(std::strlen(c.text))));
    EXPECT_EQ(one.element().Kind(), kKindEndTag) << c.text;
    EXPECT_EQ(one.element().TagId(), c.id) << c.text;
  }
}

TEST(ElementText, EachClassWritesItsHtmlForm) {
  OneElement space((THTMLSpaceCreator()));
  OneElement line_break((THTMLLineBreakCreator()));
  OneElement word(THTMLWordCreator("Caf\xE9\t", 5));
  OneElement start(THTMLTagCreator("B class=x", 9));
  OneElement end(THTMLEndTagCreator("B", 1));
  OneElement comment(THTMLTagCreator("!-- \"\t\" --", 10));
  OneElement fragment_start(THTMLTagCreator("!--StartFragment--", 18));
  OneElement fragment_end(THTMLTagCreator("!--EndFragment--", 16));
  EXPECT_EQ(space.element().Kind(), kKindSpace);
  EXPECT_EQ(HtmlText(space.element()), " ");
  EXPECT_EQ(line_break.element().Kind(), kKindLineBreak);
  EXPECT_EQ(HtmlText(line_break.element()), "\r\n");
  EXPECT_EQ(word.element().Kind(), kKindWord);
  EXPECT_EQ(HtmlText(word.element()), "Caf\xE9\t");
  EXPECT_EQ(HtmlText(start.element()), "<B class=x>");
  EXPECT_EQ(HtmlText(end.element()), "</B>");
  EXPECT_EQ(HtmlText(comment.element()), "<!-- \"\t\" -->");  // comments are not quoted
  EXPECT_EQ(HtmlText(fragment_start.element()), "<!--StartFragment-->");
  EXPECT_EQ(HtmlText(fragment_end.element()), "<!--EndFragment-->");  // no "/"
  EXPECT_EQ(space.element().TagId(), 0);
  EXPECT_EQ(word.element().TagId(), 0);
}

TEST(ElementText, ControlBytesInsideDoubleQuotesAreEscaped) {
  struct Case { std::string text; std::string start_html; } cases[] = {
      {"A HREF=\"x\ty\"", "<A HREF=\"x%09y\">"},
      {"A HREF=\"a\x7F\"", "<A HREF=\"a%7F\">"},
      // 128-159 are characters in Windows-1252 (\x92 is a right quote): kept.
      {"IMG ALT=\"Bob\x92s \x93new\x94 menu\x85\"", "<IMG ALT=\"Bob\x92s \x93new\x94 menu\x85\">"},
      {"A\tHREF=x", "<A\tHREF=x>"},                      // no double quote: copied
      {"A \x01 HREF=\"x\"", "<A \x01 HREF=\"x\">"},       // before the quote: copied
      {"A T=\"a\" \x7F U=\"\x1F\"", "<A T=\"a\" \x7F U=\"%1F\">"},  // only inside quotes
      {"A T=\"\xA0\x80\x9F\x01\"", "<A T=\"\xA0\x80\x9F%01\">"},
      {"A T=\"open \n", "<A T=\"open %0A>"},           // an unclosed quote runs to the end
  };
  for (const Case& c : cases) {
    OneElement start(THTMLTagCreator(c.text.data(), static_cast<int>(c.text.size())));
    EXPECT_EQ(HtmlText(start.element()), c.start_html) << c.text;
    OneElement end(THTMLEndTagCreator(c.text.data(), static_cast<int>(c.text.size())));
    EXPECT_EQ(HtmlText(end.element()), "</" + c.start_html.substr(1)) << c.text;
  }
}

TEST(ElementText, WritesNothingWhenTheTextDoesNotFit) {
  OneElement tag(THTMLTagCreator("A HREF=\"\t\"", 10));
  const int needed = tag.element().GetText(nullptr, 0);
  ASSERT_EQ(needed, 14);
  std::string buffer(20, '#');
  EXPECT_EQ(tag.element().GetText(buffer.data(), needed - 1), 0);
  EXPECT_EQ(buffer, std::string(20, '#'));
  EXPECT_EQ(tag.element().GetText(buffer.data(), needed), needed);
  OneElement word(THTMLWordCreator("abc", 3));
  EXPECT_EQ(word.element().GetText(buffer.data(), 2), 0);
  EXPECT_EQ(word.element().GetText(buffer.data(), 3), 3);
}

TEST(ElementPlainText, StartTagsWithAFormAndEverythingElse) {
  const std::string rule = "\r\n" + std::string(51, '-');
  struct Case { std::string tag; std::string form; uint32_t code; } cases[] = {
      {"IMG src=a.gif", "[IMAGE]", 7},
      {"P", "\r\n\r\n", PlainNewLineCode(4, 0)},
      {"BR", "\r\n", PlainNewLineCode(2, 0)},
      {"BLOCKQUOTE", "\r\n", PlainNewLineCode(2, 0)},
      {"UL", "\r\n", PlainNewLineCode(2, 0)},
      {"OL", "\r\n", PlainNewLineCode(2, 0)},
      {"TABLE", "\r\n", PlainNewLineCode(2, 0)},
      {"TR", "\r\n", PlainNewLineCode(2, 0)},
      {"HR", rule, PlainNewLineCode(53, 51)},
      {"LI", "\r\n* ", PlainNewLineCode(4, 2)},
      {"A HREF=x", "", 0}, {"TITLE", "", 0}, {"CITE", "", 0}, {"!-- c --", "", 0},
      {"!--StartFragment--", "", 0}, {"!--EndFragment--", "", 0}, {"DIV", "", 0},
  };
  for (const Case& c : cases) {
    OneElement one(THTMLTagCreator(c.tag.data(), static_cast<int>(c.tag.size())));
    EXPECT_EQ(one.element().GetPlainText(nullptr, 0), c.code) << c.tag;
    std::string buffer(80, '#');
    EXPECT_EQ(one.element().GetPlainText(buffer.data(), 80), c.code) << c.tag;
    EXPECT_EQ(buffer.substr(0, c.form.size()), c.form) << c.tag;
    if (!c.form.empty()) {
      // The form is written only when the room exceeds its length.
      EXPECT_EQ(one.element().GetPlainText(buffer.data(), static_cast<int>(c.form.size())), 0u) << c.tag;
    }
    OneElement end(THTMLEndTagCreator(c.tag.data(), static_cast<int>(c.tag.size())));
    EXPECT_EQ(end.element().GetPlainText(nullptr, 0), 0u) << c.tag;
  }
  OneElement word(THTMLWordCreator("word", 4));
  std::string buffer(4, '#');
  EXPECT_EQ(word.element().GetPlainText(buffer.data(), 4), 4u);
  EXPECT_EQ(buffer, "word");
  EXPECT_EQ(word.element().GetPlainText(buffer.data(), 3), 0u);
  OneElement space((THTMLSpaceCreator()));
  EXPECT_EQ(space.element().GetPlainText(nullptr, 0), 0u);
}

TEST(ElementMatch, SearchesTheStoredTextIgnoringCase) {
  OneElement word(THTMLWordCreator("xFOOy", 5));
  OneElement tag(THTMLTagCreator("A HREF=foo.htm", 14));
  OneElement end(THTMLEndTagCreator("Foo", 3));
  OneElement space((THTMLSpaceCreator()));
  OneElement line_break((THTMLLineBreakCreator()));
  EXPECT_TRUE(word.element().Match("foo", 3));
  EXPECT_TRUE(tag.element().Match("foo", 3));
  EXPECT_TRUE(end.element().Match("foo", 3));
  EXPECT_TRUE(tag.element().Match("a href", 6));
  EXPECT_FALSE(tag.element().Match("<a", 2));  // no brackets in the stored text
  EXPECT_FALSE(word.element().Match("fooz", 4));
  EXPECT_FALSE(space.element().Match(" ", 1));
  EXPECT_FALSE(line_break.element().Match("\r\n", 2));
}

TEST(ElementValue, StoresTheFourBytesAsAWord) {
  OneElement value(THTMLValueCreator(0x64636261u));
  EXPECT_EQ(value.element().Kind(), kKindWord);
  EXPECT_EQ(value.element().TextLength(), 4);
}

}  // namespace
