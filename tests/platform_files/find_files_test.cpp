/*
 * Checks folder searches with wildcards: the matching of names to patterns, the rule for short 8.3
 * names, and the FileSearch object that walks through a folder. First opens a search and delivers
 * the first entry, Next delivers the following ones until it returns false, and both fill the
 * FindData the caller passes. The fixture's folder holds names that differ only in case, so it
 * needs a file system that keeps them apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/find_files.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::FindData;
using platform::FileSearch;

// An empty result stands for no match as well as for a missing folder, since First returns false
// for both.
std::vector<std::string> Names(const std::string& pattern) {
  std::vector<std::string> names;
  FileSearch search;
  FindData data;
  for (bool found = search.First(pattern.c_str(), &data); found; found = search.Next(&data)) {
    names.emplace_back(data.file_name);
  }
  return names;
}

TEST(MatchesPattern, Table) {
  // "*.*" matches names without a dot too, and "abc.*" matches "abc" but not "abcd". The last row
  // folds case beyond ASCII: 0xC9 and 0xE9 are the capital and small form of one Latin-1 letter.
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"index.htm", "*.*", true},   {"README", "*.*", true},      {".", "*.*", true},
      {"index.htm", "*", true},     {"Index.HTM", "*.htm", true}, {"index.html", "*.htm", false},
      {"forum.ztd", "*.ztd", true}, {"forum.ztd.bak", "*.ztd", false},
      {"a.b.ztd", "*.ztd", true},   {"abc", "a?c", true},         {"ac", "a?c", false},
      {"abc", "abc.*", true},       {"abc.txt", "abc.*", true},   {"abcd", "abc.*", false},
      {"x", "", false},             {"", "", true},               {"aXbXc", "a*b*c", true},
      {"aXbX", "a*b*c", false},     {"\xC9t\xE9.txt", "\xE9T\xC9.TXT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

TEST(IsValidShortName, Table) {
  // A name has up to eight characters and, after a single dot, up to three more: 12345678.123 just
  // fits, 123456789.txt does not. An empty part on either side of the dot fails, except in "." and
  // "..". Small letters are accepted.
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"INDEX.HTM", true},     {"index.htm", true},      {"A", true},
      {"12345678.123", true},  {"123456789.txt", false}, {"page.html", false},
      {"a.b.c", false},        {"my page.htm", false},   {".htaccess", false},
      {"name.", false},        {"a+b.txt", false},       {"~$&{}.@_-", true},
      {".", true},             {"..", true},             {"caf\xE9.txt", true},
      {"a[1].txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsValidShortName(c.name), c.valid) << c.name;
}

class FolderSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sizes 5, 1, 2, 0 and 4 all differ, so a mix-up of two files shows in the size column
    // below.
    qvtest::WriteFile(dir_.File("beta.htm"), "12345");
    qvtest::WriteFile(dir_.File("Alpha.htm"), "1");
    qvtest::WriteFile(dir_.File("ALPHA.HTM"), "22");
    qvtest::WriteFile(dir_.File("README"), "");
    qvtest::WriteFile(dir_.File("A Long File Name.html"), "long");
    ASSERT_EQ(mkdir(dir_.File("images").c_str(), 0755), 0);
  }
  qvtest::TempDir dir_;
};

TEST_F(FolderSearch, ListsEveryNameInAStableOrderDotEntriesFirst) {
  // After the dot entries, names are ordered ignoring case, which puts images before README. Names
  // equal but for case follow byte order, so ALPHA.HTM precedes Alpha.htm.
  const std::vector<std::string> expected = {".",         "..",        "A Long File Name.html", "ALPHA.HTM",
                                             "Alpha.htm", "beta.htm",  "images",                "README"};
  EXPECT_EQ(Names(dir_.File("*.*")), expected);
  EXPECT_EQ(Names(dir_.File("*")), expected);
  EXPECT_EQ(Names(dir_.File("*.HTM")), (std::vector<std::string>{"ALPHA.HTM", "Alpha.htm", "beta.htm"}));
  EXPECT_EQ(Names(dir_.File("readme")), std::vector<std::string>{"README"});
}

TEST_F(FolderSearch, FillsAttributesSizeTimesAndShortNames) {
  ASSERT_TRUE(platform::SetFileAttributes(dir_.File("beta.htm").c_str(), platform::kAttributeTemporary));
  struct Expected {
    uint32_t attributes;
    uint32_t size;
    bool has_short_name;
  };
  // The rows stand in the order of the search, because entries are compared by position.
  const std::vector<std::pair<std::string, Expected>> table = {
      {".", {platform::kAttributeDirectory, 0, false}},
      {"..", {platform::kAttributeDirectory, 0, false}},
      {"A Long File Name.html", {platform::kAttributeArchive, 4, true}},
      {"ALPHA.HTM", {platform::kAttributeArchive, 2, false}},
      {"Alpha.htm", {platform::kAttributeArchive, 1, false}},
      {"beta.htm", {platform::kAttributeTemporary, 5, false}},
      {"images", {platform::kAttributeDirectory, 0, false}},
      {"README", {platform::kAttributeArchive, 0, false}},
  };
  FileSearch search;
  FindData data;
  std::size_t i = 0;
  for (bool found = search.First(dir_.File("*.*").c_str(), &data); found; found = search.Next(&data), ++i) {
    // Stops the test before table[i] could read past the end if the search delivers too many
    // entries.
    ASSERT_LT(i, table.size());
    const auto& [name, want] = table[i];
    EXPECT_EQ(data.file_name, name);
    EXPECT_EQ(data.attributes, want.attributes) << name;
    EXPECT_EQ(data.size_low, want.size) << name;
    EXPECT_EQ(data.size_high, 0u) << name;
    // A short name is filled in only where the long one is not already a valid short name, here
    // for A Long File Name.html.
    EXPECT_EQ(data.alternate_name[0] != '\0', want.has_short_name) << name;
    EXPECT_GT(data.last_write_time, platform::kUnixEpochAsFileTime) << name;
    // Allows the creation time to be up to one second, 10000000 ticks, later than the last write.
    EXPECT_GE(data.last_write_time, data.creation_time - 10000000) << name;
  }
  // Catches a search that ended too early, which the loop itself would accept.
  EXPECT_EQ(i, table.size());
  search.Close();
  EXPECT_FALSE(search.Next(&data));
}

TEST_F(FolderSearch, ShortNamesAreEightThreeFormsInCapitals) {
  FileSearch search;
  FindData data;
  ASSERT_TRUE(search.First(dir_.File("a long*").c_str(), &data));
  // Spaces are dropped and the first six letters kept, then comes ~1 and the extension cut to
  // three: A Long File Name.html gives ALONGF~1.HTM.
  EXPECT_STREQ(data.alternate_name, "ALONGF~1.HTM");
  EXPECT_TRUE(platform::IsValidShortName(data.alternate_name));
}

TEST_F(FolderSearch, TheFolderOfThePatternIsFoundIgnoringCase) {
  qvtest::WriteFile(dir_.File("images/Logo.gif"), "gif");
  EXPECT_EQ(Names(dir_.File("IMAGES/*.GIF")), std::vector<std::string>{"Logo.gif"});
}

TEST_F(FolderSearch, NothingMatchingOrNoFolderEndsTheSearchAtOnce) {
  FileSearch search;
  FindData data;
  EXPECT_FALSE(search.First(dir_.File("*.ztd").c_str(), &data));
  EXPECT_EQ(errno, ENOENT);
  // A failed First leaves nothing to close.
  EXPECT_FALSE(search.IsOpen());
  EXPECT_FALSE(search.First(dir_.File("missing/*.*").c_str(), &data));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FolderSearch, AnEntryRemovedAfterTheSearchStartedIsSkipped) {
  FileSearch search;
  FindData data;
  ASSERT_TRUE(search.First(dir_.File("*.htm").c_str(), &data));
  EXPECT_STREQ(data.file_name, "ALPHA.HTM");
  // Alpha.htm would be the next result. It disappears while the search is open, and Next must go
  // on to beta.htm instead of failing or reporting it.
  ASSERT_EQ(unlink(dir_.File("Alpha.htm").c_str()), 0);
  ASSERT_TRUE(search.Next(&data));
  EXPECT_STREQ(data.file_name, "beta.htm");
  EXPECT_FALSE(search.Next(&data));
}

}  // namespace
