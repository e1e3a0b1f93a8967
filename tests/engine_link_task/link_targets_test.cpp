// Which files a link value reaches, and a run's tables over written links:
// fragments and queries, subfolders, letter case and "%" escapes.
#include <set>

#include "engine/tasks/link_task_reach.h"
#include "tests/engine_link_task/link_task_support.h"

namespace qvtest {
namespace {

std::string Joined(const std::vector<std::string>& paths) {
  // No paths give an empty string, which is how the table below writes "reaches nothing".
  std::string joined;
  for (const std::string& path : paths) joined += (joined.empty() ? "" : " | ") + path;
  return joined;
}

// The names one a line, in byte order (as Listing gives them).
std::string Lines(const std::set<std::string>& names) {
  std::string lines;
  // std::string compares its characters as unsigned bytes, so a name with "\xE9" sorts after plain
  // ASCII ones, just as sort does under LC_ALL=C.
  for (const std::string& name : names) lines += name + "\n";
  return lines;
}

// The cases fix the order of the steps: entities are decoded first, then outer spaces dropped,
// then the value cut at "#" or "?", and only then "%" escapes decoded. So "a&#35;b.htm" is cut to
// "a", while "a%23b.htm" keeps its whole name. Escapes come before the ".." check, which is why
// "%2E%2E/x.htm" counts as outside the site.
TEST(LinkTargets, ReadsAValueAsABrowserDoes) {
  const struct {
    const char* value;
    const char* page;
    // Joined in order, the path beside the page first and the one from the top second. From
    // "sub/page.htm", "../y.htm" gives only "y.htm", because read from the top it would leave the
    // site.
    const char* targets;
  } cases[] = {
      {"x.htm", "index.htm", "x.htm"},
      {"x.htm#top", "index.htm", "x.htm"},
      {"x.htm?id=3", "index.htm", "x.htm"},
      {"x.htm?id=3#top", "index.htm", "x.htm"},
      {"#top", "index.htm", ""},
      {"?sort=new", "index.htm", ""},
      {"", "index.htm", ""},
      {"images/logo.gif", "index.htm", "images/logo.gif"},
      {"images\\logo.gif", "index.htm", "images/logo.gif"},
      {"./images/../logo.gif", "index.htm", "logo.gif"},
      {"Forum.HTM", "index.htm", "Forum.HTM"},
      {"my%20page.htm", "index.htm", "my page.htm"},
      {"caf%E9.htm", "index.htm", "caf\xE9.htm"},
      {"a%23b.htm", "index.htm", "a#b.htm"},     // an escaped "#" belongs to the name
      {"a&#35;b.htm", "index.htm", "a"},          // an entity "#" starts a fragment
      {"a&amp;b.htm", "index.htm", "a&b.htm"},
      {"a%3Fb.htm?x", "index.htm", "a?b.htm"},
      {" x.htm ", "index.htm", "x.htm"},  // spaces, tabs and line breaks as a browser drops them
      {"\n\t images/\r\nlogo.gif\t", "index.htm", "images/logo.gif"},
      {"&#10;x.htm&#32;", "index.htm", "x.htm"},
      {"my page.htm", "index.htm", "my page.htm"},
      {" #top", "index.htm", ""},
      {"mailto:forum@example.org", "index.htm", ""},
      {"http://example.org/x.htm", "index.htm", ""},
      {"javascript&#58;go()", "index.htm", ""},
      {"c:\\site\\x.htm", "index.htm", ""},
      {"/x.htm", "index.htm", ""},
      {"\\x.htm", "index.htm", ""},
      {"//example.org/x.htm", "index.htm", ""},
      {"../x.htm", "index.htm", ""},              // outside the site
      {"%2E%2E/x.htm", "index.htm", ""},
      {"a/../../x.htm", "index.htm", ""},
      // A page in a subfolder: beside it, and from the top as well.
      {"y.htm", "sub/page.htm", "sub/y.htm | y.htm"},
      {"../y.htm", "sub/page.htm", "y.htm"},
      {"deeper/z.gif#x", "sub/page.htm", "sub/deeper/z.gif | deeper/z.gif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " in " + c.page);
    EXPECT_EQ(Joined(LinkTargets(c.value, c.page)), c.targets);
  }
}

TEST(ReachableFiles, HoldsEachPathOnceIgnoringCaseInTheOrderFirstReached) {
  TReachableFiles reachable;
  EXPECT_TRUE(reachable.Add("index.htm"));
  EXPECT_TRUE(reachable.Add("images/Logo.gif"));
  // Add tells whether the path was new; one that differs only in case is refused and not stored.
  EXPECT_FALSE(reachable.Add("INDEX.HTM"));
  EXPECT_TRUE(reachable.Add("caf\xC9.htm"));
  EXPECT_TRUE(reachable.Contains("IMAGES/logo.GIF"));
  EXPECT_TRUE(reachable.Contains("caf\xE9.htm"));  // Windows-1252 capitals fold too
  // Holding "images/Logo.gif" does not make its folder a member: whole paths are compared, not
  // beginnings.
  EXPECT_FALSE(reachable.Contains("images"));
  ASSERT_EQ(reachable.size(), 3u);
  EXPECT_EQ(reachable[0], "index.htm");
  // The spelling first added is kept; case is ignored only when comparing.
  EXPECT_EQ(reachable[1], "images/Logo.gif");
}

// One root page with one link, the file that link is meant for, and
// whether the run keeps that file.
TEST_F(CleanupTest, TheFileALinkNamesStaysAndNoOther) {
  const struct {
    // Put between double quotes as it stands, so it may hold entities and escapes but no double
    // quote.
    const char* link;  // as written in the page's HREF
    // The name as it is on disk, never decoded: the link "my%20page.htm" means "my page.htm", so a
    // file really called "my%20page.htm" is deleted.
    const char* file;  // a generated file
    bool kept;
  } cases[] = {
      {"page.htm#top", "page.htm", true},
      {"page.htm?x=1", "page.htm", true},
      {"page.htm?x=1#y", "page.htm", true},
      {"#top", "page.htm", false},
      {"page.html", "page.htm", false},
      {"images/logo.gif", "images/logo.gif", true},
      {"images\\logo.gif", "images/logo.gif", true},
      {"images/logo.gif", "logo.gif", false},
      {"logo.gif", "images/logo.gif", false},
      {"Forum.HTM", "forum.htm", true},
      {"IMAGES/Logo.GIF", "images/logo.gif", true},
      {"my%20page.htm", "my page.htm", true},
      {"my page.htm", "my page.htm", true},
      {"\n  page.htm ", "page.htm", true},
      {"my%20page.htm", "my%20page.htm", false},
      {"caf%E9.htm", "caf\xE9.htm", true},
      {"CAF%C9.HTM", "caf\xE9.htm", true},
      {"a%23b.gif", "a#b.gif", true},
      {"a#b.gif", "a#b.gif", false},
      {"mailto:page.htm", "page.htm", false},
      {"http://localhost/page.htm", "page.htm", false},
  };
  // As a root page, index.htm is reached without a link and stays in every case.
  setup()->String("HTML File - Forum list", "index.htm");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.file);
    // Files kept by one case would spoil the next one's listing. With -f, rm succeeds even when
    // nothing matches, so mkdir still runs.
    RunCommand("rm -rf '" + site_ + "'* && mkdir -p '" + site_ + "'");
    Generated("index.htm", std::string("<p><a href=\"") + c.link + "\">there</a></p>");
    // It must carry the generated mark, or it would stay whether or not the link reaches it.
    Generated(c.file);
    // Clean also renews the site update time and clears the scan time; without that, the cases
    // after the first would find nothing to do.
    EXPECT_EQ(Clean(), 1);
    std::set<std::string> expected = {"index.htm"};
    // The file's own spelling is expected, not the link's: "Forum.HTM" keeps "forum.htm" under its
    // old name.
    if (c.kept) expected.insert(c.file);
    EXPECT_EQ(Listing(), Lines(expected));
  }
}

TEST_F(CleanupTest, EveryLinkAttributeOfEveryTagCounts) {
  setup()->String("HTML File - Forum list", "index.htm");
  // Quoted and unquoted values, upper and lower case names and an empty SRC, which reaches
  // nothing, stand side by side.
  Generated("index.htm",
            "<body background=\"back.gif\"><img src=x.gif><applet codebase=\"applets/a.class\"></applet>"
            "<A HREF=one.htm TARGET=_top>one</A><a name=x href=\"two.htm\">two</a><img src=\"\"></body>");
  // No link names three.htm; its absence below shows that the run did delete.
  for (const char* name : {"back.gif", "x.gif", "applets/a.class", "one.htm", "two.htm", "three.htm"}) Generated(name);

  EXPECT_EQ(Clean(), 1);

  EXPECT_EQ(Listing(), "applets/a.class\nback.gif\nindex.htm\none.htm\ntwo.htm\nx.gif\n");
}

TEST_F(CleanupTest, APageInASubfolderKeepsWhatItsLinksNameBesideItAndFromTheTop) {
  setup()->String("HTML File - Forum list", "index.htm");
  Generated("index.htm", "<a href=\"forum/list.htm\">list</a>");
  // "msg1.htm" is read both ways, so forum/msg1.htm and the msg1.htm at the top both stay.
  // "sub/deep.htm" has a file only beside this page; the reading from the top finds none and does
  // no harm.
  Generated("forum/list.htm", "<a href=\"msg1.htm\">1</a> <img src=\"../pics/a.gif\"> <a href=\"sub/deep.htm\">d</a>");
  // Two steps up from forum/sub is the top. top.htm stays only through the chain index.htm,
  // forum/list.htm, forum/sub/deep.htm, so pages in subfolders must be walked too.
  Generated("forum/sub/deep.htm", "<a href=\"../../top.htm\">top</a>");
  for (const char* name : {"forum/msg1.htm", "msg1.htm", "pics/a.gif", "top.htm", "forum/msg2.htm", "pics/b.gif"}) {
    Generated(name);
  }

  EXPECT_EQ(Clean(), 1);

  // forum/msg2.htm and pics/b.gif are gone: a linked neighbour in the same folder does not keep a
  // file.
  EXPECT_EQ(Listing(), "forum/list.htm\nforum/msg1.htm\nforum/sub/deep.htm\nindex.htm\nmsg1.htm\npics/a.gif\ntop.htm\n");
}

}  // namespace
}  // namespace qvtest
