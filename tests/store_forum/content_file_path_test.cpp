/*
 * Checks which names may become files in a content folder, and how folder, name and extension are
 * joined into a path. One table drives both the name test and the path builder, so the two have to
 * agree on every name in it. A separate test covers null arguments and the length limit.
 */
#include "engine/store/content/content_file_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name and the verdict expected from both functions.
struct NameCase {
  const char* name;
  bool safe;
};

class ContentNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ContentNameTest, RefusesNamesThatLeaveTheFolder) {
  EXPECT_EQ(IsSafeContentName(GetParam().name), GetParam().safe) << GetParam().name;
  // Deliberately left uninitialised: the empty string expected after a refusal must come from the
  // call itself.
  char path[kContentPathSize];
  EXPECT_EQ(MakeContentFilePath(path, "/data/", GetParam().name, ".ztg"), GetParam().safe);
  if (GetParam().safe) {
    EXPECT_EQ(std::string(path), std::string("/data/") + GetParam().name + ".ztg");
  } else {
    EXPECT_STREQ(path, "");
  }
}

// Dots are refused only as the whole name "." or "..", so "a..b" and "..." pass. Separators, a
// colon and control bytes are refused anywhere, while bytes above 0x7F pass.
INSTANTIATE_TEST_SUITE_P(Names, ContentNameTest,
                         ::testing::Values(NameCase{"Message forum", true}, NameCase{"a.b", true},
                                           NameCase{"Umfrage \xE4\xF6\xFC", true}, NameCase{".hidden", true},
                                           NameCase{"", false}, NameCase{"../setup", false}, NameCase{"..", false},
                                           NameCase{"sub/name", false}, NameCase{"sub\\name", false},
                                           NameCase{"C:name", false}, NameCase{"line\nbreak", false},
                                           NameCase{"tab\there", false}, NameCase{"del\x7F", false},
                                           NameCase{".", false}, NameCase{"a..b", true},
                                           NameCase{"Wait... what", true}, NameCase{"...", true},
                                           NameCase{"..\\setup", false}));

TEST(ContentFilePathTest, NullNameAndOverlongPathsAreRefused) {
  char path[kContentPathSize];
  EXPECT_FALSE(IsSafeContentName(nullptr));
  EXPECT_FALSE(MakeContentFilePath(path, "/data/", nullptr, ".ztd"));
  // 1 + 250 + 1 = 252, so three name characters and a four-character extension reach 259, the
  // longest path accepted.
  const std::string folder = "/" + std::string(250, 'f') + "/";           // 252 characters
  EXPECT_TRUE(MakeContentFilePath(path, folder.c_str(), "abc", ".ztd"));  // 259
  EXPECT_EQ(std::string(path).size(), 259u);
  EXPECT_FALSE(MakeContentFilePath(path, folder.c_str(), "abcd", ".ztd"));  // 260
  // A null folder adds no prefix, whereas a null name is refused.
  EXPECT_TRUE(MakeContentFilePath(path, nullptr, "abc", ".ztd"));
  EXPECT_STREQ(path, "abc.ztd");
}

}  // namespace
