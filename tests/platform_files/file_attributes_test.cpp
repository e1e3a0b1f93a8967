/*
 * Checks the attribute bits reported for files and folders, which combine a word stored as decimal
 * text in an extended attribute with what the file system knows: whether the entry is a folder and
 * whether it may be written. The word is written and read from outside with setfattr and getfattr,
 * so both directions are tested against the stored form and not just against each other. The tests
 * need those two tools and a temporary folder whose file system takes user attributes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/file_attributes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform;

std::string StoredWordSeenByGetfattr(const std::string& path) {
  int code = 0;
  const std::string value = qvtest::RunCommand(
      std::string("getfattr --only-values -n ") + kAttributeXattrName + " '" + path + "' 2>/dev/null", &code);
  return code == 0 ? value : "<none>";
}

TEST(FileAttributes, ReadTable) {
  // Without a stored word a file reads as archive, while a stored zero reads as normal. 65792 is
  // 65536 + 256, and 256 alone survives as temporary. Mode 0444 adds read-only to a file, but 0555
  // adds nothing to a folder.
  struct Case {
    const char* name;
    bool directory;
    const char* stored;  // set with setfattr; null: none
    mode_t mode;
    uint32_t expected;
  } cases[] = {
      {"plain file", false, nullptr, 0644, kAttributeArchive},
      {"folder", true, nullptr, 0755, kAttributeDirectory},
      {"generated file", false, "256", 0644, kAttributeTemporary},
      {"stored zero", false, "0", 0644, kAttributeNormal},
      {"read-only file", false, nullptr, 0444, kAttributeArchive | kAttributeReadOnly},
      {"read-only generated", false, "256", 0444, kAttributeTemporary | kAttributeReadOnly},
      {"hidden folder", true, "2", 0755, kAttributeDirectory | kAttributeHidden},
      {"read-only folder stays a plain folder", true, nullptr, 0555, kAttributeDirectory},
      {"garbage word reads as none", false, "temporary", 0644, kAttributeArchive},
      {"unknown bits are dropped", false, "65792", 0644, kAttributeTemporary},  // 0x10100
  };
  for (const Case& c : cases) {
    qvtest::TempDir dir;
    const std::string path = dir.File("entry");
    if (c.directory) {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    } else {
      qvtest::WriteFile(path, "x");
    }
    if (c.stored != nullptr) {
      ASSERT_EQ(qvtest::RunCommand(std::string("setfattr -n ") + kAttributeXattrName + " -v " + c.stored + " '" +
                                   path + "'; echo $?"),
                "0\n");
    }
    // The mode is set last, because an ordinary user can't store a user attribute on a file
    // without write permission.
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(GetFileAttributes(path.c_str()), c.expected) << c.name;
    // Found ignoring case like every existing name.
    EXPECT_EQ(GetFileAttributes(dir.File("ENTRY").c_str()), c.expected) << c.name;
  }
}

TEST(FileAttributes, MissingNameIsInvalid) {
  qvtest::TempDir dir;
  EXPECT_EQ(GetFileAttributes(dir.File("missing").c_str()), kInvalidFileAttributes);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(SetFileAttributes(dir.File("missing").c_str(), kAttributeTemporary));
}

TEST(FileAttributes, SetTable) {
  // The stored word is the sum of the bits in decimal: archive 32 and hidden 2 give "34". Normal
  // and directory are not stored, so normal alone gives "0", the same as no bits at all, and both
  // read back as normal.
  struct Case {
    uint32_t set;
    const char* stored;  // what getfattr shows
    uint32_t read_back;
  } cases[] = {
      {kAttributeTemporary, "256", kAttributeTemporary},
      {kAttributeNormal, "0", kAttributeNormal},
      {0, "0", kAttributeNormal},
      {kAttributeArchive | kAttributeHidden, "34", kAttributeArchive | kAttributeHidden},
      {kAttributeTemporary | kAttributeNormal | kAttributeDirectory, "256", kAttributeTemporary},
  };
  for (const Case& c : cases) {
    qvtest::TempDir dir;
    const std::string path = dir.File("page.htm");
    qvtest::WriteFile(path, "x");
    ASSERT_TRUE(SetFileAttributes(path.c_str(), c.set));
    EXPECT_EQ(StoredWordSeenByGetfattr(path), c.stored) << c.set;
    EXPECT_EQ(GetFileAttributes(path.c_str()), c.read_back) << c.set;
  }
}

TEST(FileAttributes, AFileCopiedInWithCpReadsAsArchiveNotTemporary) {
  qvtest::TempDir dir;
  const std::string generated = dir.File("generated.htm");
  qvtest::WriteFile(generated, "page");
  ASSERT_TRUE(SetFileAttributes(generated.c_str(), kAttributeTemporary));
  ASSERT_EQ(GetFileAttributes(generated.c_str()), kAttributeTemporary);
  // The owner copies a file into the site folder, even from a generated one.
  int code = -1;
  // Plain cp does not carry extended attributes over, and that is what tells the owner's copy from
  // a generated page.
  qvtest::RunCommand("cp '" + generated + "' '" + dir.File("mine.htm") + "'", &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(StoredWordSeenByGetfattr(dir.File("mine.htm")), "<none>");
  EXPECT_EQ(GetFileAttributes(dir.File("mine.htm").c_str()), kAttributeArchive);
}

TEST(FileAttributes, SettingFailsAndSaysSoWhereUserAttributesCannotBeStored) {
  // procfs holds no user extended attributes.
  const uint32_t before = GetFileAttributes("/proc/self/comm");
  // Without this check the later comparison with before would also pass if both reads failed.
  ASSERT_NE(before, kInvalidFileAttributes);
  EXPECT_FALSE(SetFileAttributes("/proc/self/comm", kAttributeTemporary));
  EXPECT_EQ(errno, ENOTSUP);
  EXPECT_EQ(GetFileAttributes("/proc/self/comm"), before);
  EXPECT_EQ(before & kAttributeTemporary, 0u);
}

}  // namespace
