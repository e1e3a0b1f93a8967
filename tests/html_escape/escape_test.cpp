#include <gtest/gtest.h>

#include <string>

#include "engine/html/entity_table.h"
#include "engine/html/hex_bytes.h"
#include "engine/html/html_escape.h"

namespace {

std::string Encoded(std::string text, void (*encode)(std::string&)) {
  encode(text);
  return text;
}

std::string Decoded(std::string text, void (*decode)(std::string&)) {
  decode(text);
  return text;
}

// The default scope, as links are decoded: up to the first "?".
void DecodeLink(std::string& text) { DecodeEntities(text); }

TEST(EncodeEntities, WritesReservedCharactersAndHighBytesAsEntities) {
  struct Case { std::string text, encoded; } cases[] = {
      {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
      {"x > y", "x &gt; y"},
      {"\xE9", "&eacute;"},
      {"\xC9t\xE9", "&Eacute;t&eacute;"},
      {"\xA0\xFF\xD7", "&nbsp;&yuml;&times;"},
      {"\xBD", "&frac12;"},
      // The bytes 128-159: the decimal reference of their Unicode character.
      {"\x96", "&#8211;"},
      {"\x80", "&#8364;"},
      {"\x92s", "&#8217;s"},
      {"\x9F", "&#376;"},
      {"\x81\x8D", "&#129;&#141;"},  // unassigned in Windows-1252: their own value
      {"plain text; 100% ok? #1 $x$", "plain text; 100% ok? #1 $x$"},
      {"", ""},
      {std::string("a\0<", 3), std::string("a\0&lt;", 6)},  // the whole string, NUL included
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.text, EncodeEntities), c.encoded) << c.text;
}

TEST(DecodeEntities, ReadsNamesAndNumericReferences) {
  struct Case { std::string text, decoded; } cases[] = {
      {"&lt;b&gt;", "<b>"},
      {"&eacute;", "\xE9"},
      {"&Eacute;", "\xC9"},  // names compare with their case
      {"&amp;lt;", "&lt;"},  // decoded once
      // An "&" that starts no entity stays, and so does what follows it.
      {"&bogus;", "&bogus;"},
      {"&;", "&;"},
      {"& b", "& b"},
      {"Q&A session", "Q&A session"},
      {"Tom & Jerry", "Tom & Jerry"},
      {"AT&T;", "AT&T;"},
      {"R&D &lt;3", "R&D <3"},
      {"a &lt b", "a <b"},       // the ending blank goes with the entity
      {"ends &lt", "ends <"},
      {"why? &amp;", "why? &amp;"},  // nothing from the first "?" on
      {"&amp?&amp;", "&?&amp;"},
      {"&#256;&amp;", "?&"},     // a "?" the decoding made stops nothing
      // Numeric references: decimal, "x" and hexadecimal, the old hexadecimal form.
      {"&#233;", "\xE9"},
      {"&#96;", "`"},
      {"&#8211;", "\x96"},
      {"&#8364;", "\x80"},
      {"&#150;", "\x96"},        // 128-159 as the browsers read them
      {"&#338;", "\x8C"},        // U+0152 has a byte
      {"&#256;", "?"},           // U+0100 has none
      {"&#1114112;", "?"},
      {"&#99999999999999999999;", "?"},
      {"&#x E9;", "&#x E9;"},    // "x" alone is no reference
      {"&#zz;", "&#zz;"},
      {"&#xE9;", "\xE9"},
      {"&#Xe9;", "\xE9"},
      {"&#x2013;", "\x96"},
      {"&#E9;", "\xE9"},
      {"&#e9;", "\xE9"},
      {"&#41", ")"},
      // A reference to the byte 0 is "?": the text goes on behind it.
      {"a&#;b", "a&#;b"},
      {"a&#0;b", "a?b"},
      {"a&#x0;b", "a?b"},
      {"a&#x00 b", "a?b"},
      {"a&#E00;b", "a?b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.text, DecodeLink), c.decoded) << c.text;
}

// Message text is decoded whole: a "?" stops nothing.
TEST(DecodeEntities, TheWholeTextScopeReadsPastTheFirstQuestionMark) {
  struct Case { std::string text, decoded; } cases[] = {
      {"why? &amp;", "why? &"},
      {"a?b&lt;c?&#233;", "a?b<c?\xE9"},
      {"&amp?x", "&?x"},
      {"Q&A? Tom & Jerry", "Q&A? Tom & Jerry"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    DecodeEntities(text, EntityScope::kWholeText);
    EXPECT_EQ(text, c.decoded) << c.text;
  }
}

// A mail body of 16 MB that is all entities decodes in one walk: moving the
// rest of the text behind each entity would take hours here.
TEST(DecodeEntities, ALongTextOfEntitiesDecodesInOneWalk) {
  constexpr size_t kEntities = 4u << 20;
  std::string text;
  text.reserve(kEntities * 4);
  for (size_t i = 0; i < kEntities; ++i) text += i % 2 == 0 ? "&lt;" : "&gt ";
  DecodeEntities(text);
  ASSERT_EQ(text.size(), kEntities);
  EXPECT_EQ(text.substr(0, 4), "<><>");
  EXPECT_EQ(text.find_first_not_of("<>"), std::string::npos);
}

TEST(Entities, EveryByteComesBackFromItsEncoding) {
  for (int b = 1; b < 256; ++b) {
    if (b == '?') continue;
    const std::string text(1, static_cast<char>(b));
    EXPECT_EQ(Decoded(Encoded(text, EncodeEntities), DecodeLink), text) << b;
  }
}

TEST(Entities, TheTableHoldsEveryLatin1CodeOnce) {
  int seen[256] = {};
  for (const THTMLEntity& entity : kEntities) ++seen[entity.code];
  for (int code = 160; code < 256; ++code) EXPECT_EQ(seen[code], 1) << code;
  for (int code : {'<', '>', '&', '"'}) EXPECT_EQ(seen[code], 1) << code;
  EXPECT_STREQ(EntityName(0xE9), "eacute");
  EXPECT_EQ(EntityName(0x96), nullptr);
  EXPECT_EQ(EntityName('a'), nullptr);
}

TEST(EncodeURL, EscapesBlanksHashPercentAndHighBytesBeforeTheQuery) {
  struct Case { std::string text, encoded; } cases[] = {
      {"my page.htm?x=a b", "my%20page.htm?x=a b"},
      {"\xE9", "%E9"},
      {"100%", "100%25"},
      {"#top", "%23top"},
      {"a/b-c_d.e~f", "a/b-c_d.e~f"},
      {"?a b", "?a b"},
      {"", ""},
      // Nothing in an escaped URL closes a quoted attribute or the tag, not
      // even in the query (an attachment's name in <img src="...">).
      {"a\"b'c<d>e", "a%22b%27c%3Cd%3Ee"},
      {"x.gif?\" onerror='y'>", "x.gif?%22 onerror=%27y%27%3E"},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.text, EncodeURL), c.encoded) << c.text;
}

TEST(DecodeURL, ReadsPercentEscapesBeforeTheQuery) {
  struct Case { std::string text, decoded; } cases[] = {
      {"my%20page.htm", "my page.htm"},
      {"%e9", "\xE9"},
      {"%E9", "\xE9"},
      {"50%", "50%"},
      {"50%4", "50%4"},
      {"a%41?b%41", "aA?b%41"},
      {"%4?1", "%4?1"},     // both digits must stand before the "?"
      {"%%41", "\x04" "1"},  // "%4" read as digits: % counts nothing, 4 is 4
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.text, DecodeURL), c.decoded) << c.text;
}

TEST(URL, EveryTextWithoutAQueryComesBack) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != '?') all += static_cast<char>(b);
  }
  EXPECT_EQ(Decoded(Encoded(all, EncodeURL), DecodeURL), all);
  EXPECT_EQ(Decoded(Encoded(all, EncodeEntities), DecodeLink), all);
}

TEST(HexBytes, WritesUpperCaseAndReadsLettersByTheirPlace) {
  EXPECT_EQ(std::string(HexByte(0x8A).data(), 2), "8A");
  EXPECT_EQ(std::string(HexByte(0x0F).data(), 2), "0F");
  EXPECT_EQ(ParseHexByte("e9", 2), 0xE9);
  EXPECT_EQ(ParseHexByte("G0", 2), 0x00);  // G counts 16: 256 keeps its low 8 bits
  EXPECT_EQ(ParseHexByte("1FF", 3), 0xFF);
}

TEST(CharPointerDecoders, WorkInPlace) {
  char entities[] = "&lt;a&gt; rest";
  DecodeEntities(entities);
  EXPECT_STREQ(entities, "<a> rest");
  char url[] = "a%20b";
  DecodeURL(url);
  EXPECT_STREQ(url, "a b");
}

}  // namespace
