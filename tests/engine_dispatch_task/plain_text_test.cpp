// The editor's plain text of an item: _GetPlainTextContent.
#include <brontel/content.h>
#include <brontel/plain_text.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The plain text of a temporary item holding body, as the export gives it.
std::string PlainTextOf(const std::string& body) {
  TMail* item = _OpenMessage(0, nullptr);
  EXPECT_NE(item, nullptr);
  if (item == nullptr) return "<no item>";
  item->String("Document Type", "text/html");
  item->Write(body.data(), static_cast<int32_t>(body.size()));
  // The text is released through its own function, so it is copied into result first; a null is
  // kept apart from an empty text.
  char* text = _GetPlainTextContent(item);
  std::string result = text != nullptr ? std::string(text) : "<null>";
  _FreePlainTextContent(text);
  _CloseMessage(item);
  return result;
}

TEST(PlainTextContent, RendersTheBodyAndDecodesEveryEntity) {
  // The results are Windows-1252 bytes: \xE9 is the e with an acute accent, \x80 the euro sign.
  // The "5" after it stands in a literal of its own because the hex escape would take it in as a
  // further digit.
  struct Case {
    const char* body;
    const char* text;
  } cases[] = {
      {"<p>Fish &amp; chips</p>", "Fish & chips"},
      {"Why? Tom &amp; Jerry &lt;3 &quot;cheese&quot;", "Why? Tom & Jerry <3 \"cheese\""},  // after a "?" too
      {"<b>bold</b> and <i>slanted</i>", "bold and slanted"},
      {"first<br>second", "first\r\nsecond"},
      {"Q&A and a lone & stay", "Q&A and a lone & stay"},
      {"caf&eacute; &#8364;5", "caf\xE9 \x80" "5"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainTextOf(c.body), c.text) << c.body;
}

TEST(PlainTextContent, ReadsALongBodyWholeFromItsStart) {
  std::string body;
  std::string words;
  for (int i = 0; i < 400; ++i) {
    // The 400 spans come to 7,090 bytes: 15 each plus the digits of the number.
    body += "<span>w" + std::to_string(i) + "</span> ";
    words += "w" + std::to_string(i) + " ";
  }
  const std::string text = PlainTextOf(body);
  std::string joined;
  for (char c : text) joined += c == '\r' || c == '\n' ? ' ' : c;
  // Long lines are wrapped: compare the words only.
  std::string collapsed;
  for (char c : joined) {
    // Drops leading blanks and keeps one of each run, so a wrapped line compares equal to a space.
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += c;
  }
  // words ends in a space, which is added here; a text that itself ended in a blank or a line
  // break would therefore fail.
  EXPECT_EQ(collapsed + " ", words);
}

TEST(PlainTextContent, NullGivesNullAndFreeTakesNull) {
  EXPECT_EQ(_GetPlainTextContent(nullptr), nullptr);
  _FreePlainTextContent(nullptr);
}

}  // namespace
