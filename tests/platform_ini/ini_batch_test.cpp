// Many changes in one rewrite: the same file as that many single writes,
// and nothing written when any of them is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "tests/platform_ini/configparser_dump.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::IniChange;

// A hand-edited start: a byte-order mark, CR CR LF lines, a repeated key and
// a repeated section, comments and blank lines.
const char kStart[] =
    "\xEF\xBB\xBF; remote files\r\n"
    "[/www/]\r\r\n"
    "index.htm=2051,17\r\r\n"
    "INDEX.HTM=1,1\r\n"
    "\r\n"
    "[~guest/site/]\n"
    "a.gif=3,4\n"
    "[/WWW/]\n"
    "later=5,6\n";

// The standard fixes the sequence mt19937 gives for a seed, so a failure can be repeated from the
// seed in the trace.
std::vector<IniChange> RandomChanges(unsigned seed, int count) {
  std::mt19937 random(seed);
  const char* sections[] = {"/www/", "/WWW/", "~guest/site/", "/new/"};
  std::vector<IniChange> changes;
  for (int i = 0; i < count; ++i) {
    IniChange change;
    change.section = sections[random() % 4];
    // Ignoring case there are three sections with 26 possible keys, 78 targets in all. The 120
    // changes made from this must therefore hit some key more than once, so their order matters.
    change.key = (random() % 2 ? "page" : "PAGE") + std::to_string(random() % 25) + ".htm";
    if (random() % 8 == 0) change.key = "index.htm";
    // One change in four, on average, keeps an empty value, which asks for the key to be deleted.
    if (random() % 4 != 0) change.value = std::to_string(random() % 100000) + "," + std::to_string(random());
    changes.push_back(change);
  }
  return changes;
}

TEST(IniBatch, GivesTheFileThatSingleWritesGive) {
  qvtest::TempDir dir;
  const std::string singles = dir.File("singles.fat");
  const std::string batch = dir.File("batch.fat");
  for (unsigned seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<IniChange> changes = RandomChanges(seed, 120);
    // Seed 1 starts from the hand-edited file, seed 2 from an empty one.
    for (const std::string& path : {singles, batch}) qvtest::WriteFile(path, seed % 2 ? kStart : "");
    for (const IniChange& c : changes) {
      // The single write takes a null pointer where the batch has an empty value; both delete the
      // key.
      ASSERT_TRUE(platform::WriteIniString(c.section.c_str(), c.key.c_str(), c.value ? c.value->c_str() : nullptr,
                                           singles.c_str()));
    }
    ASSERT_TRUE(platform::WriteIniStrings(changes, batch.c_str()));
    // Compared byte for byte, so line ends, comments and the order of keys must agree as well.
    EXPECT_EQ(qvtest::ReadFile(batch), qvtest::ReadFile(singles));
    // Read back through the layer, value by value.
    for (const IniChange& c : changes) {
      // The longest value, "99999,4294967295", has 16 characters, so nothing is cut off here.
      char single[64], batched[64];
      platform::ReadIniString(c.section.c_str(), c.key.c_str(), "<none>", single, sizeof single, singles.c_str());
      platform::ReadIniString(c.section.c_str(), c.key.c_str(), "<none>", batched, sizeof batched, batch.c_str());
      EXPECT_STREQ(batched, single) << c.section << " " << c.key;
    }
  }
  // What configparser makes of it: the first section and key of each name
  // count for us, the last for it, so compare a file without repeats.
  std::vector<IniChange> changes;
  // All 2000 keys are new and in one section, so they should be stored in the order given; the
  // dump follows file order and would show any change in it.
  for (int i = 0; i < 2000; ++i) changes.push_back({"/www/", "f" + std::to_string(i) + ".htm", std::to_string(i) + ",7"});
  const std::string fresh = dir.File("fresh.fat");
  ASSERT_TRUE(platform::WriteIniStrings(changes, fresh.c_str()));
  const std::string dump = initest::ConfigparserDump(dir, fresh);
  std::string expected;
  for (const IniChange& c : changes) expected += c.section + "|" + c.key + "|" + *c.value + "\n";
  EXPECT_EQ(dump, expected);
}

TEST(IniBatch, ARefusedChangeWritesNothing) {
  qvtest::TempDir dir;
  const std::string path = dir.File("table.fat");
  qvtest::WriteFile(path, kStart);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  // These changes could not be read back as written. The value with a line break, for example,
  // would end its line early and leave "[x]" to be read as a section header.
  const struct {
    const char* what;
    IniChange change;
  } refused[] = {
      {"a key with =", {"/www/", "a=b", "1"}},
      {"an empty key", {"/www/", "  ", "1"}},
      {"a section with ]", {"a]b", "k", "1"}},
      {"an empty section", {"", "k", "1"}},
      {"a value with a line break", {"/www/", "k", "1\r\n[x]"}},
      {"a key deleted from an empty section", {"", "k", std::nullopt}},
  };
  for (const auto& r : refused) {
    // The refused change stands between a good write and a deletion, so a batch that wrote changes
    // one by one would already have added fine.htm.
    std::vector<IniChange> changes = {{"/www/", "fine.htm", "1,1"}, r.change, {"/www/", "fine2.htm", std::nullopt}};
    EXPECT_FALSE(platform::WriteIniStrings(changes, path.c_str())) << r.what;
  }
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(qvtest::ReadFile(path), kStart);
  // The same inode shows that the file was not even replaced by a new one with equal content.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(IniBatch, OnlyDeletingFromAMissingFileCreatesNothing) {
  qvtest::TempDir dir;
  const std::string path = dir.File("none.fat");
  // An empty list counts as success, as does deleting keys from a file that isn't there.
  EXPECT_TRUE(platform::WriteIniStrings({}, path.c_str()));
  EXPECT_TRUE(platform::WriteIniStrings({{"/www/", "a.htm", std::nullopt}, {"/www/", "b.htm", std::nullopt}},
                                        path.c_str()));
  struct stat status;
  EXPECT_NE(stat(path.c_str(), &status), 0);
  // One real value is enough to create the file, and the deletion beside it leaves no trace. New
  // lines end in CR LF.
  EXPECT_TRUE(platform::WriteIniStrings({{"/www/", "a.htm", std::nullopt}, {"/www/", "b.htm", "1,2"}}, path.c_str()));
  EXPECT_EQ(qvtest::ReadFile(path), "[/www/]\r\nb.htm=1,2\r\n");
}

}  // namespace
