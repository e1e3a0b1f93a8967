// The plain-text body as HTML, and the body's lines as the conversion reads
// them.
#include <brontel/content.h>
#include <brontel/mail.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/html/tags/message_content_body.h"
#include "engine/html/tags/message_content_plain.h"

namespace {

// One converter takes all the lines because the HTML for a line depends on those before it. End
// must follow the last line: it closes a paragraph that is still open, which no single line can
// know to do.
std::string Converted(const std::vector<std::string>& lines) {
  TPlainTextBody body;
  std::string html;
  for (const std::string& line : lines) body.AddLine(line.c_str(), html);
  body.End(html);
  return html;
}

// One line long enough to open a paragraph, one that can merely continue it, and a rule one dash
// above the minimum of eleven.
const std::string k60(60, 'a');
const std::string k20(20, 'b');
const std::string kRule(12, '-');

struct Case {
  const char* what;
  std::vector<std::string> lines;
  std::string html;
};

// In the first case "short12" is written bare, the blank line gives <br>, the 60-letter line opens
// <p>, the 20-letter line joins it and End adds </p>. Breaks for blank lines show up once more
// text follows: "a", two blanks and "b" give three, one for each blank and one before "b", while
// blanks at the end give none.
const Case kCases[] = {
    {"a short line, a blank, then a paragraph of a long and a short line",
     {"short12", "", k60, k20},
     "short12\r\n<br>\r\n<p>" + k60 + "\r\n" + k20 + "\r\n</p>\r\n"},
    {"a body that begins with a long line: bare first paragraph, every paragraph closed by <br>",
     {k60, "", k60, "", "x"},
     k60 + "\r\n<br><p>" + k60 + "\r\n<br><br>x\r\n"},
    {"a rule between short lines", {"short", kRule, "next"}, "short\r\n<hr width=\"90%\">\r\n\r\n<br>next\r\n"},
    {"a rule as the first line is dropped", {kRule, "x"}, "\r\n<br>x\r\n"},
    {"a rule after a paragraph line closes it and is text", {"x", "", k60, kRule},
     "x\r\n<br>\r\n<p>" + k60 + "\r\n</p>\r\n" + kRule + "\r\n"},
    {"ten dashes are no rule", {"x", "----------"}, "x\r\n<br>----------\r\n"},
    {"quotes, lists and dashes never join a paragraph", {"x", "", k60, "> quoted", "  * item"},
     "x\r\n<br>\r\n<p>" + k60 + "\r\n</p>\r\n&gt; quoted\r\n<br>  * item\r\n"},
    {"two blank lines give two breaks", {"a", "", "", "b"}, "a\r\n<br>\r\n<br>\r\n<br>b\r\n"},
    {"blank lines before the text and at the end write nothing", {"", " \t", "a", "", ""}, "a\r\n"},
    {"the text is entity-escaped", {"<script>x=\"&\"</script>"}, "&lt;script&gt;x=&quot;&amp;&quot;&lt;/script&gt;\r\n"},
};

TEST(PlainTextBody, ConvertsLineByLine) {
  for (const Case& c : kCases) EXPECT_EQ(Converted(c.lines), c.html) << c.what;
}

TEST(PlainTextBody, LineTests) {
  EXPECT_FALSE(HasNonBlank(" \t "));
  EXPECT_TRUE(HasNonBlank(" x"));
  EXPECT_EQ(FirstNonBlank(" \t>x"), '>');
  // A blank line answers with a space, so callers can compare the result without a separate test
  // for emptiness.
  EXPECT_EQ(FirstNonBlank("  "), ' ');
  // Eleven dashes are the least that make a rule, and any other character in the line spoils it.
  EXPECT_TRUE(IsRuleLine("-----------"));
  EXPECT_FALSE(IsRuleLine("----------"));
  EXPECT_FALSE(IsRuleLine("-----------x"));
}

std::vector<std::string> LinesOf(const std::string& body) {
  TMail* message = _OpenMessage(0, nullptr);
  EXPECT_NE(message, nullptr);
  // EXPECT_NE records a failure but does not leave the function, so a null message needs its own
  // return.
  if (!message) return {};
  message->Write(body.data(), static_cast<int32_t>(body.size()));
  // Writing leaves the position at the end of the body, so it goes back to the start before the
  // lines are read.
  message->Seek(0);
  std::vector<std::string> lines;
  TBodyLines reader(*message);
  for (std::string line; reader.Next(line);) lines.push_back(line);
  _CloseMessage(message);
  return lines;
}

TEST(BodyLines, SplitsAtLineFeedsAndKeepsEveryByteOfALongLine) {
  const std::string x255(255, 'x');
  EXPECT_EQ(LinesOf("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(LinesOf("a\n\n\nb"), (std::vector<std::string>{"a", "", "", "b"}));
  EXPECT_EQ(LinesOf(""), std::vector<std::string>{});
  // Lines come in pieces of at most 255 bytes: 600 letters give 255, 255 and 90, and "y" starts
  // afresh after the line feed.
  EXPECT_EQ(LinesOf(std::string(600, 'x') + "\ny"), (std::vector<std::string>{x255, x255, std::string(90, 'x'), "y"}));
  // A line end right after a full piece belongs to that piece and adds no empty line.
  EXPECT_EQ(LinesOf(x255 + "\r\nz"), (std::vector<std::string>{x255, "z"}));
  EXPECT_EQ(LinesOf(x255 + "\n"), (std::vector<std::string>{x255}));
  // Here the carriage return is the 255th byte and fills the piece, yet it is still removed and
  // the line feed after it yields nothing extra.
  EXPECT_EQ(LinesOf(std::string(254, 'x') + "\r\n"), (std::vector<std::string>{std::string(254, 'x')}));
}

}  // namespace
