#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/html/html_element_class.h"
#include "engine/html/html_finder.h"
#include "tests/html_support/document_text.h"

namespace {

TEST(FinderTags, ByNameAndByIdWithinRangesAndKinds) {
  // 0 <P>  1 a  2 <PRE x>  3 b  4 </P>  5 <P class=y>  6 c  7 </PRE>
  auto document = htmltest::DocumentOf("<P>a<PRE x>b</P><P class=y>c</PRE>");
  THTMLFinder finder(*document);
  struct Case {
    const char* name;
    int kinds;
    int32_t previous;
    THTMLRange range;
    int32_t found;
  } cases[] = {
      {"P", kKindStartTag, -1, {}, 0},
      {"p", kKindStartTag, 0, {}, 5},
      {"P", kKindEndTag, -1, {}, 4},
      {"P", kKindTag, 0, {}, 4},
      {"PRE", kKindTag, 2, {}, 7},
      {"PR", kKindTag, -1, {}, -1},  // the name must end where the tag's name ends
      {"P", kKindStartTag, -1, {1, 4}, -1},
      {"P", kKindTag, -1, {1, 4}, 4},
      {"P", kKindStartTag, 5, {}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(finder.FindNamedElement(c.name, c.kinds, c.previous, c.range), c.found) << c.name << " " << c.previous;
  }
  EXPECT_EQ(finder.FindElementById(kTagP, kKindStartTag, 0), 5);
  EXPECT_EQ(finder.FindElementById(kTagP, kKindEndTag, -1), 4);
  EXPECT_EQ(finder.FindElementById(kTagA, kKindTag, -1), -1);
}

// The contents of the pairs a walk finds, each search given the previous result.
std::vector<std::string> WalkPairs(const std::string& text, const char* name, bool nested, bool complete = true,
                                   THTMLRange range = {}) {
  THTMLDocument document;
  document.BeginWrite();
  document.Write(text.data(), static_cast<int>(text.size()));
  if (complete) document.EndWrite();
  THTMLFinder finder(document);
  std::vector<std::string> out;
  for (THTMLBlock pair = finder.FindTagPair(name, {}, range, nested); pair.Found() && out.size() < 10;
       pair = finder.FindTagPair(name, pair, range, nested)) {
    out.push_back(htmltest::HtmlOf(document, pair.first, pair.end));
  }
  return out;
}

TEST(FinderTags, TagPairs) {
  using List = std::vector<std::string>;
  EXPECT_EQ(WalkPairs("<P>a b<P>c d<P>e f", "P", true), (List{"a b", "c d", "e f"}));
  // Not complete: the last one has no end.
  EXPECT_EQ(WalkPairs("<P>a b<P>c d<P>e f", "P", true, false), (List{"a b", "c d"}));
  // A range counts as complete (the unfinished last word is not an element yet).
  EXPECT_EQ(WalkPairs("<P>a b<P>c d<P>e f", "P", true, false, {0, 7}), (List{"a b", "c d", "e"}));
  EXPECT_EQ(WalkPairs("<P>a</P> x <P>b</P>", "P", false), (List{"a", "b"}));
  EXPECT_EQ(WalkPairs("<HTML><BODY>hello <B>you</B></HTML>", "BODY", false), (List{"hello <B>you</B></HTML>"}));
  EXPECT_EQ(WalkPairs("<BODY>x</BODY>", "BODY", false, false), (List{"x"}));
  // The first content element is never the end.
  EXPECT_EQ(WalkPairs("<B></B>x</B>", "B", false), (List{"</B>x"}));
  EXPECT_EQ(WalkPairs("no tags", "P", true), List{});

  auto document = htmltest::DocumentOf("<TR>a<TR>b");
  THTMLFinder finder(*document);
  EXPECT_EQ(finder.FindTagPairById(kTagTR, {}, {}, true), (THTMLBlock{1, 2}));
  EXPECT_EQ(finder.FindTagPairById(kTagTR, {1, 2}, {}, true), (THTMLBlock{3, 4}));
  EXPECT_EQ(finder.FindTagPairById(kTagTR, {3, 4}, {}, true), (THTMLBlock{}));
}

TEST(FinderAttributes, TagsThatCarryAnAttribute) {
  // 0 <A HREF=x>  1 a  2 </A>  3 <IMG SRC=s>  4 <A NAME=n>  5 <a href=y>
  auto document = htmltest::DocumentOf("<A HREF=x>a</A><IMG SRC=s><A NAME=n><a href=y>");
  THTMLFinder finder(*document);
  EXPECT_EQ(finder.FindNextAttribute("HREF", -1), (THTMLElementSpan{0, {2, 6}}));
  EXPECT_EQ(finder.FindNextAttribute("HREF", 0), (THTMLElementSpan{5, {2, 6}}));
  EXPECT_EQ(finder.FindNextAttribute("HREF", 5), THTMLElementSpan{});
  EXPECT_EQ(finder.FindNextAttribute("SRC", -1).index, 3);
  EXPECT_EQ(finder.FindNextAttributeValue("href", "Y", -1).index, 5);
  EXPECT_EQ(finder.FindTagAttribute("A", "HREF", -1).index, 0);
  // The next A lacks HREF: later tags are not examined.
  EXPECT_EQ(finder.FindTagAttribute("A", "HREF", 0), THTMLElementSpan{});
  EXPECT_EQ(finder.FindTagAttribute("A", "HREF", 4).index, 5);

  std::vector<std::pair<int32_t, int32_t>> walk;
  for (THTMLElementSpan at = finder.FindAttributeAfter({}); at.Found(); at = finder.FindAttributeAfter(at)) {
    walk.push_back({at.index, at.span.start});
  }
  EXPECT_EQ(walk, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, 4}, {4, 2}, {5, 2}}));
}

TEST(FinderWords, PhrasesAndLongestRuns) {
  // 0 one  1 two  2 <B>  3 Three  4 four  5 five  6 </B>  7 three  8 four
  auto document = htmltest::DocumentOf("one two<B>Three four five</B>three four");
  THTMLFinder finder(*document);
  EXPECT_EQ(finder.FindPhrase("three  FOUR"), (THTMLBlock{3, 5}));
  EXPECT_EQ(finder.FindPhrase("three four", {4, 8}), (THTMLBlock{7, 9}));
  EXPECT_EQ(finder.FindPhrase("two three"), THTMLBlock{});
  EXPECT_EQ(finder.FindPhrase("four", {8, 8}), (THTMLBlock{8, 9}));
  EXPECT_EQ(finder.FindPhrase("   "), THTMLBlock{});
  EXPECT_EQ(finder.FindLongestWordRun(), (THTMLBlock{3, 6}));
  EXPECT_EQ(finder.FindLongestWordRun({0, 4}), (THTMLBlock{0, 2}));  // the first of equal runs
  EXPECT_EQ(finder.FindLongestWordRun({2, 2}), THTMLBlock{});
}

}  // namespace
