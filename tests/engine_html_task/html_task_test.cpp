// The page generation run: when it runs, which pages it writes, and what it
// reports.
#include <brontel/engine.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>

#include "tests/engine_html_task/html_task_support.h"

namespace qvtest {
namespace {

// The templates end their lines with "\n", yet the expected pages end in "\r\n": the run writes
// its own line ends.
TEST_F(SiteTest, MakesRootPagesFromTheirTemplatesAndMarksThemGenerated) {
  Template("Forum list", "<p>Forums: <b>$*.OBJECT_NAME$</b></p>\n");
  Template("Forum", "<p>One forum</p>\n");
  // The setting's name picks the template, and the two need not match: "Forum list" uses the
  // template "Forum list", but "Message list" uses "Forum".
  setup()->String("HTML File - Forum list", "index.htm");
  setup()->String("HTML File - Message list", "forum.htm");
  ASSERT_TRUE(tagtest::MakeTagContent(data_));

  EXPECT_EQ(Generate(), 1);

  // "$*." repeats its template line for each forum, so one line gives two here, General's and then
  // Message forum's.
  EXPECT_EQ(Page("index.htm"),
            "<p>Forums: <b>General</b></p>\r\n<p>Forums: <b>Message forum</b></p>\r\n");
  EXPECT_EQ(Page("forum.htm"), "<p>One forum</p>\r\n");
  // This attribute is the generated mark. The clean-up run deletes only files that carry it, so a
  // page written without it would stay in the site folder after its last link is gone.
  EXPECT_EQ(Attributes("index.htm"), platform::kAttributeTemporary);
  EXPECT_EQ(Attributes("forum.htm"), platform::kAttributeTemporary);
  EXPECT_NE(folder_.StateValue("Last Site Update Time"), "<missing>");
  EXPECT_EQ(history_.Joined(), "");
}

TEST_F(SiteTest, RunsOnlyWhenASettingATemplateOrContentChanged) {
  Template("Forum", "<p>$General.OBJECT_NAME$</p>\n");
  setup()->String("HTML File - Message list", "forum.htm");
  ASSERT_TRUE(tagtest::MakeTagContent(data_));
  // One file for each kind of input the run watches: a template, a forum's content and the
  // settings.
  const std::string inputs[] = {templates_ + "Forum.htm", data_ + "General.ztd", folder_.SetupFile()};
  // The stored time lies between the two file ages used below: files aged 3600 seconds are older
  // than an update 1800 seconds ago, and a file touched now is newer.
  state()->Time("Last Site Update Time", TimeToFileTime(static_cast<int32_t>(time(nullptr)) - 1800));
  // This follows all the writes above, which would otherwise leave files newer than the stored
  // time. The "*" stands outside the quotes so that the shell expands it.
  RunCommand("touch -m -d '-1 hour' '" + data_ + "'* '" + templates_ + "'* '" + folder_.SetupFile() + "'");
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    TestHTMLTask task(setup(), state());
    // The same task is asked before and after the touch, so UpdateNeeded must look at the file
    // times at each call and keep no earlier answer.
    EXPECT_FALSE(task.UpdateNeeded());
    RunCommand("touch '" + input + "'");
    EXPECT_TRUE(task.UpdateNeeded());
    // Back to an hour old, so that the next input is the only new file in its turn.
    Age(input, 3600);
  }
  // A run that found nothing to do writes nothing and stores nothing.
  const TTime before = state()->Time("Last Site Update Time");
  EXPECT_EQ(Generate(), 1);
  // forum.htm was never made, and the run still writes nothing: a missing page is no reason to
  // run, only a newer input is.
  EXPECT_EQ(SiteTimes().size(), 0u);
  EXPECT_EQ(CompareFileTime(state()->Time("Last Site Update Time"), before), 0);
}

TEST_F(SiteTest, AnUnchangedSiteIsNotWrittenAgain) {
  Template("Forum list", "<p>$*.OBJECT_NAME$ <a href=\"$PAGE(forum.htm,Forum)$\">all</a></p>\n");
  Template("Forum", "<p>$General.Last.MESSAGE_SUBJECT$</p>\n");
  setup()->String("HTML File - Forum list", "index.html");
  ASSERT_TRUE(tagtest::MakeTagContent(data_));
  ASSERT_EQ(Generate(), 1);
  const FileTimes first = SiteTimes();
  // index.html comes from the setting and forum.htm from the $PAGE$ tag. The tag is expanded once
  // for each forum, but names the same file.
  ASSERT_EQ(first.size(), 2u);
  // The full-iso style shows fractions of a second, so even a rewrite within the same second would
  // change this text.
  const std::string data_before = RunCommand("ls -l --time-style=full-iso '" + data_ + "'");

  // Nothing changed: the run stops at its three folder times...
  EXPECT_EQ(Generate(), 1);
  EXPECT_EQ(Changed(first, SiteTimes()), "");
  // ... and made to generate all the same, it writes nothing (".html" pages
  // are found by the page scan too), and reading content leaves the content
  // files as they were.
  ForgetLastUpdate();
  EXPECT_EQ(Generate(), 1);
  EXPECT_EQ(Changed(first, SiteTimes()), "");
  EXPECT_EQ(RunCommand("ls -l --time-style=full-iso '" + data_ + "'"), data_before);
}

TEST_F(SiteTest, ANewMessageRewritesOnlyThePagesThatShowIt) {
  Template("Forum list", "<p><a href=\"$PAGE(general.htm,General)$\">$General.OBJECT_NAME$</a> "
                         "<a href=\"$PAGE(other.htm,Other)$\">other</a></p>\n");
  Template("General", "<p>$General.Last.MESSAGE_SUBJECT$</p>\n");
  Template("Other", "<p>$Message forum.Last.MESSAGE_SUBJECT$</p>\n");
  setup()->String("HTML File - Forum list", "index.htm");
  ASSERT_TRUE(tagtest::MakeTagContent(data_));
  ASSERT_EQ(Generate(), 1);
  const FileTimes first = SiteTimes();

  AddMessage("General", "Fresh news", "Just in.");
  ASSERT_EQ(Generate(), 1);

  const std::string changed = Changed(first, SiteTimes());
  // Changed puts a space after each name, so the number of spaces is the number of files.
  std::printf("A new message rewrote %zu of %zu pages: %s\n",
              static_cast<size_t>(std::count(changed.begin(), changed.end(), ' ')), first.size(), changed.c_str());
  // index.htm is rewritten although its text stays the same: it reads General, and General's
  // content is now newer than the page. other.htm reads only Message forum and is left alone.
  EXPECT_EQ(changed, "general.htm index.htm ");
  EXPECT_EQ(Page("general.htm"), "<p>Fresh news</p>\r\n");
}

TEST_F(SiteTest, APageNewerThanEverythingItShowsIsLeftAsItIs) {
  Template("Forum", "<p>$General.OBJECT_NAME$</p>\n");
  setup()->String("HTML File - Message list", "forum.htm");
  ASSERT_TRUE(tagtest::MakeTagContent(data_));
  WriteFile(site_ + "forum.htm", "kept");
  // An hour ahead, the page is newer than its template and the content just made, so nothing it
  // shows calls for a rewrite.
  RunCommand("touch -m -d '+1 hour' '" + site_ + "forum.htm'");

  EXPECT_EQ(Generate(), 1);

  EXPECT_EQ(Page("forum.htm"), "kept");
  // WriteFile set no mark, so the run marks a page even when it leaves the text alone.
  EXPECT_EQ(Attributes("forum.htm"), platform::kAttributeTemporary);
}

TEST_F(SiteTest, PagesAreGeneratedDepthFirstAndOnceEach) {
  // The message pages link to each other both ways, and to themselves.
  Template("Forum", "<p><a href=\"$PAGE(m1.htm,Message)$\">1</a> <a href=\"$PAGE(m2.htm,Message)$\">2</a></p>\n");
  Template("Message", "<p>$BACK_NAME$ <a href=\"$PAGE(m1.htm,Message)$\">1</a> "
                      "<a href=\"$PAGE(m2.htm,Message)$\">2</a></p>\n");
  setup()->String("HTML File - Message list", "forum.htm");

  // A page's name has to count as taken when the page begins, not when it is saved: m1.htm asks
  // for itself and for m2.htm, which asks for m1.htm again, and the walk would not end otherwise.
  EXPECT_EQ(Generate(), 1);

  EXPECT_EQ(Page("forum.htm"), "<p><a href=\"m1.htm\">1</a> <a href=\"m2.htm\">2</a></p>\r\n");
  // m1 began while forum.htm was under way; m2 began inside m1.
  EXPECT_EQ(Page("m1.htm"), "<p>forum.htm <a href=\"m1.htm\">1</a> <a href=\"m2.htm\">2</a></p>\r\n");
  // forum.htm asks for m2.htm too, but only after m1.htm has come back with m2.htm made. If linked
  // pages waited until the asking page was finished, this would read forum.htm.
  EXPECT_EQ(Page("m2.htm"), "<p>m1.htm <a href=\"m1.htm\">1</a> <a href=\"m2.htm\">2</a></p>\r\n");
}

TEST_F(SiteTest, TheBackNameIsNotRestoredAfterANestedPage) {
  Template("Forum", "<p>$BACK_NAME$ $PAGE(inner.htm,Message)$ $BACK_NAME$</p>\n");
  Template("Message", "<p>inner</p>\n");
  Template("Forum list", "<p>$PAGE(forum.htm,Forum)$</p>\n");
  setup()->String("HTML File - Forum list", "index.htm");

  ASSERT_EQ(Generate(), 1);

  // index.htm asks for forum.htm, so the first back name is index.htm. Beginning inner.htm sets it
  // to forum.htm, and it keeps that value afterwards, so forum.htm ends by naming itself.
  EXPECT_EQ(Page("forum.htm"), "<p>index.htm inner.htm forum.htm</p>\r\n");
}

TEST_F(SiteTest, AMissingTemplateIsReportedAndTheAskingPageGoesOn) {
  Template("Forum", "<p>a $PAGE(m1.htm,Message)$ b $PAGE(m1.htm,Message)$</p>\n");
  setup()->String("HTML File - Message list", "forum.htm");
  setup()->String("HTML File - Resource list", "links.htm");  // no template either

  EXPECT_EQ(Generate(), 1);

  EXPECT_EQ(Page("forum.htm"), "<p>a ***ERROR: Cannot open template Message*** b ***ERROR: Cannot open "
                               "template Message***</p>\r\n");
  EXPECT_FALSE(InSite("m1.htm"));
  EXPECT_FALSE(InSite("links.htm"));
  // Tried again at each request, and reported each time.
  const std::string message = "Cannot open " + templates_ + "Message.htm\n";
  const std::string list = "Cannot open " + templates_ + "Resource list.htm\n";
  // The page of "Message list" comes before that of "Resource list", so the two reports from
  // inside forum.htm come first.
  EXPECT_EQ(history_.Joined(), message + message + list);
  EXPECT_NE(folder_.ErrorLog().find("Cannot open " + templates_ + "Message.htm"), std::string::npos);
}

TEST_F(SiteTest, APageThatCannotBeSavedIsReportedAndGeneratedAgainNextTime) {
  Template("Forum", "<p>$PAGE(sub/m1.htm,Message)$</p>\n");
  Template("Message", "<p>message</p>\n");
  setup()->String("HTML File - Message list", "forum.htm");

  // The result is 1 in spite of the failed save. What tells the next run to try again is the
  // update time, which is not stored.
  EXPECT_EQ(Generate(), 1);  // the folder "sub" does not exist

  EXPECT_TRUE(InSite("forum.htm"));
  EXPECT_TRUE(history_.Has("Cannot save " + site_ + "sub/m1.htm"));
  EXPECT_EQ(folder_.StateValue("Last Site Update Time"), "<missing>");

  RunCommand("mkdir '" + site_ + "sub'");
  // Only forum.htm asks for sub/m1.htm, so its template must be worked through again although
  // forum.htm itself was saved the first time.
  EXPECT_EQ(Generate(), 1);
  EXPECT_EQ(Page("sub/m1.htm"), "<p>message</p>\r\n");
  EXPECT_NE(folder_.StateValue("Last Site Update Time"), "<missing>");
}

TEST_F(SiteTest, PathsBeyondTheLimitAreReportedAndNeverCut) {
  // A site folder so deep that its pages' paths pass 259 characters.
  std::string deep = site_;
  while (deep.size() + 8 < 254) deep += "folder/";
  // The loop stops with 246 to 252 characters, so 1 to 7 letters and the slash bring the folder to
  // exactly 254. Then "f.htm" gives 259, the longest path allowed, and "m1.htm" gives 260.
  deep += std::string(253 - deep.size(), 'x') + "/";
  RunCommand("mkdir -p '" + deep + "'");
  setup()->String("Local Directory", deep.c_str());
  Template("Forum", "<p>$PAGE(m1.htm,Message)$ $PAGE(m1.htm,Message)$</p>\n");
  Template("Message", "<p>message</p>\n");
  setup()->String("HTML File - Message list", "f.htm");

  EXPECT_EQ(Generate(), 1);

  ASSERT_LE((deep + "f.htm").size(), 259u);
  ASSERT_GT((deep + "m1.htm").size(), 259u);
  // m1.htm is asked for twice but reported once, unlike a missing template, which is reported at
  // each request.
  EXPECT_EQ(history_.Joined(), "Cannot save " + deep + "m1.htm\n");  // once a run
  EXPECT_EQ(RunCommand("ls '" + deep + "'"), "f.htm\n");
}

TEST_F(SiteTest, PageNamesThatLeaveTheSiteFolderAreReportedAndNeverWritten) {
  // A forum whose page-name prefix climbs out, and the same through a
  // setting and the callback; a name that only passes through a subfolder
  // stays inside.
  ASSERT_TRUE(tagtest::MakeTagContent(data_));
  TForum* forum = _OpenForum("General", data_.c_str());
  ASSERT_NE(forum, nullptr);
  forum->String("HTML Filename Prefix", "../forum");
  _CloseForum(forum);
  // "sub" must exist, or the system could not resolve "sub/../" and the writes would fail for that
  // reason instead.
  RunCommand("mkdir '" + site_ + "sub'");
  // Counted step by step, "sub/../../page.htm" goes one folder down and two up, so it leaves the
  // site, while "sub/../inside.htm" ends where it began. A backslash separates folders as a slash
  // does.
  Template("Forum list", "<p>$General.FORUM_FILENAME$ $PAGE(sub/../../page.htm,Message)$ "
                         "$PAGE(..\\page.htm,Message)$ $PAGE(sub/../inside.htm,Message)$</p>\n");
  Template("Forum", "<p>forum</p>\n");
  Template("Message", "<p>message</p>\n");
  setup()->String("HTML File - Forum list", "index.htm");
  setup()->String("HTML File - Resource list", "../links.htm");

  EXPECT_EQ(Generate(), 1);

  for (const char* name : {"../forum.htm", "sub/../../page.htm", "..\\page.htm", "../links.htm"}) {
    EXPECT_TRUE(history_.Has("Cannot save " + site_ + name + "\n")) << name;
  }
  // The search starts above the site folder, where the "../" names would land. It would also find
  // a file in the site folder with the backslash in its name.
  EXPECT_EQ(RunCommand("cd '" + root_.path() + "' && find . -type f -name '*.htm' | sort"),
            "./site/index.htm\n./site/inside.htm\n./templates/Forum list.htm\n./templates/Forum.htm\n"
            "./templates/Message.htm\n");
  // Skipped for good, as a path too long is: the run counts as complete.
  EXPECT_NE(folder_.StateValue("Last Site Update Time"), "<missing>");
}

TEST_F(SiteTest, AStoppedRunBeginsNoFurtherPageAndStoresNoTime) {
  const std::string stop = root_.File("stop");
  WriteFile(stop, "");
  // $STOP$ ends the run while the named file exists and leaves no text behind, so the same
  // template serves both runs.
  Template("Forum list", "<p>$PAGE(a.htm,Message)$ $STOP(" + stop + ")$ $PAGE(b.htm,Message)$</p>\n");
  Template("Message", "<p>message</p>\n");
  Template("Forum", "<p>forum</p>\n");
  setup()->String("HTML File - Forum list", "index.htm");
  setup()->String("HTML File - Message list", "forum.htm");
  WriteFile(site_ + "index.htm", "old");
  // Older than its template, the page is due for a rewrite. Left at its new time, it would keep
  // "old" even without a stop.
  Age(site_ + "index.htm", 3600);

  EXPECT_EQ(Generate(), 0);

  EXPECT_TRUE(InSite("a.htm"));
  EXPECT_FALSE(InSite("b.htm"));
  EXPECT_FALSE(InSite("forum.htm"));
  // Cut short, the page would show an error mark for b.htm: its old file
  // stays, for the next run to write whole.
  EXPECT_EQ(Page("index.htm"), "old");
  EXPECT_EQ(folder_.StateValue("Last Site Update Time"), "<missing>");

  unlink(stop.c_str());
  // No input has changed since the stopped run; this one works only because that one stored no
  // time.
  EXPECT_EQ(Generate(), 1);
  EXPECT_EQ(Page("index.htm"), "<p>a.htm  b.htm</p>\r\n");
  EXPECT_TRUE(InSite("forum.htm"));
}

TEST_F(SiteTest, AnEmptyTemplateFolderStillGeneratesWhenSettingsChange) {
  setup()->String("HTML File - Message list", "forum.htm");
  EXPECT_EQ(Generate(), 1);
  EXPECT_TRUE(history_.Has("Cannot open " + templates_ + "Forum.htm"));
  // A template that cannot be opened does not keep the run from counting as complete, whereas a
  // failed save into a missing folder does.
  EXPECT_NE(folder_.StateValue("Last Site Update Time"), "<missing>");
}

TEST_F(SiteTest, WithoutASiteFolderNothingIsWritten) {
  Template("Forum", "<p>forum</p>\n");
  setup()->String("HTML File - Message list", "forum.htm");
  setup()->String("Local Directory", "");
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);

