/*
 * Checks how attributes are found, read, decoded and rewritten in the text of a single start tag.
 * A test builds a one-tag document, gets spans (start and end offsets into the tag's text) from
 * the walk or a lookup, and passes them on to the calls that copy, decode or set a value. Setting
 * or removing an attribute rebuilds the tag's text, so spans taken earlier no longer fit and must
 * be looked up again or taken from the result.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/html/html_attributes.h"
#include "engine/html/html_escape.h"
#include "tests/html_support/document_text.h"
#include "tests/support/temp_dir.h"

namespace {

// The document of one start tag with the given text.
std::unique_ptr<THTMLDocument> TagDocument(const std::string& tag_text) {
  // The tag becomes element 0, the index used throughout these tests.
  return htmltest::DocumentOf("<" + tag_text + ">");
}

std::string SpanText(THTMLElement element, THTMLSpan span) {
  char buffer[4100];
  EXPECT_EQ(CopySpan(element, span, buffer, sizeof buffer), 1);
  return buffer;
}

// "name" or "name=value" for each attribute that the walk meets, the value
// being the lookup's (AttributeValueSpan).
std::vector<std::string> Walk(const std::string& tag_text) {
  auto document = TagDocument(tag_text);
  const THTMLElement element = document->Element(0);
  std::vector<std::string> out;
  // Each name span is also the place where the search for the next one starts; the tag's own name
  // starts the walk.
  for (THTMLSpan name = NextAttribute(element, TagNameSpan(element)); name.Found(); name = NextAttribute(element, name)) {
    const THTMLSpan value = AttributeValueSpan(element, name);
    out.push_back(SpanText(element, name) + (value.Found() ? "=" + SpanText(element, value) : ""));
  }
  return out;
}

// The lookup skips blanks and extra equals signs, so NOWRAP takes the next token ALIGN as its
// value although ALIGN is also met as a name. A quoted token is never listed as a name, and an
// unclosed quote runs to the end of the tag.
TEST(TagAttributes, WalkNamesAndLookUpValues) {
  struct Case {
    std::string tag;
    std::vector<std::string> attributes;
  } cases[] = {
      {"IMG SRC=\"a b.gif\" ALT=x", {"SRC=a b.gif", "ALT=x"}},
      // The walk sees no value behind a blank, the lookup takes the next token.
      {"IMG X = Y", {"X=Y", "Y"}},
      {"IMG X = \"Y\" Z", {"X=Y", "Z"}},
      {"A HREF=\"x\"TARGET=_top", {"HREF=x", "TARGET=_top"}},
      {"IMG SRC=x ISMAP", {"SRC=x", "ISMAP"}},
      {"TD NOWRAP ALIGN=left", {"NOWRAP=ALIGN", "ALIGN=left"}},
      {"A HREF==x", {"HREF=x"}},
      {"A HREF=\"unclosed", {"HREF=unclosed"}},
      {"A HREF=", {"HREF"}},
      {"BR", {}},
      {"BR  ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.tag), c.attributes) << c.tag;
}

// Names and values compare without regard to case, but only as a whole: "HRE" doesn't match HREF.
// The end of a span is exclusive, so HREF in "A HREF=x" is 2 to 6. A search by value also returns
// the span of the name.
TEST(TagAttributes, NameSpanAndFind) {
  auto document = TagDocument("A HREF=x TITLE=\"t\"");
  const THTMLElement a = document->Element(0);
  EXPECT_EQ(TagNameSpan(a), (THTMLSpan{0, 1}));
  EXPECT_EQ(FindAttribute(a, "href"), (THTMLSpan{2, 6}));
  EXPECT_FALSE(FindAttribute(a, "HRE").Found());
  EXPECT_FALSE(FindAttribute(a, "x").Found());  // a value is no name
  EXPECT_EQ(FindAttributeWithValue(a, "title", "T"), (THTMLSpan{9, 14}));
  EXPECT_FALSE(FindAttributeWithValue(a, "title", "x").Found());

  // A text that begins with a blank has an empty name span; the walk still
  // starts after its first token.
  auto blank = htmltest::DocumentOf("< P CLASS=x>");
  const THTMLElement p = blank->Element(0);
  EXPECT_EQ(TagNameSpan(p), (THTMLSpan{1, 0}));
  EXPECT_EQ(SpanText(p, TagNameSpan(p)), "");
  EXPECT_EQ(SpanText(p, NextAttribute(p, TagNameSpan(p))), "CLASS");
}

// The three letters of "abc" need four bytes. With room for three, both calls return 0 and leave
// the buffer untouched, which the "#" filling shows. A span that was not found copies as an empty
// string, and so does a missing SRC.
TEST(TagAttributes, CopiesAndDecodingNeedRoomForTheTerminator) {
  auto document = TagDocument("A HREF=abc");
  const THTMLElement a = document->Element(0);
  const THTMLSpan value = AttributeValueSpan(a, FindAttribute(a, "HREF"));
  char buffer[8] = "#######";
  EXPECT_EQ(CopySpan(a, value, buffer, 3), 0);
  EXPECT_EQ(DecodeAttributeValue(a, value, buffer, 3), 0);
  EXPECT_STREQ(buffer, "#######");
  EXPECT_EQ(CopySpan(a, value, buffer, 4), 1);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(CopySpan(a, THTMLSpan{}, buffer, 1), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_STREQ(DecodedHref(a, buffer, sizeof buffer), "abc");
  EXPECT_STREQ(DecodedSrc(a, buffer, sizeof buffer), "");
}

// The value is placed between double quotes, so it must not contain a bare one. The buffer has the
// size of the stored text plus the terminator, which is enough because none of these values grows
// when decoded.
std::string Decoded(const std::string& value) {
  auto document = TagDocument("A HREF=\"" + value + "\"");
  std::string buffer(value.size() + 1, '#');
  EXPECT_EQ(document->GetAttributeValue(0, FindAttribute(document->Element(0), "HREF"), buffer.data(),
                                        static_cast<int32_t>(buffer.size())),
            1)
      << value;
  return buffer.c_str();
}

// Entities and percent escapes are both decoded, in a single pass. Unlike DecodeEntities on plain
// text, names match in any case and a blank that ends an entity stays: "x&amp y" gives "x& y". A
// reference to 0 becomes "?", so it can't end the string early.
TEST(AttributeValues, DecodeEntitiesAndPercentEscapes) {
  struct Case {
    std::string value, decoded;
  } cases[] = {
      {"plain.htm", "plain.htm"},
      {"x&amp y", "x& y"},
      {"x&amp;y", "x&y"},
      {"x&AMP;y&Quot;", "x&y\""},
      {"&quot; z", "\" z"},
      {"&#65", "A"},
      {"&#65;&#66;", "AB"},
      {"&#x41;", "A"},
      {"&#8211;", "\x96"},  // the decimal reference EncodeEntities writes for 0x96
      {"&eacute;t&eacute;", "\xE9t\xE9"},
      {"&lt; b", "< b"},
      {"&#0;", "?"},
      {"&#;", "&#;"},
      // An "&" that starts no entity stays, as in a browser.
      {"a.cgi?x=1&y=2", "a.cgi?x=1&y=2"},
      {"Q & A", "Q & A"},
      {"&bogus;", "&bogus;"},
      {"%41%42", "AB"},
      {"%4a", "J"},
      {"my%20page.htm", "my page.htm"},
      {"50%", "50%"},
      {"5%4", "5%4"},
      // Decoded bytes are not decoded again.
      {"mailto:elvis&#37;&#52;&#48;magic.io", "mailto:elvis%40magic.io"},
      {"%26amp;", "&amp;"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.value), c.decoded) << c.value;
}

TEST(AttributeValues, WhatTheEscapersWriteReadsBack) {
  const std::string texts[] = {"a&b", "x y#z", "100%", "caf\xE9 \x96 \x80.htm", "say \"hi\" <now>", "a;b&c;"};
  for (const std::string& text : texts) {
    std::string entities = text;
    EncodeEntities(entities);
    // EncodeEntities leaves "%" alone, while reading an attribute also decodes percent escapes, so
    // a text with "%" is only sure to come back through EncodeURL, which writes it as "%25".
    if (text.find('%') == std::string::npos) EXPECT_EQ(Decoded(entities), text) << entities;
    std::string url = text;
    EncodeURL(url);
    EXPECT_EQ(Decoded(url), text) << url;
  }
}

std::string AfterSet(const std::string& tag_text, const char* name, const char* value) {
  auto document = TagDocument(tag_text);
  const THTMLElementSpan result = document->SetAttributeValue(0, FindAttribute(document->Element(0), name), value);
  EXPECT_EQ(result.index, 0);
  EXPECT_NE(document->flags() & THTMLDocument::kFlagModified, 0);
  // The span returned names the attribute in the rebuilt tag.
  char read[4100];
  // The lookup span from before the change can't be used here: the rebuild may tidy blanks and add
  // quotes ahead of the attribute, which shifts its offsets.
  document->GetAttributeValue(0, result.span, read, sizeof read);
  std::string expected = value;
  EXPECT_EQ(std::string(read), expected) << tag_text;
  return htmltest::HtmlOf(*document);
}

// Blanks shrink to one and values gain quotes, while attributes without a value stay bare and the
// others keep their stored text, so "a&amp;b" is not escaped twice. In "IMG SRC ALT=..." the
// lookup would take ALT as the value of SRC; the rebuild must not, or ALT would be lost.
TEST(AttributeValues, SetRebuildsTheTagWithEveryValueQuoted) {
  struct Case {
    std::string tag;
    const char* name;
    const char* value;
    std::string html;
  } cases[] = {
      {"A HREF=old TARGET=_top", "HREF", "new", "<A HREF=\"new\" TARGET=\"_top\">"},
      {"IMG SRC=x ISMAP", "SRC", "new", "<IMG SRC=\"new\" ISMAP>"},
      {"TD NOWRAP BACKGROUND=b.gif", "BACKGROUND", "c.gif", "<TD NOWRAP BACKGROUND=\"c.gif\">"},
      {"a  href = \"x\"   class=\"c d\"", "href", "y", "<a href=\"y\" class=\"c d\">"},
      {"IMG SRC ALT=\"a&amp;b\"", "SRC", "s.gif", "<IMG SRC=\"s.gif\" ALT=\"a&amp;b\">"},
      // A double quote in the value cannot end it.
      {"A HREF=x", "HREF", "a\" onclick=\"evil()", "<A HREF=\"a&quot; onclick=&quot;evil()\">"},
  };
  for (const Case& c : cases) EXPECT_EQ(AfterSet(c.tag, c.name, c.value), c.html) << c.tag;
}

TEST(AttributeValues, SetChoosesTheClassByNameAgainAndRemoveDropsOne) {
  auto document = htmltest::DocumentOf("<P ALIGN=left CLASS=c>x");
  THTMLElement p = document->Element(0);
  document->RemoveAttribute(0, FindAttribute(p, "ALIGN"));
  EXPECT_EQ(htmltest::HtmlOf(*document), "<P CLASS=\"c\">x");
  EXPECT_EQ(document->Element(0).TagId(), 2);
  // CLASS has moved from offset 13 to 2 with the removal of ALIGN, so its span is looked up
  // afresh. The tag id must still be 2 after both rebuilds.
  document->SetAttributeValue(0, FindAttribute(document->Element(0), "CLASS"), "d");
  EXPECT_EQ(htmltest::Describe(*document), (std::vector<std::string>{"t:P CLASS=\"d\"#2", "w:x"}));
}

TEST(AttributeValues, ARebuiltTagKeepsAtMostTheTokenSizeAndReportsTheRest) {
  qvtest::TempDir program_folder;
  // Sends the error log to the temporary folder; it has to be set before the edit that writes the
  // log.
  setenv("QUORVANE_PROGRAM_DIR", program_folder.path().c_str(), 1);
  const std::string long_value(4000, 'v');
  auto document = TagDocument("A TITLE=\"" + long_value + "\" HREF=x");
  // The first attribute nearly fills the tag, so the 200 new bytes no longer fit.
  document->SetAttributeValue(0, FindAttribute(document->Element(0), "HREF"), std::string(200, 'h').c_str());
  EXPECT_LE(document->Element(0).TextLength(), THTMLDocument::kTokenSize);
  // 4011 is "<A TITLE=" with its opening quote (10), the 4000 letters and the closing quote: what
  // comes before the changed attribute stays complete.
  EXPECT_EQ(htmltest::HtmlOf(*document).substr(0, 4011), "<A TITLE=\"" + long_value + "\"");
  // Reset before the last check so that later tests in this process don't inherit the folder.
  unsetenv("QUORVANE_PROGRAM_DIR");
  EXPECT_NE(qvtest::ReadFile(program_folder.File("error.log")).find("200 bytes dropped"), std::string::npos);
}

}  // namespace
