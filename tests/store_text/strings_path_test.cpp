#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/store/text/strings.h"

namespace {

struct PathCase {
  const char* path;
  const char* expected;
};

const PathCase kPathCases[] = {
    {"C:\\a\\b\\..\\..\\c.htm", "C:\\c.htm"},
    {"C:\\dir\\..\\file", "C:\\file"},
    {"a\\.\\b", "a\\b"},
    {"C:\\a\\.\\.\\b\\.\\c", "C:\\a\\b\\c"},
    {"name.\\x", "name\\x"},
    {"..\\file", "file"},
    {"..\\..\\file", "file"},
    {"C:\\site\\index.htm", "C:\\site\\index.htm"},
    {"C:\\site\\.hidden", "C:\\site\\.hidden"},
    {"C:\\a\\b\\..", "C:\\a\\b\\.."},  // no separator after the dots: nothing to fold
    {"C:\\..\\x", "C:\\x"},            // nothing climbs above the drive
    {"dir\\..\\file", "file"},
    {"x..\\y", "x\\y"},
    {".\\x", ".\\x"},
    {"", ""},
    {".", "."},
    // "/" folds the same way, and the two may be mixed.
    {"/home/site/a/b/../../c.htm", "/home/site/c.htm"},
    {"/home/./site/./index.htm", "/home/site/index.htm"},
    {"/../x", "/x"},
    {"/a/../../x", "/x"},
    {"dir/../file", "file"},
    {"./x", "./x"},
    {"C:\\a/b\\../c", "C:\\a/c"},
    {"site/forum/../images/./logo.gif", "site/images/logo.gif"},
};

TEST(NormalizePath, FoldsDotsAndDoubleDots) {
  for (const PathCase& c : kPathCases) {
    char buffer[128];
    std::strcpy(buffer, c.path);
    NormalizePath(buffer);
    EXPECT_STREQ(buffer, c.expected) << c.path;
  }
}

TEST(NormalizePath, CopyThenFold) {
  for (const PathCase& c : kPathCases) {
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    CopyNormalizedPath(buffer, c.path);
    EXPECT_STREQ(buffer, c.expected) << c.path;
  }
}

TEST(NormalizePath, NeverGrowsAndAlwaysEnds) {
  // Every path over a small alphabet: the fold terminates, keeps the text
  // within its buffer and leaves no foldable "./" or ".\" behind except at
  // the very start.
  const char alphabet[] = {'a', '.', '/', '\\', 'C', ':'};
  std::string path;
  for (int code = 0; code < 6 * 6 * 6 * 6 * 6 * 6; ++code) {
    path.clear();
    for (int k = 0, v = code; k < 6; ++k, v /= 6) path += alphabet[v % 6];
    char buffer[16];
    std::strcpy(buffer, path.c_str());
    NormalizePath(buffer);
    ASSERT_LE(std::strlen(buffer), path.size()) << path;
    for (std::size_t i = 1; i < std::strlen(buffer); ++i) {
      ASSERT_FALSE(buffer[i] == '.' && (buffer[i + 1] == '/' || buffer[i + 1] == '\\')) << path << " -> " << buffer;
    }
  }
}

}  // namespace
