#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/html/html_creators.h"
#include "engine/html/html_document.h"
#include "tests/html_support/document_dump.h"

namespace {

std::string Dashes() { return std::string(51, '-'); }

// Renders with the two-pass contract: measure, then write into exactly that
// room, checking that both calls agree and nothing is written past the room.
std::string Render(THTMLDocument& document, bool plain, int32_t first = -1, int32_t last = 0, int flags = 0) {
  auto render = [&](char* buffer, int32_t room) {
    return plain ? document.GetPlainText(first, last, flags, buffer, room)
                 : document.GetText(first, last, flags, buffer, room);
  };
  const int32_t room = render(nullptr, 0);
  std::string buffer(static_cast<size_t>(room) + 8, '#');
  EXPECT_EQ(render(buffer.data(), room), room);
  EXPECT_EQ(buffer.substr(static_cast<size_t>(room)), std::string(8, '#'));
  EXPECT_EQ(buffer[static_cast<size_t>(room) - 1], '\0');
  return buffer.substr(0, static_cast<size_t>(room) - 1);
}

std::string RenderText(const std::string& input, bool plain) {
  THTMLDocument document;
  htmltest::WriteInPieces(document, input);
  return Render(document, plain);
}

TEST(RenderHtml, PutsBackTheBlanksBetweenWords) {
  struct Case { std::string input, html; } cases[] = {
      {"Hello , world", "Hello, world"},
      {"a b", "a b"},
      {"a  b", "a  b"},  // word, space, space, word
      {"a   b", "a   b"},
      {"</b> <i>", "</b> <i>"},
      {"x <B>y</B> z", "x <B>y</B> z"},
      {"a . b ; c ? d ! e : f", "a. b; c? d! e: f"},
      {"a .. b", "a .. b"},  // only one-character punctuation loses its blank
      {"line\r\nnext", "line\r\nnext"},
      {"<A HREF=\"x\ty\">t</A>", "<A HREF=\"x%09y\">t</A>"},
      {"<!--StartFragment--><!--EndFragment-->", "<!--StartFragment--><!--EndFragment-->"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderText(c.input, false), c.html) << c.input;
}

TEST(RenderHtml, FlagsLeaveOutTagsOrLineBreaksAndRangesCut) {
  THTMLDocument document;
  htmltest::WriteInPieces(document, "<B>bold</B> text\nmore");
  EXPECT_EQ(Render(document, false, -1, 0, 2), "bold text\r\nmore");
  // A skipped line break leaves the previous kind as it was: a blank joins the words.
  EXPECT_EQ(Render(document, false, -1, 0, 1), "<B>bold</B> text more");
  EXPECT_EQ(Render(document, false, -1, 0, 3), "bold text more");
  EXPECT_EQ(Render(document, false, 1, 3), "bold</B>");
  EXPECT_EQ(Render(document, false, 4, 5), "text");
  EXPECT_EQ(Render(document, false, 2, 2), "");
}

// A range is cut to the elements there are, for both renderings.
TEST(RenderRange, ARangePastTheEndIsCutToTheDocument) {
  THTMLDocument document;
  htmltest::WriteInPieces(document, "one <BR>two");
  struct Case { int32_t first, last; std::string html, plain; } cases[] = {
      {2, 99, "<BR>two", "two"},
      {0, 1000000, "one <BR>two", "one\r\ntwo"},
      {4, 9, "", ""},
      {99, 200, "", ""},
      {-7, 1, "one", "one"},
      {3, 1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(document, false, c.first, c.last), c.html) << c.first << "-" << c.last;
    EXPECT_EQ(Render(document, true, c.first, c.last), c.plain) << c.first << "-" << c.last;
  }
}

TEST(RenderHtml, ASmallBufferLeavesOutWhatDoesNotFitAndNeverOverruns) {
  THTMLDocument document;
  htmltest::WriteInPieces(document, "abc <B>defgh</B> ij");
  for (int32_t room = 0; room < 24; ++room) {
    std::string buffer(32, '#');
    const int32_t result = document.GetText(-1, 0, 0, buffer.data(), room);
    EXPECT_EQ(buffer.substr(static_cast<size_t>(room)), std::string(32 - static_cast<size_t>(room), '#')) << room;
    if (room > 0) {
      EXPECT_EQ(std::strlen(buffer.c_str()) + 1, static_cast<size_t>(result)) << room;
    }
  }
  std::string buffer(16, '#');
  EXPECT_EQ(document.GetText(-1, 0, 0, buffer.data(), 8), 8);  // "abc <B>" fits, "defgh" does not
  EXPECT_STREQ(buffer.c_str(), "abc <B>");
}

TEST(RenderPlain, WritesTheFormsOfTheBlockTags) {
  struct Case { std::string input, plain; } cases[] = {
      {"Hello , world", "Hello, world"},
      {"a  b", "a b"},  // spaces write nothing
      {"<P>para", "para"},  // no empty line at the very start
      {"<BR><UL>x", "x"},
      {"<HR>x", "\r\n" + Dashes() + "x"},
      {"a<P>b", "a\r\n\r\nb"},
      {"a<BR>b</P>c", "a\r\nb c"},
      {"<UL><LI>one<LI>two</UL>", "\r\n* one\r\n* two"},
      {"see <IMG SRC=x.gif> here", "see[IMAGE]here"},
      {"a <B>b</B> c", "a b c"},  // tags without a form leave the words apart
      {"<TITLE>t</TITLE><A HREF=x>link</A>", "t link"},
      {"a<HR>b", "a\r\n" + Dashes() + "b"},
      {"x <IMG SRC=a>", "x[IMAGE]"},  // a form at the very end fits the measured room
      {"a<LI>", "a\r\n* "},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderText(c.input, true), c.plain) << c.input;
}

TEST(RenderPlain, BreaksLinesPastColumnSixty) {
  std::string input;
  for (char c = 'a'; c <= 'g'; ++c) input += std::string(10, c) + " ";
  const std::string plain = RenderText(input, true);
  // The sixth word would reach column 65: it starts the next line, and the
  // blank before it stays at the end of the first.
  EXPECT_EQ(plain, "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeeeeeeee \r\nffffffffff gggggggggg");
  EXPECT_EQ(RenderText("<HR>" + std::string(10, 'x'), true), "\r\n" + Dashes() + "\r\n" + std::string(10, 'x'));
  EXPECT_EQ(RenderText("<LI>" + std::string(70, 'y'), true), "\r\n* \r\n" + std::string(70, 'y'));
}

TEST(RenderPlain, ASmallBufferNeverOverruns) {
  THTMLDocument document;
  htmltest::WriteInPieces(document, "one <LI>two <HR> three four");
  const int32_t needed = document.GetPlainText(-1, 0, 0, nullptr, 0);
  for (int32_t room = 0; room <= needed; ++room) {
    std::string buffer(static_cast<size_t>(needed) + 8, '#');
    document.GetPlainText(-1, 0, 0, buffer.data(), room);
    EXPECT_EQ(buffer.substr(static_cast<size_t>(room)), std::string(buffer.size() - static_cast<size_t>(room), '#'))
        << room;
  }
}

TEST(RenderWhole, RenderTextAndRenderPlainTextCoverTheDocument) {
  THTMLDocument document;
  htmltest::WriteInPieces(document, "<P>x y");
  char buffer[32];
  EXPECT_EQ(document.RenderText(buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "<P>x y");
  EXPECT_EQ(document.RenderPlainText(buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "x y");
}

}  // namespace
