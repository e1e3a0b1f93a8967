/*
 * Checks how a name is matched to what is on disk when only its case differs, first through
 * ResolveExistingName itself and then through File::Open and ReplaceFile, which match the same way
 * unless kFlagPosixSemantics is passed. The tests build their files in a temporary folder and
 * expect the spelling stored there to come back. They need a file system that keeps names
 * differing in case apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/case_fallback.h"
#include "platform/file_handle.h"
#include "platform/file_operations.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ResolveExistingName, FindsEachComponentIgnoringCase) {
  qvtest::TempDir dir;
  const std::string top = dir.path();
  ASSERT_EQ(mkdir((top + "/Site").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((top + "/Site/images").c_str(), 0755), 0);
  qvtest::WriteFile(top + "/Site/images/Logo.GIF", "gif");
  qvtest::WriteFile(top + "/Site/both", "lower");
  qvtest::WriteFile(top + "/Site/BOTH", "upper");
  qvtest::WriteFile(top + "/Site/Two", "T");
  qvtest::WriteFile(top + "/Site/tWO", "t");

  // Components are resolved from left to right, and from the first one not found the rest stays as
  // given: /site/missing/x.htm becomes /Site/missing/x.htm. Among several matches the lowest bytes
  // win, so Both gives BOTH ('B' is 0x42, 'b' is 0x62) and TWO gives Two rather than tWO.
  struct Case {
    std::string given, expected;
  } cases[] = {
      {top + "/Site/images/Logo.GIF", top + "/Site/images/Logo.GIF"},  // exact
      {top + "/site/IMAGES/logo.gif", top + "/Site/images/Logo.GIF"},
      {top + "/SITE/new.htm", top + "/Site/new.htm"},  // new name in an existing folder
      {top + "/site/missing/x.htm", top + "/Site/missing/x.htm"},
      {top + "/nothing/at/all", top + "/nothing/at/all"},
      {top + "/Site/both", top + "/Site/both"},  // an exact match wins
      {top + "/Site/Both", top + "/Site/BOTH"},  // otherwise the first in byte order
      {top + "/Site/TWO", top + "/Site/Two"},
      {top + "/site/./images/../images/LOGO.gif", top + "/Site/./images/../images/Logo.GIF"},
      {top + "/site/", top + "/Site/"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ResolveExistingName(c.given), c.expected) << c.given;
}

TEST(ResolveExistingName, WorksOnRelativeNamesInTheCurrentFolder) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("Index.HTM"), "x");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  EXPECT_EQ(platform::ResolveExistingName("index.htm"), "Index.HTM");
  EXPECT_EQ(platform::ResolveExistingName("other.htm"), "other.htm");
  // The current folder belongs to the whole process, so it is put back before other tests run.
  ASSERT_EQ(chdir(previous), 0);
}

TEST(ResolveExistingName, OpeningAnExistingNameInAnotherCaseOpensThatFile) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("Page.htm"), "content");
  platform::File file;
  ASSERT_TRUE(file.Open(dir.File("PAGE.HTM").c_str(), platform::kAccessRead, platform::Disposition::kOpenExisting,
                        platform::kShareRead, 0));
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 7);
  file.Close();
  // Creating anew replaces the existing file instead of adding a second one.
  ASSERT_TRUE(file.Open(dir.File("page.HTM").c_str(), platform::kAccessWrite, platform::Disposition::kCreateAlways,
                        0, 0));
  file.Close();
  // One name in its old spelling shows that kCreateAlways emptied Page.htm and did not add
  // page.HTM beside it.
  EXPECT_EQ(qvtest::RunCommand("LC_ALL=C ls '" + dir.path() + "'"), "Page.htm\n");
  EXPECT_EQ(qvtest::ReadFile(dir.File("Page.htm")), "");
}

TEST(ResolveExistingName, PosixSemanticsTakeTheNameAsGiven) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("Page.htm"), "content");
  platform::File file;
  // kCreateNew refuses an existing name, so success here means that Page.htm did not count as a
  // match.
  ASSERT_TRUE(file.Open(dir.File("page.htm").c_str(), platform::kAccessWrite, platform::Disposition::kCreateNew, 0,
                        platform::kFlagPosixSemantics));
  file.Close();
  qvtest::WriteFile(dir.File("new.htm"), "new");
  ASSERT_TRUE(platform::ReplaceFile(dir.File("new.htm").c_str(), dir.File("PAGE.htm").c_str(),
                                    platform::kFlagPosixSemantics));
  // ReplaceFile got the flag too and made PAGE.htm a third entry, leaving the other two alone.
  EXPECT_EQ(qvtest::RunCommand("LC_ALL=C ls '" + dir.path() + "'"), "PAGE.htm\nPage.htm\npage.htm\n");
  EXPECT_EQ(qvtest::ReadFile(dir.File("Page.htm")), "content");
}

}  // namespace
