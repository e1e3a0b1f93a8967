/*
 * Edits the links of parsed documents and checks the helpers that judge and shorten a single link.
 * Each document is built from an HTML string, changed in place and written back as HTML, so an
 * expected string also proves that the neighbouring tags stayed as they were. The replace, search
 * and strip calls answer 1 or 0, not a count. The last test runs the path helpers on bare strings,
 * whose results agree with what the document test expects of whole tags.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/html/link_path.h"
#include "tests/html_support/document_text.h"

namespace {

std::string WithoutEmptyLinks(const std::string& html) {
  auto document = htmltest::DocumentOf(html);
  document->RemoveEmptyLinks();
  return htmltest::HtmlOf(*document);
}

TEST(DocumentLinks, RemoveEmptyLinks) {
  // An A whose link is empty loses both its tags and keeps its content. In the crossed case the
  // end tag is found beyond </FONT>, so <A> and </A> go while </FONT> stays in place.
  struct Case {
    std::string html, left;
  } cases[] = {
      {"<A HREF=\"\">Click</A>", "Click"},
      {"<A HREF=\"\">one</A><A HREF=\"\">two</A> end", "one two end"},
      {"<a href=\"\">x</a><a href=\"y\">y</a>", "x<a href=\"y\">y</a>"},
      {"<A HREF=>x</A>", "x"},
      // Paired by name: an A without an end tag goes alone, up to the next A.
      {"<A HREF=\"\">x<A HREF=\"k\">k</A>", "x<A HREF=\"k\">k</A>"},
      {"<FONT><A HREF=\"\">x</FONT></A>", "<FONT>x</FONT>"},
      // Any other tag keeps itself and loses only the empty attribute.
      {"<BODY BACKGROUND=\"\">text</FONT></BODY>", "<BODY>text</FONT></BODY>"},
      {"<IMG SRC=\"\" ALT=\"a\"><IMG SRC=\"b.gif\">", "<IMG ALT=\"a\"><IMG SRC=\"b.gif\">"},
      {"<TD BACKGROUND=\"\" CODEBASE=\"\">c</TD>", "<TD>c</TD>"},
      {"<A HREF=\"\" SRC=\"\">x</A>", "x"},
      {"<A HREF=\"#top\">t</A>", "<A HREF=\"#top\">t</A>"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutEmptyLinks(c.html), c.left) << c.html;
}

TEST(DocumentLinks, ReplaceAndHasLink) {
  auto document = htmltest::DocumentOf(
      "<A HREF=\"cid:part1\">a</A><IMG SRC=\"CID:PART1\"><BODY BACKGROUND=\"cid:part1\"><A HREF=\"other\">");
  // The three matching values differ in case from each other and from the search text, yet all
  // match. The answer is 1 for the three of them, and so is the answer of the replacement below.
  EXPECT_EQ(document->HasLink("cid:Part1"), 1);
  EXPECT_EQ(document->HasLink("nothing"), 0);
  EXPECT_EQ(document->ReplaceLink("cid:part1", "saved name.gif"), 1);
  EXPECT_EQ(htmltest::HtmlOf(*document), "<A HREF=\"saved name.gif\">a</A><IMG SRC=\"saved name.gif\">"
                                         "<BODY BACKGROUND=\"saved name.gif\"><A HREF=\"other\">");
  // The first call left no value equal to the old link, so a repeat reports 0.
  EXPECT_EQ(document->ReplaceLink("cid:part1", "x"), 0);
  EXPECT_EQ(document->HasLink("SAVED NAME.GIF"), 1);
  // Values are compared decoded.
  auto escaped = htmltest::DocumentOf("<A HREF=\"my%20page.htm?a=1&amp;b=2\">");
  // Both layers are undone before comparing: %20 becomes a space and &amp; becomes an ampersand.
  EXPECT_EQ(escaped->HasLink("my page.htm?a=1&b=2"), 1);
  // A value of 1024 bytes or more is neither compared nor changed.
  const std::string long_link(1024, 'x');
  auto long_value = htmltest::DocumentOf("<A HREF=\"" + long_link + "\">");
  EXPECT_EQ(long_value->HasLink(long_link.c_str()), 0);
  EXPECT_EQ(long_value->ReplaceLink(long_link.c_str(), "y"), 0);
}

TEST(DocumentLinks, StripLinkPathsOfLocalLinksOnly) {
  auto document = htmltest::DocumentOf(
      "<A HREF=\"images/a.gif\"><IMG SRC=\"C:\\files\\b.jpg\"><A HREF=\"c.htm\">"
      "<A HREF=\"http://host/d/e.htm\"><A HREF=\"https://host/f/\"><A HREF=\"mailto:x@y\">");
  // Two values change and the result is still 1. A link without a folder and links with a scheme
  // such as http or mailto stay whole, even where they contain slashes.
  EXPECT_EQ(document->StripLinkPaths(), 1);
  EXPECT_EQ(htmltest::HtmlOf(*document),
            "<A HREF=\"a.gif\"><IMG SRC=\"b.jpg\"><A HREF=\"c.htm\">"
            "<A HREF=\"http://host/d/e.htm\"><A HREF=\"https://host/f/\"><A HREF=\"mailto:x@y\">");
  // Stripped names hold no separator any more, so a second pass finds nothing to change.
  EXPECT_EQ(document->StripLinkPaths(), 0);
}

TEST(LinkPaths, LocalLinksAndFileNames) {
  struct Local {
    const char* link;
    int local;
  } locals[] = {
      {"page.htm", 1},   {"images/a.gif", 1}, {"file:///c:/x.htm", 1}, {"HTTP://host/", 0},
      {"https://h/", 0}, {"mailto:x", 0},     {"ftp:x", 0},            {"News:x", 0},
      {"gopher:x", 0},   {"c:\\x.htm", 1},     {"", 1},
  };
  // A colon alone does not make a link remote: a drive path and a file: link count as local, as
  // does an empty link. Schemes match in either case, as HTTP and News show.
  for (const Local& c : locals) EXPECT_EQ(IsLocalLink(c.link), c.local) << c.link;

  struct Strip {
    std::string path, stripped;
    int changed;
  } strips[] = {
      {"images/a.gif", "a.gif", 1}, {"a.gif", "a.gif", 0},     {"C:\\dir\\sub\\b.htm", "b.htm", 1},
      {"C:c.htm", "c.htm", 1},      {"dir/", "", 1},           {"a\\b/c.tar.gz", "c.tar.gz", 1},
      {"", "", 0},
  };
  for (const Strip& c : strips) {
    // StripLinkPath writes into the buffer it is given, hence the copy. What remains is the text
    // after the last slash, backslash or colon, so "C:c.htm" becomes "c.htm" and "dir/" becomes
    // empty, still with a result of 1.
    std::string path = c.path;
    EXPECT_EQ(StripLinkPath(path.data()), c.changed) << c.path;
    EXPECT_STREQ(path.c_str(), c.stripped.c_str()) << c.path;
  }
}

}  // namespace
