// Attachment records: the shown name, the choice by pattern, the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/html/tags/message_content_attachments.h"

namespace {

// The prefix is lower-case "qva", optional digits and an underscore; a name without it is shown
// unchanged. If the rest has an underscore, underscores become spaces and the last extension goes:
// "qva12_a_b.tar.gz" gives "a b.tar". Without one the extension stays, as in "report.doc".
TEST(Attachments, ShownNameStripsTheImportsPrefix) {
  const struct {
    const char* saved;
    const char* shown;
  } kCases[] = {
      {"qva_my_file.txt", "my file"}, {"qva2_report.doc", "report.doc"}, {"qva12_a_b.tar.gz", "a b.tar"},
      {"qva_x", "x"},                 {"abcdname.txt", "abcdname.txt"},  {"qvaX_y.txt", "qvaX_y.txt"},
      {"QVA_y.txt", "QVA_y.txt"},     {"qva_no_ext", "no ext"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ShownAttachmentName(c.saved), c.shown) << c.saved;
}

TEST(Attachments, ExtensionMatchesWithOrWithoutTheDot) {
  EXPECT_TRUE(ExtensionMatches("a.GIF", "gif"));
  EXPECT_TRUE(ExtensionMatches("a.gif", ".GIF"));
  EXPECT_TRUE(ExtensionMatches("a.tar.gz", "gz"));
  // The whole text after the last dot must match, so neither a tail ("if") nor a beginning (".gi")
  // of "gif" is enough.
  EXPECT_FALSE(ExtensionMatches("a.gif", "if"));
  EXPECT_FALSE(ExtensionMatches("a.gif", ".gi"));
  EXPECT_FALSE(ExtensionMatches("agif", "gif"));
}

TEST(Attachments, TheFirstRecordOfTheTypeOrExtensionIsChosen) {
  const std::vector<TAttachmentRecord> records = {
      {"qva_a.txt", "text/plain"}, {"qva_b.gif", "image/gif"}, {"qva_c.GIF", "image/gif"}, {"qva_d.bin", "Image/png"}};
  // A null result becomes "-", which no record here is named, so a missing match cannot pass for a
  // found one.
  const auto name = [&](const char* pattern) {
    const TAttachmentRecord* found = FindAttachment(records, pattern);
    return found ? found->saved_name : std::string("-");
  };
  EXPECT_EQ(name("image"), "qva_b.gif");
  EXPECT_EQ(name("IMAGE/PNG"), "qva_d.bin");
  EXPECT_EQ(name("gif"), "qva_b.gif");
  EXPECT_EQ(name(".GIF"), "qva_b.gif");
  EXPECT_EQ(name("text"), "qva_a.txt");
  // The part of a type after the slash does not match by itself: "Image/png" belongs to a file
  // ending in .bin, so "png" fits neither type nor extension.
  EXPECT_EQ(name("png"), "-");
}

TEST(Attachments, OnlyPlainFileNamesInTheSiteFolder) {
  EXPECT_TRUE(IsPlainFileName("qva_a.txt"));
  for (const char* name : {"", ".", "..", "../setup.ini", "a/b", "a\\b", "javascript:alert(1)", "c:x"}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
}

TEST(Attachments, ListEscapesNamesInLinksAndText) {
  // No records means no output at all, not even the rule or the heading.
  EXPECT_EQ(AttachmentListHtml({}, nullptr), "");
  EXPECT_EQ(AttachmentListHtml({{"qva_a_b.txt", "text/plain"}}, nullptr),
            "<p><hr>Attachment: <p><blockquote><a href=\"qva_a_b.txt\">a b</a>\r\n</blockquote>");
  // A name is escaped twice over, differently for each place: in the link a quote becomes %22 and
  // a percent sign %25, in the text the quote becomes &quot; and the percent sign stays. The given
  // heading is written as it is, markup included.
  EXPECT_EQ(AttachmentListHtml({{"qva_x.gif", "image/gif"}, {"qva1_\"<b>&1 %.txt", "text/plain"}}, "<b>Files</b> "),
            "<p><hr><b>Files</b> <p><blockquote><a href=\"qva_x.gif\">x.gif</a>, \r\n"
            "<a href=\"qva1_%22%3Cb%3E&amp;1%20%25.txt\">&quot;&lt;b&gt;&amp;1 %.txt</a>\r\n</blockquote>");
}

}  // namespace
