/*
 * Checks where the program folder comes from: an environment variable when it holds text,
 * otherwise the folder of the running executable. Each test sets or removes the variable itself
 * and compares ProgramFolder with the copy that GetProgramDirectory writes into a 260-byte buffer.
 */
#include <brontel/setup.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/program_folder.h"

namespace {

// Restores the override variable as it was when the test began.
class ProgramFolderOverride : public ::testing::Test {
 protected:
  // The value is copied because a later setenv may invalidate the pointer from getenv. The flag
  // keeps an unset variable apart from one set to empty text, which saved_ alone could not.
  void SetUp() override {
    const char* value = getenv(platform::kProgramFolderVariable);
    had_value_ = value != nullptr;
    if (had_value_) saved_ = value;
  }
  void TearDown() override {
    if (had_value_) setenv(platform::kProgramFolderVariable, saved_.c_str(), 1);
    else unsetenv(platform::kProgramFolderVariable);
  }

 private:
  bool had_value_ = false;
  std::string saved_;
};

TEST_F(ProgramFolderOverride, WithoutOverrideIsTheExecutablesFolder) {
  unsetenv(platform::kProgramFolderVariable);
  const std::string folder = platform::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Both sides are made canonical so that symbolic links and the trailing slash do not count as
  // differences.
  EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(QV_BINARY_DIR "/bin"));
  char directory[260];
  GetProgramDirectory(directory);
  EXPECT_EQ(directory, folder);
}

TEST_F(ProgramFolderOverride, OverrideGainsATrailingSlash) {
  struct Case { const char* value; const char* folder; } cases[] = {
      {"/tmp/qv", "/tmp/qv/"},
      {"/tmp/qv/", "/tmp/qv/"},
      {"relative", "relative/"},
  };
  for (const Case& c : cases) {
    setenv(platform::kProgramFolderVariable, c.value, 1);
    EXPECT_EQ(platform::ProgramFolder(), c.folder);
    char directory[260];
    GetProgramDirectory(directory);
    EXPECT_STREQ(directory, c.folder);
  }
}

TEST_F(ProgramFolderOverride, EmptyOverrideIsIgnored) {
  setenv(platform::kProgramFolderVariable, "", 1);
  EXPECT_EQ(std::filesystem::canonical(platform::ProgramFolder()), std::filesystem::canonical(QV_BINARY_DIR "/bin"));
}

TEST_F(ProgramFolderOverride, FolderTooLongForTheBufferGivesEmptyText) {
  const std::string fits(258, 'a');  // 258 + "/" + NUL = 260 bytes
  setenv(platform::kProgramFolderVariable, fits.c_str(), 1);
  char directory[260];
  GetProgramDirectory(directory);
  EXPECT_EQ(std::string(directory), fits + "/");
  const std::string too_long(259, 'a');
  setenv(platform::kProgramFolderVariable, too_long.c_str(), 1);
  // The buffer still holds the folder from the first call, so an empty result shows that it was
  // overwritten. Here 259 + "/" + NUL would need 261 bytes.
  GetProgramDirectory(directory);
  EXPECT_STREQ(directory, "");
}

}  // namespace
