// The first-run defaults over the real stores and content files: what a
// fresh profile gets, what is copied rather than created, what an existing
// profile keeps, and that a second run changes nothing.
#include "app/first_run.h"

#include <brontel/content.h>
#include <brontel/setup.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/app_support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Applies the first-run defaults to a setup store and content files in a temporary program folder,
// then checks the settings, folders and files that result. SetUp names that folder in the
// environment before it opens the store, and the store stays open until TearDown. A test lays out
// its files, calls ApplyFirstRunDefaults with a profile prefix, and reads the outcome through
// helpers that open each content file, copy values out and close it again.
class FirstRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must precede _OpenSetup, which gets a bare file name: the tests expect that file inside this
    // folder.
    setenv("QUORVANE_PROGRAM_DIR", program_.path().c_str(), 1);
    folder_ = program_.path() + "/";
    setup_ = _OpenSetup("test_setup.ini");
    ASSERT_NE(setup_, nullptr);
  }
  void TearDown() override {
    _CloseSetup(setup_);
    unsetenv("QUORVANE_PROGRAM_DIR");
  }

  // Looks at the file on disk, not at the open store, so it shows the value exactly as written. A
  // key that is absent comes back as "<missing>".
  std::string StoredSetting(const char* key) {
    return apptest::IniValueByPython(folder_ + "test_setup.ini", "Quorvane", key);
  }

  // The links of the resource list in `data`: {subject, address}, in order.
  std::vector<std::pair<std::string, std::string>> Links(const std::string& data) {
    std::vector<std::pair<std::string, std::string>> links;
    TLinkList* list = _OpenLinkList("Resource list", data.c_str());
    // A list that cannot be opened gives the same empty result as a list without links, so a
    // caller that cares must check for the file separately.
    if (list == nullptr) return links;
    auto* search = _StartLinkSearch(list);
    // The end of the search is marked by a null subject.
    for (TItemSearchRecord found = _FindFirstLink(search); found.subject != nullptr;
         found = _FindNextLink(search)) {
      TMail* link = _OpenLink(found.index, list);
      links.emplace_back(found.subject, link != nullptr ? link->String("Address") : "<none>");
      _CloseLink(link);
    }
    // The search runs over the open list, so it is ended before the list is closed.
    _EndLinkSearch(search);
    _CloseLinkList(list);
    return links;
  }

  std::string ForumValue(const std::string& data, const char* key) {
    TForum* forum = _OpenForum("Message forum", data.c_str());
    if (forum == nullptr) return "<no forum>";
    // Copied into a string so that the value outlives the forum closed on the next line.
    std::string value = forum->String(key);
    _CloseForum(forum);
    return value;
  }

  qvtest::TempDir program_;
  std::string folder_;
  // TearDown closes whatever this points to, so a test that reopens the store has to leave the new
  // one here.
  TSetup* setup_ = nullptr;
};

TEST_F(FirstRunTest, FreshProfileGetsFoldersForumListAndInterval) {
  // Only the entries under [Sites] may become links. "Second" has no address and is still expected
  // in the list, with an empty one.
  qvtest::WriteFile(folder_ + "initial sites.inf",
                    "[Other]\nNot=a site\n[Sites]\nFirst site=https://example.org/\nSecond=\n");
  ApplyFirstRunDefaults(*setup_, "test_");

  const std::string data = folder_ + "test_Data/";
  // The prefix goes in front of the data and cache folders, but not the template folder, which the
  // profiles share.
  EXPECT_EQ(StoredSetting("Data directory"), folder_ + "test_Data");
  EXPECT_EQ(StoredSetting("Local directory"), folder_ + "test_HTML Cache");
  EXPECT_EQ(StoredSetting("HTML Template Directory"), folder_ + "HTML Templates");
  EXPECT_EQ(StoredSetting("HTML File - Message list"), "qv_messages.htm");
  EXPECT_EQ(StoredSetting("Agent Run Time Interval"), "30");
  // The file holds the path without a trailing separator, while the store adds one on reading. The
  // key is also spelled with a capital D here, so the lookup must ignore case.
  EXPECT_EQ(std::string(setup_->String("Data Directory")), data) << "read back with a separator";
  for (const char* made : {"test_Data", "test_HTML Cache", "HTML Templates"}) {
    EXPECT_TRUE(fs::is_directory(folder_ + made)) << made;
  }

  EXPECT_EQ(ForumValue(data, "DESCRIPTION"), "Discussion of general topics");
  EXPECT_EQ(ForumValue(data, "HTML Filename Prefix"), "qv_msg");
  TForum* forum = _OpenForum("Message forum", data.c_str());
  ASSERT_NE(forum, nullptr);
  EXPECT_EQ(forum->Number("Max Message Count"), 20);
  _CloseForum(forum);
  TLinkList* list = _OpenLinkList("Resource list", data.c_str());
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->String("DESCRIPTION"), "Links to other sites");
  EXPECT_STREQ(list->String("HTML Filename Prefix"), "site");
  _CloseLinkList(list);
  using Link = std::pair<std::string, std::string>;
  EXPECT_EQ(Links(data),
            (std::vector<Link>{{"First site", "https://example.org/"}, {"Second", ""}}));

  // Nothing to do a second time.
  const std::string before = qvtest::ReadFile(folder_ + "test_setup.ini");
  // The time stamp catches a forum that is rewritten with the same content, which comparing values
  // would miss.
  const auto forum_time = fs::last_write_time(data + "Message forum.ztd");
  ApplyFirstRunDefaults(*setup_, "test_");
  EXPECT_EQ(qvtest::ReadFile(folder_ + "test_setup.ini"), before);
  EXPECT_EQ(fs::last_write_time(data + "Message forum.ztd"), forum_time);
}

