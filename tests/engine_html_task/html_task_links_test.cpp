// Resolving a template's links: which values change, into what, and which
// files they bring into the site folder.
#include "tests/engine_html_task/html_task_support.h"

namespace qvtest {
namespace {

class LinkTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    RunCommand("mkdir -p '" + site_ + "images' '" + outside_ + "pics' '" + templates_ + "pics'");
    WriteFile(site_ + "images/logo.gif", "in the site");
    WriteFile(outside_ + "logo.gif", "outside");
    WriteFile(outside_ + "my logo.gif", "a blank in its name");
    WriteFile(templates_ + "style.css", "p { margin: 0 }");
    WriteFile(templates_ + "pics/dot.gif", "a dot");
  }
  // The page generated from a template that holds one image with `link`.
  std::string Resolved(const std::string& link) {
    Template("Forum", "<p><img src=\"" + link + "\"></p>\n");
    setup()->String("HTML File - Message list", "forum.htm");
    ForgetLastUpdate();
    EXPECT_EQ(Generate(), 1);
    const std::string page = Page("forum.htm");
    const size_t start = page.find("src=\"") + 5;
    return page.substr(start, page.find('"', start) - start);
  }
  const std::string outside_ = root_.File("outside/");
};

TEST_F(LinkTest, LinksBecomeSiteRelative) {
  struct Case {
    std::string link;
    std::string resolved;
    std::string brought;  // the file the site folder then holds, "" for none
  } cases[] = {
      // Inside the site folder: its path there, with '/' separators.
      {"file://" + site_ + "images/logo.gif", "images/logo.gif", ""},
      {"file://" + site_ + "images\\logo.gif", "images/logo.gif", ""},
      // Outside: a copy at the site folder's top level.
      {"file://" + outside_ + "logo.gif", "logo.gif", "logo.gif"},
      {"file://" + outside_ + "my logo.gif", "my%20logo.gif", "my logo.gif"},
      {"file://" + outside_ + "my%20logo.gif", "my%20logo.gif", "my logo.gif"},
      {"file://" + outside_ + "pics/../logo.gif", "logo.gif", "logo.gif"},
      // Relative to the template's folder, folders dropped.
      {"style.css", "style.css", "style.css"},
      {"pics/dot.gif", "dot.gif", "dot.gif"},
      {"PICS\\Dot.GIF", "dot.gif", "dot.gif"},
      // Left as they are.
      {"#top", "#top", ""},
      {"/images/logo.gif", "/images/logo.gif", ""},
      {"\\images\\logo.gif", "\\images\\logo.gif", ""},
      {"mailto:someone@example.com", "mailto:someone@example.com", ""},
      {"ftp://example.com/logo.gif", "ftp://example.com/logo.gif", ""},
      {"missing.gif", "missing.gif", ""},
      {"pics", "pics", ""},
      {"*.gif", "*.gif", ""},
      {"file://" + outside_ + "missing.gif", "file://" + outside_ + "missing.gif", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    RunCommand("find '" + site_ + "' -maxdepth 1 -type f -delete");
    EXPECT_EQ(Resolved(c.link), c.resolved);
    const std::string listing = RunCommand("cd '" + site_ + "' && ls -p | grep -v / | grep -v '^forum.htm$'");
    EXPECT_EQ(listing, c.brought.empty() ? "" : c.brought + "\n");
    if (!c.brought.empty()) {
      EXPECT_EQ(Attributes(c.brought), platform::kAttributeTemporary);
    }
  }
  EXPECT_EQ(ReadFile(site_ + "images/logo.gif"), "in the site");
  EXPECT_NE(Attributes("images/logo.gif"), platform::kAttributeTemporary);  // the owner's file
}

TEST_F(LinkTest, ACopyIsRefreshedOnlyWhenItsSourceChanged) {
  ASSERT_EQ(Resolved("style.css"), "style.css");
  const std::string first = SiteTimes()["style.css"];
  ASSERT_EQ(Resolved("style.css"), "style.css");
  EXPECT_EQ(SiteTimes()["style.css"], first);

  WriteFile(templates_ + "style.css", "p { margin: 1em }");
  ASSERT_EQ(Resolved("style.css"), "style.css");
  EXPECT_EQ(ReadFile(site_ + "style.css"), "p { margin: 1em }");
}

TEST_F(LinkTest, ALinkedPageIsGeneratedWithItsOwnLinksResolved) {
  WriteFile(templates_ + "pics/about.html",
            "<p>$BACK_NAME$ <img src=\"dot.gif\"> <a href=\"about.html\">me</a> "
            "<a href=\"../help.htm\">help</a></p>\n");
  WriteFile(templates_ + "help.htm", "<p><a href=\"pics/about.html\">about</a></p>\n");
  Template("Forum list", "<p><a href=\"pics/about.html\">a</a> <a href=\"$PAGE(forum.htm,Forum)$\">f</a></p>\n");
  Template("Forum", "<p><a href=\"pics/about.html\">about</a></p>\n");
  setup()->String("HTML File - Forum list", "index.htm");
  setup()->String("HTML File - Message list", "forum.htm");

  ASSERT_EQ(Generate(), 1);

  EXPECT_EQ(Page("index.htm"), "<p><a href=\"about.html\">a</a> <a href=\"forum.htm\">f</a></p>\r\n");
  EXPECT_EQ(Page("forum.htm"), "<p><a href=\"about.html\">about</a></p>\r\n");
  // Its links are relative to its own folder; it links to itself and to a
  // page that links back, and both end.
  EXPECT_EQ(Page("about.html"),
            "<p>index.htm <img src=\"dot.gif\"> <a href=\"about.html\">me</a> <a href=\"help.htm\">help</a></p>\r\n");
  EXPECT_EQ(Page("help.htm"), "<p><a href=\"about.html\">about</a></p>\r\n");
  EXPECT_EQ(ReadFile(site_ + "dot.gif"), "a dot");
  for (const char* name : {"about.html", "help.htm", "dot.gif"}) EXPECT_EQ(Attributes(name), platform::kAttributeTemporary);
}

TEST_F(LinkTest, TagsInALinkedPageNeverBringFilesIn) {
  // A tag's value (here a message body with a link of its own) is written
  // after the page's links were resolved.
  ASSERT_TRUE(tagtest::MakeTagContent(data_));
  AddMessage("General", "Look", "<img src=\"file://" + outside_ + "logo.gif\">");
  WriteFile(outside_ + "about.htm", "<div>$General.Last.MESSAGE_BODY$</div>\n");
  Template("Forum", "<p><a href=\"file://" + outside_ + "about.htm\">about</a></p>\n");
  setup()->String("HTML File - Message list", "forum.htm");

  ASSERT_EQ(Generate(), 1);

  EXPECT_EQ(Page("about.htm"), "<div><img src=\"file://" + outside_ + "logo.gif\"></div>\r\n");
  EXPECT_FALSE(InSite("logo.gif"));
}

}  // namespace
}  // namespace qvtest
