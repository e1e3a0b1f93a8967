// The rows that a repeat block repeats: which stretch around a marker
// FindRepeatBlock takes, and the block searches under it.
#include <gtest/gtest.h>

#include <string>

#include "engine/html/html_element_class.h"
#include "engine/html/html_finder.h"
#include "tests/html_support/document_text.h"

namespace {

// The HTML of the row around MARK, or "(none)".
std::string RowAroundMark(const std::string& html) {
  auto document = htmltest::DocumentOf(html);
  THTMLFinder finder(*document);
  const THTMLBlock row = finder.FindRepeatBlock("MARK");
  return row.Found() ? htmltest::HtmlOf(*document, row.first, row.end) : "(none)";
}

TEST(RepeatRow, TheStretchAroundTheMarker) {
  struct Case {
    std::string html, row;
  } cases[] = {
      {"<TABLE>\n<TR><TD>a</TD></TR>\n<TR><TD>x MARK</TD></TR>\n<TR><TD>c</TD></TR>\n</TABLE>",
       "<TR><TD>x MARK</TD></TR>\r\n"},
      // A table nested in a row of an outer table: the inner row only.
      {"<TABLE><TR><TD>out</TD><TD><TABLE><TR><TD>MARK</TD></TR><TR><TD>b</TD></TR></TABLE></TD></TR></TABLE>",
       "<TR><TD>MARK</TD></TR>"},
      // The marker in the outer row, beside a nested table: the outer row.
      {"<TABLE><TR><TD>MARK</TD><TD><TABLE><TR><TD>in</TD></TR></TABLE></TD></TR></TABLE>",
       "<TR><TD>MARK</TD><TD><TABLE><TR><TD>in</TD></TR></TABLE></TD></TR>"},
      // Rows without end tags end at the next row, the last one before the table's end.
      {"<TABLE><TR><TD>a<TR><TD>MARK<TR><TD>c</TABLE>", "<TR><TD>MARK"},
      {"<TABLE><TR><TD>a<TR><TD>MARK</TD>\n</TABLE>", "<TR><TD>MARK</TD>\r\n"},
      {"<UL><LI>a<UL><LI>MARK</LI><LI>b</LI></UL></LI></UL>", "<LI>MARK</LI>"},
      {"<UL><LI>MARK<UL><LI>in</LI></UL></LI><LI>b</LI></UL>", "<LI>MARK<UL><LI>in</LI></UL></LI>"},
      {"<OL><LI>a<LI>MARK<LI>c</OL>", "<LI>MARK"},
      // A list item inside a table row is the row.
      {"<TABLE><TR><TD><UL><LI>MARK</LI></UL></TD></TR></TABLE>", "<LI>MARK</LI>"},
      // A list holding a table whose row holds the marker: the row.
      {"<UL><LI><TABLE><TR><TD>MARK</TD></TR></TABLE></LI></UL>", "<TR><TD>MARK</TD></TR>"},
      // The fragment wins over a row or item that holds the marker too.
      {"<TABLE><TR><TD><!--StartFragment-->x MARK<!--EndFragment--></TD></TR></TABLE>",
       "<!--StartFragment-->x MARK<!--EndFragment-->"},
      {"<UL><!--StartFragment-->\n<LI>MARK</LI>\n<!--EndFragment-->\n</UL>",
       "<!--StartFragment-->\r\n<LI>MARK</LI>\r\n<!--EndFragment-->\r\n"},
      {"<P>one</P>\n<P>two MARK</P>\n<P>three</P>", "<P>two MARK</P>\r\n"},
      {"<P>one<P>two MARK<P>three", "<P>two MARK"},
      {"<P>one<P>two MARK", "<P>two MARK"},  // complete: to the end
      {"just MARK here", "(none)"},
      {"<TABLE><TR><TD>nothing</TD></TR></TABLE>", "(none)"},
      // The marker matches inside a tag's text as well.
      {"<TABLE><TR><TD><A HREF=\"MARK\">x</A></TD></TR></TABLE>", "<TR><TD><A HREF=\"MARK\">x</A></TD></TR>"},
  };
  for (const Case& c : cases) EXPECT_EQ(RowAroundMark(c.html), c.row) << c.html;
}

TEST(RepeatRow, AnIncompleteDocumentHasNoRowWithoutAnEnd) {
  THTMLDocument document;
  document.BeginWrite();
  const std::string html = "<P>one</P><P>two MARK";
  document.Write(html.data(), static_cast<int>(html.size()));
  THTMLFinder finder(document);
  EXPECT_FALSE(finder.FindRepeatBlock("MARK").Found());
  document.EndWrite();
  EXPECT_TRUE(finder.FindRepeatBlock("MARK").Found());
}

TEST(FinderBlocks, FlatAndNestedBlocksAndTheirEnds) {
  // 0 <LI>  1 a  2 <UL>  3 <LI>  4 b  5 </UL>  6 <LI>  7 c  8 </LI>
  auto document = htmltest::DocumentOf("<LI>a<UL><LI>b</UL><LI>c</LI>");
  THTMLFinder finder(*document);
  const int lists[] = {kTagOL, kTagUL};
  EXPECT_EQ(finder.FindBlock(kTagLI, lists, 2, {}, {}, true), (THTMLBlock{1, 6}));
  EXPECT_EQ(finder.FindBlock(kTagLI, lists, 2, {1, 6}, {}, true), (THTMLBlock{7, 8}));
  EXPECT_EQ(finder.FindBlock(kTagLI, lists, 2, {7, 8}, {}, true), THTMLBlock{});
  // Inside the list: the item ends one before the list's end tag.
  EXPECT_EQ(finder.FindBlock(kTagLI, lists, 2, {}, {3, 5}, true), (THTMLBlock{4, 4}));
  // Without an ignore list the inner item ends the outer one.
  EXPECT_EQ(finder.FindBlock(kTagLI, nullptr, 0, {}, {}, true), (THTMLBlock{1, 3}));
  // Nested: a start tag of the id deepens, so only an end tag ends.
  EXPECT_EQ(finder.FindBlock(kTagLI, nullptr, 0, {}, {}, false), (THTMLBlock{1, 9}));

  auto blocks = htmltest::DocumentOf("x<BLOCKQUOTE>a<BLOCKQUOTE>b</BLOCKQUOTE>c</BLOCKQUOTE>y");
  THTMLFinder nested(*blocks);
  EXPECT_EQ(nested.FindBlock(kTagBLOCKQUOTE, nullptr, 0, {}, {}, false), (THTMLBlock{2, 7}));
  EXPECT_EQ(nested.FindEnclosingBlock("b", kTagBLOCKQUOTE, nullptr, 0, true, false), (THTMLBlock{3, 6}));
  EXPECT_EQ(nested.FindEnclosingBlock("c", kTagBLOCKQUOTE, nullptr, 0, false, false), (THTMLBlock{2, 7}));
}

TEST(ContainsText, ElementsOfARangeAndTheTagFlag) {
  auto document = htmltest::DocumentOf("one <A HREF=\"two\">three</A>\n");
  EXPECT_EQ(document->ContainsText(-1, 0, 0, "TWO", -1), 1);
  EXPECT_EQ(document->ContainsText(-1, 0, 2, "two", -1), 0);
  EXPECT_EQ(document->ContainsText(-1, 0, 2, "hree", -1), 1);
  EXPECT_EQ(document->ContainsText(0, 1, 0, "three", -1), 0);
  EXPECT_EQ(document->ContainsText(-1, 0, 0, "onex", 3), 1);
  auto blanks = htmltest::DocumentOf("a  b\n");
  EXPECT_EQ(blanks->ContainsText(-1, 0, 0, " ", -1), 0);  // spaces and line breaks are not examined
}

}  // namespace
