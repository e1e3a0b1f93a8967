// The body and attachment tags in pages.
#include <gtest/gtest.h>

#include <string>

#include "tests/html_message_content/content_fixture.h"

namespace contenttest {
namespace {

class ContentTags : public MessageContentTest {
 public:
  // The base SetUp has to come first, since it points "Local Directory" at the folder that
  // AddMessages then fills. The record for qva_gone.txt has no content, so it exists in the
  // message but has no file on disk.
  void SetUp() override {
    MessageContentTest::SetUp();
    AddMessages({
        {"Plain", "Hello\n\n" + std::string(45, 'w') + "\nCosts $5 <b>now</b>\n", false,
         {{"qva_notes_for_you.txt", "text/plain", "<b>1 & 2</b> $X$"}, {"qva1_photo.gif", "image/gif", "GIF89a"}}},
        {"Html", "<p onclick=\"x()\">Hi <b>there</b> $DATE$<script>alert(1)</script>", true,
         {{"qva_page.htm", "text/html", "<h1 onmouseover=y>Page</h1><script>z()</script><a href=\"javascript:q\">q</a>"},
          {"qva_gone.txt", "text/plain"}}},
        {"Empty", "", false, {{"qva_x.txt", "text/plain", "x"}}},
        {"Unsafe", "x", false, {{"../setup.ini", "text/plain"}, {"javascript:alert(1)", "text/plain"}}},
    });
  }
};

TEST_F(ContentTags, PlainBodyBecomesLinesAndParagraphs) {
  // The line of 45 letters is long enough to open a paragraph, and the short "Costs" line joins
  // it. The dollar sign comes out as &#36;, so text from mail cannot form a template tag.
  EXPECT_EQ(Page("<div>$Crafted.Plain.MESSAGE_CONTENT$</div>"),
            "<div>\nHello\n<br>\n<p>" + std::string(45, 'w') + "\nCosts &#36;5 &lt;b&gt;now&lt;/b&gt;\n</p>\n</div>");
}

TEST_F(ContentTags, LinkSummaryIsTheLinksBody) {
  EXPECT_EQ(Page("$Debian.LINK_SUMMARY$"), "\nhttps://www.debian.org/\n");
}

TEST_F(ContentTags, HtmlBodyIsSanitizedAndItsDollarsStayText) {
  // The script and the onclick handler are gone, and the <p> that the mail left open is closed
  // before the template's </div>, so the text after it keeps its place.
  EXPECT_EQ(Page("<div>$Crafted.Html.MESSAGE_CONTENT$</div><p>after</p>"),
            "<div>\n<p>Hi <b>there</b> &#36;DATE&#36;</p></div><p>after</p>");
}

TEST_F(ContentTags, AttachmentListFollowsTheBodyWhenAsked) {
  // Two records give the default heading its plural; the list is added after the converted body.
  EXPECT_EQ(Page("$Crafted.Plain.MESSAGE_CONTENT(Attachment)$"),
            "\nHello\n<br>\n<p>" + std::string(45, 'w') + "\nCosts &#36;5 &lt;b&gt;now&lt;/b&gt;\n</p>\n"
            "<p><hr>Attachments: <p><blockquote><a href=\"qva_notes_for_you.txt\">notes for you</a>, \n"
            "<a href=\"qva1_photo.gif\">photo.gif</a>\n</blockquote>");
  // Options are joined with a plus sign, and the text after the comma replaces the heading. The
  // list is made from the records, so qva_gone.txt appears although its file does not exist.
  EXPECT_EQ(Page("$Crafted.Html.MESSAGE_CONTENT(Bold+Attachment, Files: )$"),
            "\n<p>Hi <b>there</b> &#36;DATE&#36;</p><p><hr>Files: <p><blockquote>"
            "<a href=\"qva_page.htm\">page.htm</a>, \n<a href=\"qva_gone.txt\">gone.txt</a>\n</blockquote>");
}

TEST_F(ContentTags, EmptyBodyWritesNothingNotEvenTheList) {
  EXPECT_EQ(Page("[$Crafted.Empty.MESSAGE_CONTENT(Attachment)$]"), "[]");
}

TEST_F(ContentTags, AttachmentFileNameByTypeOrExtension) {
  EXPECT_EQ(Page("$Crafted.Plain.MESSAGE_ATTACHMENT_FILENAME(image)$"), "qva1_photo.gif");
  EXPECT_EQ(Page("$Crafted.Plain.MESSAGE_ATTACHMENT_FILENAME(.GIF)$"), "qva1_photo.gif");
  EXPECT_EQ(Page("$Crafted.Plain.MESSAGE_ATTACHMENT_FILENAME(txt)$"), "qva_notes_for_you.txt");
  // A pattern that matches nothing and a tag without a pattern both write an empty string.
  EXPECT_EQ(Page("[$Crafted.Plain.MESSAGE_ATTACHMENT_FILENAME(png)$][$Crafted.Plain.MESSAGE_ATTACHMENT_FILENAME$]"),
            "[][]");
}

TEST_F(ContentTags, AttachmentContentIsTextOrSanitizedHtml) {
  // A text attachment is escaped whole, so its <b> shows as characters. The HTML one below keeps
  // its harmless tags but loses the handler, the script and the javascript: link, which leaves a
  // bare <a>.
  EXPECT_EQ(Page("<pre>$Crafted.Plain.MESSAGE_ATTACHMENT_CONTENT(text)$</pre>"),
            "<pre>&lt;b&gt;1 &amp; 2&lt;/b&gt; &#36;X&#36;</pre>");
  EXPECT_EQ(Page("<div>$Crafted.Html.MESSAGE_ATTACHMENT_CONTENT(htm)$</div>"), "<div><h1>Page</h1><a>q</a></div>");
  EXPECT_EQ(Page("[$Crafted.Html.MESSAGE_ATTACHMENT_CONTENT(.txt)$]"), "[]");  // no such file
}

TEST_F(ContentTags, AttachmentsNamedOutsideTheSiteFolderArePassedOver) {
  // Both patterns would fit "../setup.ini", by type and by extension, yet give nothing. The list
  // drops both records and then leaves out its heading too, so the body stands alone.
  EXPECT_EQ(Page("[$Crafted.Unsafe.MESSAGE_ATTACHMENT_FILENAME(text)$][$Crafted.Unsafe.MESSAGE_ATTACHMENT_CONTENT(ini)$]"
                 "[$Crafted.Unsafe.MESSAGE_CONTENT(Attachment)$]"),
            "[][][\nx\n]");
}

}  // namespace
}  // namespace contenttest
