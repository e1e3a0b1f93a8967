/*
 * Checks deleting, moving, replacing and copying files, creating folders and changing the current
 * folder, where existing names are found ignoring case. After most operations the whole folder is
 * listed, which shows the spelling that was kept and reveals temporary files left behind.
 * Contents, modes and times are then read with system tools or direct reads, independently of the
 * functions under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_attributes.h"
#include "platform/file_operations.h"
#include "tests/support/temp_dir.h"

namespace {

// -A includes names starting with a dot but leaves out "." and "..". LC_ALL=C sorts by bytes,
// capitals before small letters, so the expected listings don't depend on the user's locale.
std::string List(const qvtest::TempDir& dir) { return qvtest::RunCommand("LC_ALL=C ls -A '" + dir.path() + "'"); }

TEST(DeleteFile, RemovesFilesFoundIgnoringCaseButNotFolders) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("Old.htm"), "x");
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  EXPECT_TRUE(platform::DeleteFile(dir.File("OLD.HTM").c_str()));
  // A folder is refused even when it is empty, as this one is.
  EXPECT_FALSE(platform::DeleteFile(dir.File("folder").c_str()));
  EXPECT_FALSE(platform::DeleteFile(dir.File("missing").c_str()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(List(dir), "folder\n");
}

TEST(MoveFile, NeverReplacesAnExistingTarget) {
  // A target that matches in any case blocks the move, unless the match is the source itself:
  // a.txt to A.txt is a rename, a.txt to C.TXT is refused because of c.txt.
  struct Case {
    const char* from;
    const char* to;
    bool moves;
    const char* listing_after;
  } cases[] = {
      {"a.txt", "b.txt", true, "b.txt\nc.txt\n"},
      {"A.TXT", "new.txt", true, "c.txt\nnew.txt\n"},  // source found ignoring case
      {"a.txt", "c.txt", false, "a.txt\nc.txt\n"},     // target exists
      {"a.txt", "C.TXT", false, "a.txt\nc.txt\n"},     // target exists in another case
      {"a.txt", "A.txt", true, "A.txt\nc.txt\n"},      // a change of case of itself
      {"missing", "d.txt", false, "a.txt\nc.txt\n"},
  };
  for (const Case& c : cases) {
    qvtest::TempDir dir;
    qvtest::WriteFile(dir.File("a.txt"), "a");
    qvtest::WriteFile(dir.File("c.txt"), "c");
    // POSIX rename would replace an existing target silently, so the refusal has to come from
    // MoveFile.
    EXPECT_EQ(platform::MoveFile(dir.File(c.from).c_str(), dir.File(c.to).c_str()), c.moves) << c.from << c.to;
    EXPECT_EQ(List(dir), c.listing_after) << c.from << " -> " << c.to;
    if (!c.moves) {
      EXPECT_EQ(qvtest::ReadFile(dir.File("c.txt")), "c");
    }
  }
}

TEST(MoveFile, MovesFolders) {
  qvtest::TempDir dir;
  ASSERT_EQ(mkdir(dir.File("one").c_str(), 0755), 0);
  qvtest::WriteFile(dir.File("one/x"), "x");
  // The folder moves with its content, and ONE finds the folder named one.
  EXPECT_TRUE(platform::MoveFile(dir.File("ONE").c_str(), dir.File("two").c_str()));
  EXPECT_EQ(qvtest::ReadFile(dir.File("two/x")), "x");
}

TEST(ReplaceFile, TheNewFileTakesTheNameModeAndAttributesOfTheOldOne) {
  qvtest::TempDir dir;
  const std::string old_page = dir.File("Page.htm");
  qvtest::WriteFile(old_page, "old page");
  // Mode and attribute word are set on the old page only, so finding them on the new one
  // afterwards proves that they were carried over.
  ASSERT_EQ(chmod(old_page.c_str(), 0640), 0);
  ASSERT_TRUE(platform::SetFileAttributes(old_page.c_str(), platform::kAttributeTemporary));
  qvtest::WriteFile(dir.File(".new"), "new");
  // The caller's PAGE.HTM finds Page.htm, and that stored spelling is the one that stays.
  EXPECT_TRUE(platform::ReplaceFile(dir.File(".new").c_str(), dir.File("PAGE.HTM").c_str()));
  EXPECT_EQ(qvtest::ReadFile(old_page), "new");
  EXPECT_EQ(qvtest::RunCommand("stat -c %a '" + old_page + "'"), "640\n");
  EXPECT_EQ(platform::GetFileAttributes(old_page.c_str()), platform::kAttributeTemporary);
  EXPECT_EQ(List(dir), "Page.htm\n");
  // Without a file to replace it is a rename; without a new file it fails.
  qvtest::WriteFile(dir.File(".other"), "other");
  EXPECT_TRUE(platform::ReplaceFile(dir.File(".other").c_str(), dir.File("fresh.htm").c_str()));
  // The missing new file must be noticed before the old page is touched; the checks below find it
  // unchanged.
  EXPECT_FALSE(platform::ReplaceFile(dir.File("missing").c_str(), old_page.c_str()));
  EXPECT_EQ(qvtest::ReadFile(old_page), "new");
  EXPECT_EQ(List(dir), "Page.htm\nfresh.htm\n");
}

TEST(CopyFile, CopiesBytesModeAndAttributesAndKeepsTheModifyTimeWhenAsked) {
  struct Case {
    uint32_t options;
    bool keeps_time;
  } cases[] = {{0, false}, {platform::kCopyKeepModifyTime, true}};
  for (const Case& c : cases) {
    qvtest::TempDir dir;
    const std::string source = dir.File("Source.gif");
    qvtest::WriteFile(source, std::string(200000, 'g'));
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);
    ASSERT_TRUE(platform::SetFileAttributes(source.c_str(), platform::kAttributeTemporary));
    // The time is set after the file is written, since writing would move it to the present. It
    // lies well in the past, so a kept time can't be mistaken for that of a new copy.
    ASSERT_EQ(std::system(("touch -m -d '2020-01-02 03:04:05 UTC' '" + source + "'").c_str()), 0);
    ASSERT_TRUE(platform::CopyFile(dir.File("source.GIF").c_str(), dir.File("copy.gif").c_str(), c.options));
    EXPECT_EQ(qvtest::ReadFile(dir.File("copy.gif")), std::string(200000, 'g'));
    EXPECT_EQ(qvtest::RunCommand("stat -c %a '" + dir.File("copy.gif") + "'"), "640\n");
    EXPECT_EQ(platform::GetFileAttributes(dir.File("copy.gif").c_str()), platform::kAttributeTemporary);
    const std::string time = qvtest::RunCommand("stat -c %Y '" + dir.File("copy.gif") + "'");
    // 1577934245 is 2020-01-02 03:04:05 UTC in Unix seconds. The comparison works both ways:
    // without the option the copy must not have that time.
    EXPECT_EQ(time == "1577934245\n", c.keeps_time) << time;
    EXPECT_EQ(List(dir), "Source.gif\ncopy.gif\n");  // no temporary file left behind
  }
}

TEST(CopyFile, ReplacesOrRefusesAnExistingTarget) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("new"), "new");
  qvtest::WriteFile(dir.File("Target"), "old");
  // TARGET clashes with Target, so the case-insensitive match counts for kCopyFailIfExists as
  // well.
  EXPECT_FALSE(platform::CopyFile(dir.File("new").c_str(), dir.File("TARGET").c_str(), platform::kCopyFailIfExists));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(qvtest::ReadFile(dir.File("Target")), "old");
  // The target found ignoring case is the one replaced.
  EXPECT_TRUE(platform::CopyFile(dir.File("new").c_str(), dir.File("TARGET").c_str(), 0));
  EXPECT_EQ(qvtest::ReadFile(dir.File("Target")), "new");
  // With a free name the same option lets the copy through.
  EXPECT_TRUE(platform::CopyFile(dir.File("new").c_str(), dir.File("fresh").c_str(), platform::kCopyFailIfExists));
  EXPECT_EQ(qvtest::ReadFile(dir.File("fresh")), "new");
  EXPECT_EQ(List(dir), "Target\nfresh\nnew\n");
}

TEST(CopyFile, AFailedCopyLeavesNothingBehind) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("target"), "old");
  // The old content must survive a missing source, so the target may not be emptied before the
  // source is known to open.
  EXPECT_FALSE(platform::CopyFile(dir.File("missing").c_str(), dir.File("target").c_str(), 0));
  EXPECT_FALSE(platform::CopyFile(dir.File("target").c_str(), dir.File("no/such/folder/x").c_str(), 0));
  EXPECT_EQ(List(dir), "target\n");
  EXPECT_EQ(qvtest::ReadFile(dir.File("target")), "old");
}

TEST(CreateDirectory, RefusesANameThatExistsInAnyCase) {
  qvtest::TempDir dir;
  EXPECT_TRUE(platform::CreateDirectory(dir.File("Images").c_str()));
  EXPECT_FALSE(platform::CreateDirectory(dir.File("images").c_str()));
  EXPECT_EQ(errno, EEXIST);
  // The folder part is resolved first: IMAGES finds Images, and Small is created inside it.
  EXPECT_TRUE(platform::CreateDirectory(dir.File("IMAGES/Small").c_str()));  // inside the existing folder
  EXPECT_EQ(List(dir), "Images\n");
  struct stat st {};
  EXPECT_EQ(stat(dir.File("Images/Small").c_str(), &st), 0);
}

TEST(SetCurrentDirectory, ChangesTheProcessFolder) {
  qvtest::TempDir dir;
  ASSERT_EQ(mkdir(dir.File("Site").c_str(), 0755), 0);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_TRUE(platform::SetCurrentDirectory(dir.File("site").c_str()));
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  // getcwd returns the stored spelling, Site, although site was asked for. It also returns a path
  // without symbolic links, so the comparison needs a temporary folder reached without any.
  EXPECT_EQ(std::string(now), dir.File("Site"));
  EXPECT_TRUE(platform::SetCurrentDirectory(".."));
  EXPECT_FALSE(platform::SetCurrentDirectory(dir.File("missing").c_str()));
  // Later tests share this process and its current folder.
  ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