  EXPECT_EQ(Generate(), 0);

  EXPECT_TRUE(history_.Has("Cannot generate the site: no local directory is set"));
  // Both listings are taken after the run, so they show that the current folder is still the same
  // one. The next check looks for a page written there.
  EXPECT_EQ(RunCommand("ls"), RunCommand("ls '" + std::string(before) + "'"));
  EXPECT_FALSE(std::ifstream("forum.htm").good());
}

TEST_F(SiteTest, TheRunLeavesTheCurrentFolderAlone) {
  Template("Forum", "<p><img src=\"pic.gif\"></p>\n");
  WriteFile(templates_ + "pic.gif", "GIF89a");
  setup()->String("HTML File - Message list", "forum.htm");
  // The current folder belongs to the whole process, so a run that moved it would change what
  // relative paths mean to all other code.
  char before[PATH_MAX];
  char after[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(Generate(), 1);
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  EXPECT_EQ(Page("forum.htm"), "<p><img src=\"pic.gif\"></p>\r\n");
}

TEST(HTMLTaskFactory, MakesThePageGenerator) {
  EngineFolder folder;
  ASSERT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
  TTask* task = _CreateTask("html");
  // The cast gives null for a null task as well, so this also covers a factory that made nothing.
  EXPECT_NE(dynamic_cast<THTMLTask*>(task), nullptr);
  // The task goes before the engine is shut down, the reverse of the order in which they were
  // made.
  _DestroyTask(task);
  _UninitializeBrontel();
}

}  // namespace
}  // namespace qvtest
