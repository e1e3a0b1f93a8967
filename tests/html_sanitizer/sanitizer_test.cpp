// The sanitizer for HTML from mail, case by case on its own output; the
// crafted-mail pages are read back by html5lib and a browser in
// tests/html_message_content.
#include "engine/html/sanitizer/mail_html_sanitizer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/html/html_document.h"
#include "tests/html_support/document_text.h"

namespace {

// One input with its exact expected output; "what" is printed when a comparison fails. The
// expected output also serves as input to the second test, so it has to be a text that the
// sanitizer leaves alone.
struct Case {
  const char* what;
  std::string html;
  std::string sanitized;
};

// Exact spacing matters in these texts: a removed script between "a" and "b" leaves "a b", so the
// words do not run together. In the case of alike formatting elements, the fourth outer font, the
// red one, is dropped and three stay open; the cell starts its own count, so three more open
// inside it. The end of the table closes the inner three, and the end of the text closes the outer
// three behind "z".
const Case kCases[] = {
    {"formatting stays, names in lower case", "<P ALIGN=center>Hi <B>there</B></P>",
     "<p align=\"center\">Hi <b>there</b></p>"},
    {"text, entities and dollars stay", "a &lt;b&gt; $5.00 &amp; more", "a &lt;b&gt; $5.00 &amp; more"},
    {"script goes with its content", "a<script>alert(1)</script>b", "a b"},
    {"style and title go with their content", "<title>T</title><style>p{x:y}</style>x", "x"},
    {"script without end tag takes the rest", "a<script>document.write('x')", "a"},
    {"script ends where a browser ends it", "<script>if(a<b)x=\"</script>\"y", "\"y"},
    {"frames, objects, forms dropped, their text stays",
     "<iframe src=x>f</iframe><object data=x><embed src=y>o</object><form action=z><input name=q>"
     "<button>b</button></form><applet code=c>a</applet>",
     "f o b a"},
    {"meta, link and base dropped", "<meta http-equiv=refresh content=\"0;url=http://x\"><link rel=stylesheet href=s>"
                                    "<base href=http://evil/>x",
     "x"},
    {"event handlers and style dropped", "<p onclick=\"x()\" style=\"color:red\" ONMOUSEOVER=y title=t>p</p>",
     "<p title=\"t\">p</p>"},
    {"javascript link dropped, anchor stays", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
    {"scheme in any case and with blanks and controls",
     "<a href=\" JaVaScRiPt:x\">1</a><a href=\"java\tscript:x\">2</a><a href=\"&#106;avascript:x\">3</a>"
     "<a href=\"&#x6A;avascript:x\">4</a><a href=\"&#0000106avascript:x\">5</a><a href=\"jav&#x09;ascript:x\">6</a>",
     "<a>1</a><a>2</a><a>3</a><a>4</a><a>5</a><a>6</a>"},
    {"vbscript and data dropped", "<img src=\"vbscript:x\"><img SRC=\"data:image/png;base64,AA\">",
     "<img><img>"},
    {"allowed schemes and local names kept",
     "<a href=\"http://a/\">1</a><a href=\"HTTPS://b/\">2</a><a href=ftp://c/>3</a><a href=mailto:d@e>4</a>"
     "<img src=\"cid:part1\"><img src=\"qva_photo.gif\"><a href=\"page.htm#x\">5</a><a href=\"\">6</a>",
     "<a href=\"http://a/\">1</a><a href=\"HTTPS://b/\">2</a><a href=\"ftp://c/\">3</a><a href=\"mailto:d@e\">4</a>"
     "<img src=\"cid:part1\"><img src=\"qva_photo.gif\"><a href=\"page.htm#x\">5</a><a href=\"\">6</a>"},
    {"an entity a browser does not know stays text", "<a href=\"java&Tab;script:x\">x</a>",
     "<a href=\"java&amp;Tab;script:x\">x</a>"},
    {"values are quoted and escaped", "<img alt='a\"b' title=\"x&lt;y&gt;\" width=1>",
     "<img alt=\"'a&quot;b'\" title=\"x&lt;y&gt;\" width=\"1\">"},
    {"bare attributes stay bare, repeated ones once", "<hr noshade width=1 width=2><td nowrap>",
     "<hr noshade width=\"1\">"},
    {"a link refused first, a later one kept", "<a href=javascript:x href=page.htm>x</a>",
     "<a href=\"page.htm\">x</a>"},
    {"comments and declarations dropped", "<!DOCTYPE html><!-- c --><?xml x?>a<![CDATA[b]]>",
     "a"},
    {"a comment hides what it holds up to its end", "a<!-- <b>x</b> --> c", "a c"},
    {"a conditional comment hides its markup and text",
     "<!--[if gte mso 9]><xml><o:Doc>Normal</o:Doc></xml><![endif]-->Text", "Text"},
    {"a comment ends inside a word", "<!-- a > b-->c d", "c d"},
    {"a comment closed at once hides nothing", "<!-->a<!--->b", "a b"},
    {"an unclosed comment hides the rest", "a <!-- b <p>c", "a "},
    {"a \"<\" that is no markup is text", "x < 5 and y > 3, I <3 you >", "x &lt; 5 and y &gt; 3, I &lt;3 you &gt;"},
    {"an open tag is closed at the end", "<b><i>bold", "<b><i>bold</i></b>"},
    {"an unfinished tag is dropped", "text <a href=\"x", "text "},
    {"an end tag that closes nothing is dropped", "</td></tr></table></body></html></div>x", "x"},
    {"misnested end tags close what is inside", "<b><i>x</b>y</i>", "<b><i>x</i></b>y"},
    {"a block closes the paragraph", "<p>a<div>b</div>c</p>", "<p>a</p><div>b</div>c"},
    {"list items close each other", "<ul><li>a<li>b</ul>", "<ul><li>a</li><li>b</li></ul>"},
    {"a list item outside a list is dropped", "<li>a</li>", "a"},
    {"table cells and rows close each other", "<table><tr><td>a<td>b<tr><td>c</table>",
     "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"},
    {"table parts outside a table of the mail are dropped", "<td>a</td></tr><tr><td>b", "a b"},
    {"a table in a table closes the first", "<table><tr><table><tr><td>x",
     "<table><tr></tr></table><table><tr><td>x</td></tr></table>"},
    {"a table in a cell nests", "<table><tr><td><table><tr><td>x</table></td></table>",
     "<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>"},
    {"at most three alike formatting elements stay open in a cell",
     "<font><font><font><font color=red>x<table><tr><td><font><font><font><font>y</table>z",
     "<font><font><font>x<table><tr><td><font><font><font>y</font></font></font></td></tr></table>z"
     "</font></font></font>"},
    {"a self-closing break stays", "a<br/>b<br />c", "a<br>b<br>c"},
    {"unknown and foreign elements dropped, text stays", "<svg><a xlink:href=x>s</a></svg><math>m</math>",
     "<a>s</a>m"},
    {"a background image with a scheme is checked",
     "<table background=\"javascript:x\"><tr><td background=bg.gif>x</table>",
     "<table><tr><td background=\"bg.gif\">x</td></tr></table>"},
};

TEST(MailHtmlSanitizer, KeepsOnlyTheAllowList) {
  for (const Case& c : kCases) {
    // A mismatch does not stop the loop, so one run reports every failing case by its description.
    EXPECT_EQ(SanitizeMailHtml(c.html), c.sanitized) << c.what;
  }
}

// Mail that passes through twice must not change the second time. Escaping is where this could
// easily break: "&lt;" has to stay "&lt;" and not grow into "&amp;lt;", and end tags added by the
// first pass must not be added again.
TEST(MailHtmlSanitizer, SanitizingAgainChangesNothing) {
  for (const Case& c : kCases) {
    EXPECT_EQ(SanitizeMailHtml(c.sanitized), c.sanitized) << c.what;
  }
}

// The one-argument overload rewrites the document it is given, so the flags are read before the
// call and compared afterwards.
TEST(MailHtmlSanitizer, InPlaceKeepsTheDocumentsFlags) {
  auto document = htmltest::DocumentOf("<p onclick=x>a\nb<script>x</script>");
  const int flags = document->flags();
  SanitizeMailHtml(*document);
  // The line feed of the input comes back as a carriage return and line feed, because the text is
  // written out again from the document's elements. The missing end tag of the paragraph is added
  // as well.
  EXPECT_EQ(htmltest::HtmlOf(*document), "<p>a\r\nb</p>");
  EXPECT_EQ(document->flags(), flags);
}

// The two-argument overload leaves its source as it was and writes the result into another
// document that already has content.
TEST(MailHtmlSanitizer, AppendsAtTheTargetsInsertionPoint) {
  auto source = htmltest::DocumentOf("<b onclick=x>new</b>");
  auto target = htmltest::DocumentOf("<p>old</p>");
  // The target's elements are the start tag at 0, the word at 1 and the end tag at 2, so index 1
  // puts the new elements between "<p>" and "old".
  target->set_insertion_point(1);
  SanitizeMailHtml(*source, *target);
  EXPECT_EQ(htmltest::HtmlOf(*target), "<p><b>new</b>old</p>");
  // The source still has its event handler, which shows that the dropping happened only on the way
  // to the target.
  EXPECT_EQ(htmltest::HtmlOf(*source), "<b onclick=x>new</b>");
}

// Both halves feed input far larger than the output may become: first in nesting depth, then in
// the length of a single tag.
TEST(MailHtmlSanitizer, DeepNestingAndLongTagsStayBounded) {
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "<div>";
  // These end tags match no open element, so they must neither close a div nor appear in the
  // output.
  for (int i = 0; i < 20000; ++i) deep += "</i>";
  // With the nesting already full, these start tags are dropped too, which is why the expected
  // text has no paragraph or bold element.
  for (int i = 0; i < 20000; ++i) deep += "<p><b>";
  const std::string sanitized = SanitizeMailHtml(deep);
  std::string kept;
  // Of the 20000 divs the first 128 are kept. The input closes none of them, so their 128 end tags
  // are all added at the end.
  for (int i = 0; i < 128; ++i) kept += "<div>";
  for (int i = 0; i < 128; ++i) kept += "</div>";
  EXPECT_EQ(sanitized, kept);
  // Each attribute takes 11 characters and the whole tag 9905. Escaping turns each "<" into four
  // characters, so 900 escaped copies would need more than twice that room.
  std::string wide = "<img";
  for (int i = 0; i < 900; ++i) wide += " alt=\"<<<<\"";
  wide += ">";
  const std::string image = SanitizeMailHtml(wide);
  EXPECT_LE(image.size(), static_cast<size_t>(THTMLDocument::kTokenSize) + 2);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check:
  // the first value is kept whole and escaped, and the tag closes right behind it without the
  // repeated ones.
  EXPECT_EQ(image.rfind("<img alt=\"&lt;&lt;&lt;&lt;\">", 0), 0u);
}

}  // namespace
