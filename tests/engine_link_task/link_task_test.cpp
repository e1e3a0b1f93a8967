// The clean-up run: when it works, what it deletes and never deletes, how a
// stop or an unreadable page leaves everything in place, and what it
// records.
#include <brontel/engine.h>
#include <unistd.h>

#include "tests/engine_link_task/link_task_support.h"

namespace qvtest {
namespace {

// Stops itself once it has walked `pages` pages.
class StoppingTask : public TLinkTask {
 public:
  StoppingTask(TSetup* setup, TPersistentState* state, int pages) : TLinkTask(setup, state), left_(pages) {}
  std::string walked;

 private:
  void PageWalked(const std::string& page) override {
    walked += page + " ";
    if (--left_ == 0) Interrupt();
  }
  int left_;
};

class LinkTaskTest : public CleanupTest {
 protected:
  void SetUp() override {
    CleanupTest::SetUp();
    setup()->String("HTML File - Forum list", "index.htm");
    setup()->String("HTML File - Message list", "forum.htm");
    setup()->String("HTML File - Resource list", "links.htm");  // not there: reaches nothing
    Generated("index.htm", "<a href=\"forum.htm\">forum</a> <a href=\"about.htm\">about</a>");
    Generated("forum.htm", "<a href=\"msg1.htm\">1</a> <a href=\"mailto:forum@example.org\">write</a>");
    Generated("msg1.htm", "<a href=\"msg2.htm\">next</a> <img src=\"qva_photo.gif\">");
    Generated("msg2.htm", "<a href=\"msg1.htm\">back</a>");  // and round again
    Generated("qva_photo.gif");
    Generated("msg3.htm", "<a href=\"qva3_old.gif\">was here</a>");  // dropped out of the forum
    Generated("qva3_old.gif");
    Owned("about.htm", "<a href=\"owners.gif\">me</a>");  // the owner's page links on
    Owned("owners.gif");
    Owned("notes.txt");  // the owner's, linked from nowhere
  }
};

TEST_F(LinkTaskTest, DeletesTheGeneratedFilesNoPageReachesAndKeepsTheRest) {
  EXPECT_EQ(Clean(), 1);

  EXPECT_EQ(Listing(), "about.htm\nforum.htm\nindex.htm\nmsg1.htm\nmsg2.htm\nnotes.txt\nowners.gif\nqva_photo.gif\n");
  EXPECT_EQ(history_.Joined(), "");
  EXPECT_NE(folder_.StateValue("Last Local Directory Scan Time"), "<missing>");
  EXPECT_EQ(folder_.StateValue("Last module executed"), "..\\shared\\linktask");
  EXPECT_EQ(folder_.StateValue("Last line executed"), "131");
}

TEST_F(LinkTaskTest, WorksOnlyWhenTheSiteWasGeneratedSinceTheLastScan) {
  TTime now;
  now.SetNowUTC();
  state()->Time("Last Site Update Time", TimeToFileTime(static_cast<int32_t>(time(nullptr)) - 60));
  state()->Time("Last Local Directory Scan Time", now);
  const std::string before = Listing();
  {
    TLinkTask task(setup(), state());
    EXPECT_EQ(task.Run(), 1);
  }
  EXPECT_EQ(Listing(), before);
  EXPECT_EQ(folder_.StateValue("Last line executed"), "71");
  // After a run, the next finds nothing to do until the site changes again.
  ASSERT_EQ(Clean(), 1);
  Generated("msg4.htm");
  TLinkTask again(setup(), state());
  EXPECT_EQ(again.Run(), 1);
  EXPECT_EQ(access((site_ + "msg4.htm").c_str(), F_OK), 0);
}

TEST_F(LinkTaskTest, AStopDuringTheWalkDeletesNothingAndTheNextRunCleans) {
  for (int pages = 1; pages <= 4; ++pages) {
    SCOPED_TRACE(pages);
    const std::string before = Listing();
    SiteUpdated();
    const std::string scanned = folder_.StateValue("Last Local Directory Scan Time");
    StoppingTask task(setup(), state(), pages);
    EXPECT_EQ(task.Run(), 0);
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(folder_.StateValue("Last Local Directory Scan Time"), scanned);
  }
  StoppingTask whole(setup(), state(), 0);
  EXPECT_EQ(whole.Run(), 1);
  EXPECT_EQ(whole.walked, "index.htm forum.htm links.htm about.htm msg1.htm msg2.htm ");
  EXPECT_EQ(access((site_ + "msg3.htm").c_str(), F_OK), -1);
}

TEST_F(LinkTaskTest, APageThatIsThereButCannotBeReadStopsTheErase) {
  // A link that points at itself cannot be opened, even by root.
  ASSERT_EQ(unlink((site_ + "msg2.htm").c_str()), 0);
  ASSERT_EQ(symlink("msg2.htm", (site_ + "msg2.htm").c_str()), 0);
  SiteUpdated();
  const std::string scanned = folder_.StateValue("Last Local Directory Scan Time");
  TLinkTask task(setup(), state());

  EXPECT_EQ(task.Run(), 1);

  EXPECT_TRUE(history_.Has("Cannot read " + site_ + "msg2.htm: no orphaned file is erased")) << history_.Joined();
  EXPECT_EQ(access((site_ + "msg3.htm").c_str(), F_OK), 0);
  EXPECT_EQ(folder_.StateValue("Last Local Directory Scan Time"), scanned);
}

TEST_F(CleanupTest, OnlyFilesMarkedGeneratedAloneAreDeleted) {
  setup()->String("HTML File - Forum list", "index.htm");
  Generated("index.htm", "<p>nothing linked</p>");
  Generated("gone.htm");
  Generated("images/gone.gif");
  Generated("images/deeper/gone.gif");
  Owned("owners.htm");
  Owned("images/owners.gif");
  Owned("zero.gif");
  ASSERT_TRUE(platform::SetFileAttributes((site_ + "zero.gif").c_str(), platform::kAttributeNormal));
  Generated("read-only.gif");
  ASSERT_TRUE(platform::SetFileAttributes((site_ + "read-only.gif").c_str(),
                                          platform::kAttributeTemporary | platform::kAttributeReadOnly));
  Generated("hidden/kept.gif");  // a folder with a mark of its own is left alone
  ASSERT_TRUE(platform::SetFileAttributes((site_ + "hidden").c_str(), platform::kAttributeHidden));
  Generated(".dot/kept.gif");
  // Symbolic links are neither followed nor deleted: the one to a generated
  // file and the one to a folder of generated files stay, and so does all
  // they point at.
  TempDir elsewhere;
  WriteFile(elsewhere.File("outside.gif"), "x");
  ASSERT_TRUE(MarkGenerated(elsewhere.File("outside.gif").c_str()));
  ASSERT_EQ(symlink(elsewhere.File("outside.gif").c_str(), (site_ + "link.gif").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.path().c_str(), (site_ + "linked-folder").c_str()), 0);
  ASSERT_EQ(symlink((site_ + "gone.htm").c_str(), (site_ + "to-gone.htm").c_str()), 0);

  EXPECT_EQ(Clean(), 1);

  EXPECT_EQ(Listing(),
            ".dot/kept.gif\nhidden/kept.gif\nimages/owners.gif\nindex.htm\nlink.gif\nlinked-folder\nowners.htm\n"
            "read-only.gif\nto-gone.htm\nzero.gif\n");
  EXPECT_EQ(ReadFile(elsewhere.File("outside.gif")), "x");
}

TEST_F(CleanupTest, WithoutASiteFolderNothingIsDeletedAnywhere) {
  const struct {
    const char* folder;
    const char* report;
  } cases[] = {
      {"", "Cannot erase orphaned files: no local directory is set\n"},
      {"/nonexistent/site", "Cannot erase orphaned files: /nonexistent/site/ is no folder\n"},
  };
  // The current folder holds a generated file that nothing links to.
  TempDir current;
  WriteFile(current.File("orphan.htm"), "x");
  ASSERT_TRUE(MarkGenerated(current.File("orphan.htm").c_str()));
  char* was = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(current.path().c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    setup()->String("Local Directory", c.folder);
    const TaskHistory history;
    EXPECT_EQ(Clean(), 0);
    EXPECT_EQ(history.Joined(), c.report);
  }
  EXPECT_EQ(access(current.File("orphan.htm").c_str(), F_OK), 0);
  EXPECT_EQ(chdir(was), 0);
  free(was);
}

TEST(LinkTaskFactory, MakesTheCleanUpForFileManagement) {
  EngineFolder folder;
  ASSERT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
  TTask* task = _CreateTask("file management");
  EXPECT_NE(dynamic_cast<TLinkTask*>(task), nullptr);
  _DestroyTask(task);
  _UninitializeBrontel();
}

}  // namespace
}  // namespace qvtest
