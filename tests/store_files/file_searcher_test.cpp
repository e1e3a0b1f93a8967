/*
 * Runs TFileSearcher over temporary folders to pin down which names it returns for a pattern with
 * required and excluded attributes, what it reports when nothing matches or the walk is ended, and
 * how a derived class can change the results. The Walk helpers drive the usual sequence of
 * GetFirst, GetNext until 0, then End, and collect the name held in Data() at each step. The lists
 * are compared in order, so the names must also come out sorted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/store/files/file_searcher.h"
#include "platform/file_attributes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace platform;

// Takes the searcher by reference so that a derived class's Check stays in effect. Each name is
// copied into a string before GetNext moves on, and the searcher has been ended when this returns.
std::vector<std::string> Walk(TFileSearcher& searcher) {
  std::vector<std::string> names;
  for (int found = searcher.GetFirst(); found; found = searcher.GetNext()) names.emplace_back(searcher.Data().file_name);
  searcher.End();
  return names;
}

std::vector<std::string> Walk(const std::string& pattern, uint32_t required, uint32_t excluded) {
  TFileSearcher searcher(pattern.c_str(), required, excluded);
  return Walk(searcher);
}

TEST(TFileSearcher, AFolderOfOnlySubfoldersTable) {
  qvtest::TempDir dir;
  // "b" is made before "A", so the expected order below is not the order of creation.
  for (const char* name : {"b", "A", ".hidden"}) ASSERT_EQ(mkdir(dir.File(name).c_str(), 0755), 0);
  // Requiring kAttributeNormal rules nothing out here: it returns the same folders as requiring 0.
  // The pattern "*.*" also matches names without a dot.
  struct Case {
    uint32_t required, excluded;
    std::vector<std::string> names;
  } cases[] = {
      {kAttributeNormal, kAttributeDirectory, {}},
      {kAttributeNormal, 0, {"A", "b"}},  // never ".", ".." or another dot folder
      {0, 0, {"A", "b"}},
      {kAttributeDirectory, 0, {"A", "b"}},
      {kAttributeArchive, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Walk(dir.File("*.*"), c.required, c.excluded), c.names) << c.required << "/" << c.excluded;
  }
}

TEST(TFileSearcher, FiltersByAttributesTable) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("generated.htm"), "g");
  qvtest::WriteFile(dir.File("mine.htm"), "m");
  qvtest::WriteFile(dir.File("hidden.txt"), "h");
  qvtest::WriteFile(dir.File(".htaccess"), "a");  // a dot file is no folder: returned
  ASSERT_EQ(mkdir(dir.File("images").c_str(), 0755), 0);
  ASSERT_TRUE(SetFileAttributes(dir.File("generated.htm").c_str(), kAttributeTemporary));
  ASSERT_TRUE(SetFileAttributes(dir.File("hidden.txt").c_str(), kAttributeHidden | kAttributeArchive));
  // One shared bit is enough to exclude an entry: with hidden and directory both excluded,
  // hidden.txt goes for the first bit and images for the second. The pattern "*.HTM" finds the
  // .htm files, so case is ignored.
  struct Case {
    const char* pattern;
    uint32_t required, excluded;
    std::vector<std::string> names;
  } cases[] = {
      {"*.*", kAttributeNormal, kAttributeDirectory, {".htaccess", "generated.htm", "hidden.txt", "mine.htm"}},
      {"*.*", 0, 0, {".htaccess", "generated.htm", "hidden.txt", "images", "mine.htm"}},
      {"*.*", kAttributeTemporary, 0, {"generated.htm"}},
      {"*.*", 0, kAttributeHidden | kAttributeDirectory, {".htaccess", "generated.htm", "mine.htm"}},
      {"*.HTM", kAttributeNormal, kAttributeDirectory, {"generated.htm", "mine.htm"}},
      {"*.ztd", kAttributeNormal, kAttributeDirectory, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Walk(dir.File(c.pattern), c.required, c.excluded), c.names) << c.pattern << " " << c.required;
  }
}

TEST(TFileSearcher, NothingMatchingIsNotFoundFromTheStart) {
  qvtest::TempDir dir;
  TFileSearcher searcher(dir.File("missing/*.*").c_str(), kAttributeNormal, 0);
  // Found is already 0 before GetFirst is called, and the calls after it, End included, must cope
  // with a search that never had a match.
  EXPECT_EQ(searcher.Found(), 0);
  EXPECT_EQ(searcher.GetFirst(), 0);
  EXPECT_EQ(searcher.GetNext(), 0);
  searcher.End();
}

TEST(TFileSearcher, EndStopsTheWalk) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("a"), "");
  qvtest::WriteFile(dir.File("b"), "");
  TFileSearcher searcher(dir.File("*").c_str(), kAttributeNormal, kAttributeDirectory);
  // Of the two matching files only one has been visited when End is called, so the 0 from GetNext
  // comes from ending the walk and not from running out of files.
  ASSERT_EQ(searcher.GetFirst(), 1);
  searcher.End();
  EXPECT_EQ(searcher.Found(), 0);
  EXPECT_EQ(searcher.GetNext(), 0);
}

// A searcher of the kind the content files use: accepts what the base rule
// accepts and cuts the extension from the name.
class ExtensionCuttingSearcher : public TFileSearcher {
 public:
  explicit ExtensionCuttingSearcher(const std::string& folder)
      : TFileSearcher((folder + "/*.ztd").c_str(), kAttributeNormal, kAttributeDirectory) {}
  // The base rule runs first, so the attribute filter still applies, and returning 0 skips the
  // entry. The name is cut in the searcher's own data, which is where Walk reads it. Only the last
  // dot counts: "a.b.ztd" would become "a.b".
  int Check() override {
    if (!TFileSearcher::Check()) return 0;
    if (char* dot = std::strrchr(MutableData().file_name, '.')) *dot = '\0';
    return 1;
  }
};

TEST(TFileSearcher, DerivedCheckDecidesAndMayEditTheName) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("General.ztd"), "");
  qvtest::WriteFile(dir.File("news.ZTD"), "");
  qvtest::WriteFile(dir.File("other.zte"), "");
  // This folder's name fits the pattern, but the excluded directory attribute keeps it out of the
  // result.
  ASSERT_EQ(mkdir(dir.File("folder.ztd").c_str(), 0755), 0);
  ExtensionCuttingSearcher searcher(dir.path());
  EXPECT_EQ(Walk(searcher), (std::vector<std::string>{"General", "news"}));
}

}  // namespace