TEST_F(FirstRunTest, WithoutInitialSitesTheListIsEmpty) {
  ApplyFirstRunDefaults(*setup_, "");
  // Checked first because Links also returns nothing when the list does not exist.
  EXPECT_TRUE(fs::exists(folder_ + "Data/Resource list.ztf"));
  EXPECT_TRUE(Links(folder_ + "Data/").empty());
}

TEST_F(FirstRunTest, TemplatesBesideTheProgramMoveIntoTheSharedFolder) {
  // Each file contains its own name, so the content later tells which of the two "clash.htm" files
  // is which. "logo.GIF" checks that the extension is matched regardless of case.
  for (const char* name : {"index.htm", "logo.GIF", "photo.jpg", "notes.txt", "clash.htm"}) {
    qvtest::WriteFile(folder_ + name, name);
  }
  fs::create_directory(folder_ + "HTML Templates");
  qvtest::WriteFile(folder_ + "HTML Templates/clash.htm", "already there");
  ApplyFirstRunDefaults(*setup_, "p_");

  const std::string templates = folder_ + "HTML Templates/";
  for (const char* moved : {"index.htm", "logo.GIF", "photo.jpg"}) {
    // Present in the new place and gone from the old one: the file was moved, not copied.
    EXPECT_TRUE(fs::exists(templates + moved)) << moved;
    EXPECT_FALSE(fs::exists(folder_ + moved)) << moved;
  }
  EXPECT_TRUE(fs::exists(folder_ + "notes.txt"));
  EXPECT_EQ(qvtest::ReadFile(folder_ + "clash.htm"), "clash.htm") << "a clash stays where it is";
  EXPECT_EQ(qvtest::ReadFile(templates + "clash.htm"), "already there");
}

TEST_F(FirstRunTest, ForumBesideTheProgramIsCopiedNotCreated) {
  TForum* initial = _CreateForum("Message forum", folder_.c_str());
  ASSERT_NE(initial, nullptr);
  initial->String("DESCRIPTION", "Shipped forum");
  // Closed first, so that the defaults find a finished file that nobody holds open.
  _CloseForum(initial);
  ApplyFirstRunDefaults(*setup_, "test_");
  // A newly created forum would say "Discussion of general topics" instead.
  EXPECT_EQ(ForumValue(folder_ + "test_Data/", "DESCRIPTION"), "Shipped forum");
  // This setting comes with creating a forum, as the fresh profile shows, and is not written when
  // one is copied.
  EXPECT_EQ(StoredSetting("HTML File - Message list"), "<missing>");
}

TEST_F(FirstRunTest, ExistingContentAndSettingsAreLeftAlone) {
  const std::string data = folder_ + "mine/";
  fs::create_directory(data);
  // Set before the defaults run, so they must work in "mine" and, as the last check shows, make no
  // "test_Data".
  setup_->String("Data directory", (folder_ + "mine").c_str());
  TForum* forum = _CreateForum("Message forum", data.c_str());
  ASSERT_NE(forum, nullptr);
  forum->String("DESCRIPTION", "Mine");
  _CloseForum(forum);
  TLinkList* list = _CreateLinkList("Resource list", data.c_str());
  ASSERT_NE(list, nullptr);
  _CloseLinkList(list);
  qvtest::WriteFile(folder_ + "initial sites.inf", "[Sites]\nA=https://example.org/\n");

  ApplyFirstRunDefaults(*setup_, "test_");
  EXPECT_EQ(ForumValue(data, "DESCRIPTION"), "Mine");
  // The existing list is empty and stays so, although a sites file with one entry lies ready:
  // sites are imported only into a new list.
  EXPECT_TRUE(Links(data).empty());
  EXPECT_EQ(StoredSetting("HTML File - Message list"), "<missing>");
  EXPECT_FALSE(fs::exists(folder_ + "test_Data"));
}

TEST_F(FirstRunTest, RunIntervalDefaultsOnlyWhenZeroOrMissing) {
  // Stored value and expected result; a null pointer stands for no setup file at all. So 45 is
  // kept, while 0 and a missing value both become 30.
  const std::pair<const char*, const char*> cases[] = {{"45", "45"}, {"0", "30"}, {nullptr, "30"}};
  for (const auto& [stored, expected] : cases) {
    // The store from SetUp or the previous round is closed before its file is deleted, so each
    // case starts from exactly the file written below.
    _CloseSetup(setup_);
    fs::remove(folder_ + "test_setup.ini");
    if (stored != nullptr) {
      qvtest::WriteFile(folder_ + "test_setup.ini",
                        std::string("[Quorvane]\nAgent Run Time Interval=") + stored + "\n");
    }
    setup_ = _OpenSetup("test_setup.ini");
    ApplyFirstRunDefaults(*setup_, "test_");
    EXPECT_EQ(StoredSetting("Agent Run Time Interval"), expected) << (stored ? stored : "missing");
  }
}

}  // namespace
