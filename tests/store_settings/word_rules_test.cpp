/*
 * Checks three text rules with tables of inputs and expected results: finding a word by its start,
 * ending a directory value with a separator, and scrambling a password byte by byte. The directory
 * rule picks its keys on the same terms as the word search, so "Data Directory" counts and
 * "Datadirectory" does not. Its result is either the caller's own value or the caller's buffer, so
 * both must outlive it.
 */
#include "engine/store/settings/word_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HasWordPrefix, FindsTheWordAtTheStartOrAfterABlankOnly) {
  // The word may end inside a longer one, as "password" does in "passwords". Case is ignored on
  // both sides, also for the accented pair 0xC9 and 0xE9, and an empty word matches.
  struct Case { const char* text; const char* word; int expected; } cases[] = {
      {"POP3 Password", "password", 1},
      {"Data Directory", "directory", 1},
      {"Remote Directory", "directory", 1},
      {"passwords of the list", "password", 1},
      {"PASSWORD", "password", 1},
      {"MyPassword", "password", 0},
      {"Data-Directory", "directory", 0},
      {"Data\tDirectory", "directory", 0},
      {"Data  Directory", "directory", 1},
      {"Pass word", "password", 0},
      {"Passwo", "password", 0},
      {"", "password", 0},
      {"Cannot log onto x", "cannot", 1},
      {"Error: cannotx", "Cannot", 1},
      {"\xC9T\xC9 x", "\xE9t\xE9", 1},
      {"anything", "", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(HasWordPrefix(c.text, c.word), c.expected) << c.text << " / " << c.word;
}

TEST(HasWordPrefix, NullTextOrWordIsNoMatch) {
  EXPECT_EQ(HasWordPrefix(nullptr, "password"), 0);
  EXPECT_EQ(HasWordPrefix("password", nullptr), 0);
}

// The one directory rule of the stores and the content objects.
TEST(DirectoryRule, AppendsTheSeparatorTheValueUsesUnderDirectoryKeysOnly) {
  // "C:/mixed\path" holds both separators and gets a slash; "x" holds neither and gets a
  // backslash. Either one at the end is enough, and an empty value stays empty rather than turning
  // into a root path.
  struct Case { const char* key; const char* value; const char* kept; } cases[] = {
      {"Data Directory", "C:\\Data", "C:\\Data\\"},
      {"Data Directory", "/home/site", "/home/site/"},
      {"Data Directory", "C:/mixed\\path", "C:/mixed\\path/"},
      {"Data Directory", "C:\\Data\\", "C:\\Data\\"},
      {"Data Directory", "/home/site/", "/home/site/"},
      {"Data Directory", "ends/in\\", "ends/in\\"},
      {"Data Directory", "", ""},
      {"directory of pages", "x", "x\\"},
      {"DATA DIRECTORY", "x", "x\\"},
      {"Datadirectory", "x", "x"},
      {"Data-Directory", "/x", "/x"},
      {"Data Folder", "/x", "/x"},
  };
  for (const Case& c : cases) {
    char buffer[kDirectoryValueSize];
    const char* kept = ApplyDirectoryRule(c.key, c.value, buffer);
    ASSERT_NE(kept, nullptr) << c.key << " = " << c.value;
    EXPECT_STREQ(kept, c.kept) << c.key << " = " << c.value;
    // Compares pointers, not text: an unchanged value must come back as the caller's own pointer,
    // a changed one must not.
    EXPECT_EQ(kept == c.value, std::string(c.kept) == c.value) << "unchanged values are not copied";
  }
}

TEST(DirectoryRule, RefusesAValueThatWouldNotFitWithItsSeparator) {
  char buffer[kDirectoryValueSize];
  // 258 characters, the separator and the closing NUL take 260 bytes. The 260 characters of
  // too_long_ended still pass, because a value that needs no separator never goes through the
  // buffer.
  const std::string fits(258, 'd'), too_long(259, 'd'), too_long_ended = too_long + "/";
  const char* kept = ApplyDirectoryRule("Data Directory", fits.c_str(), buffer);
  ASSERT_EQ(kept, buffer);
  EXPECT_EQ(std::string(kept), fits + "\\");
  EXPECT_EQ(ApplyDirectoryRule("Data Directory", too_long.c_str(), buffer), nullptr);
  EXPECT_EQ(ApplyDirectoryRule("Data Directory", too_long_ended.c_str(), buffer), too_long_ended.c_str())
      << "needs no separator";
  EXPECT_EQ(ApplyDirectoryRule("Data Folder", too_long.c_str(), buffer), too_long.c_str()) << "not a directory key";
}

TEST(PasswordScramble, RaisesEachByteByItsPositionAndBack) {
  struct Case { std::string plain, scrambled; } cases[] = {
      {"abc", "ace"},
      {"", ""},
      {"a", "a"},
      {"\xFF\xFF", std::string("\xFF\x00", 2)},  // wraps modulo 256, giving a NUL
      {"z\xFE", "z\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrambledBytes(c.plain), c.scrambled);
    std::string buffer(c.plain.size() + 1, '\0');
    ScrambleValue(c.plain.c_str(), buffer.data());
    // Compared as C text, up to the first NUL: the second 0xFF is raised by 1 to 0, so only the
    // first byte counts here.
    EXPECT_EQ(std::string(buffer.c_str()), std::string(c.scrambled.c_str())) << c.plain;
  }
}

TEST(PasswordScramble, RoundTripsInPlaceOverEveryByteValue) {
  std::string text;
  for (int b = 1; b < 256; ++b) text.push_back(static_cast<char>(b));
  // Keep only the bytes whose scrambled form holds no NUL, so the C-text
  // functions see the whole value.
  std::string value;
  for (char c : text) {
    value.push_back(c);
    if (ScrambledBytes(value).find('\0') != std::string::npos) value.pop_back();
  }
  // All 255 bytes pass: byte b lands at index b - 1 and becomes 2b - 1, which is odd and so never
  // 0 modulo 256.
  ASSERT_GT(value.size(), 200u);
  std::string buffer = value;
  // Source and destination are the same buffer, so each byte must be read before it is
  // overwritten.
  ScrambleValue(buffer.c_str(), buffer.data());
  EXPECT_EQ(buffer, ScrambledBytes(value));
  UnscrambleValue(buffer.c_str(), buffer.data());
  EXPECT_EQ(buffer, value);
}

}  // namespace
