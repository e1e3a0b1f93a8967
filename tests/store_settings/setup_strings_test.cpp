/*
 * Exercises the text side of the settings store, from the caller's value to the bytes in the file
 * and back. String with a key alone reads, first from the memory copy and then from the file; with
 * a value it writes both and returns 1, or 0 when nothing was saved. SetString and SetNumber
 * change the memory copy only. Because a value once read stays in memory, tests that want to see
 * the file itself open a second store or compare the raw text.
 */
#include <brontel/setup.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/store_settings/store_fixture.h"

namespace {

using SetupStrings = StoreTest;

TEST_F(SetupStrings, WorksOnTheFileInTheProgramFolderWhateverTheCurrentFolder) {
  qvtest::TempDir elsewhere;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  {
    TSetup setup("setup.ini");
    EXPECT_EQ(setup.String("POP3 Server", "mail.example.org"), 1);
  }
  // The current folder belongs to the whole process, so it is put back before the temporary one
  // goes away.
  std::filesystem::current_path(before);
  EXPECT_EQ(Settings(), "[Quorvane]\r\nPOP3 Server=mail.example.org\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(SetupStrings, FilesAreCreatedPrivate) {
  TSetup setup("setup.ini");
  TPersistentState state("state.ini");
  ASSERT_EQ(setup.String("A", "1"), 1);
  ASSERT_EQ(state.Number("B", 2u), 1);
  for (const char* name : {"setup.ini", "state.ini"}) {
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    struct stat st;
    ASSERT_EQ(stat(File(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
  }
}

// A key counts as a directory when "Directory" stands in it as a word after a blank, in any letter
// case, so "MyDirectory" and "Data-Directory" come back unchanged. A value that lacks a final
// separator gets "/" if it holds one anywhere, as "C:/mixed\x" does, and otherwise a backslash.
TEST_F(SetupStrings, DirectoryKeysReadBackWithASeparator) {
  struct Case { const char* key; const char* stored; const char* read; } cases[] = {
      {"Data Directory", "C:\\Data", "C:\\Data\\"},
      {"Data Directory", "/srv/data", "/srv/data/"},
      {"Data Directory", "C:/mixed\\x", "C:/mixed\\x/"},
      {"Data Directory", "C:\\Data\\", "C:\\Data\\"},
      {"Data Directory", "/srv/data/", "/srv/data/"},
      {"Remote Directory", "www", "www\\"},
      {"HTML Template Directory", "/t", "/t/"},
      {"data directory", "/lower", "/lower/"},
      {"MyDirectory", "/srv/data", "/srv/data"},
      {"Data-Directory", "/srv/data", "/srv/data"},
  };
  for (const Case& c : cases) {
    WriteSettings(std::string(c.key) + "=" + c.stored + "\r\n");
    TSetup setup("setup.ini");
    EXPECT_STREQ(setup.String(c.key), c.read) << c.key << " = " << c.stored;
  }
}

TEST_F(SetupStrings, DirectorySetKeepsTheFileAsGiven) {
  TSetup setup("setup.ini");
  ASSERT_EQ(setup.String("Local Directory", "/srv/site"), 1);
  EXPECT_STREQ(setup.String("Local Directory"), "/srv/site/");
  EXPECT_EQ(Settings(), "[Quorvane]\r\nLocal Directory=/srv/site\r\n");
  ASSERT_EQ(setup.String("Local Directory", ""), 1);
  EXPECT_STREQ(setup.String("Local Directory"), "");
}

// The limit is 260 bytes: 258 characters, the separator and NUL just fit, while 259 would need
// 261. A refused value returns -1 and leaves the earlier one in place. SetString is not held to
// the 255 characters that String accepts for the file.
TEST_F(SetupStrings, DirectoryValueTooLongForItsSeparatorIsRefused) {
  TSetup setup("setup.ini");
  const std::string fits(258, 'd'), too_long(259, 'd');
  EXPECT_GE(setup.SetString("Data Directory", fits.c_str()), 0);
  EXPECT_EQ(std::string(setup.String("Data Directory")), fits + "\\");
  EXPECT_EQ(setup.SetString("Data Directory", too_long.c_str()), -1);
  EXPECT_EQ(std::string(setup.String("Data Directory")), fits + "\\");
  EXPECT_GE(setup.SetString("Data Directory", (too_long + "/").c_str()), 0);  // needs no separator
}

// Each character is raised by its position, counted from 0: "abc" becomes a+0, b+1, c+2, which is
// "ace". This applies to keys with a word that begins with "Password", so "FTP Passwords" is
// included and "MyPassword" is stored as it is.
TEST_F(SetupStrings, PasswordsAreScrambledInTheFile) {
  {
    TSetup setup("setup.ini");
    ASSERT_EQ(setup.String("POP3 Password", "abc"), 1);
    ASSERT_EQ(setup.String("MyPassword", "abc"), 1);
    ASSERT_EQ(setup.String("FTP Passwords", "xyz"), 1);
    EXPECT_STREQ(setup.String("POP3 Password"), "abc");
  }
  EXPECT_EQ(Settings(), "[Quorvane]\r\nPOP3 Password=ace\r\nMyPassword=abc\r\nFTP Passwords=xz|\r\n");
  TSetup fresh("setup.ini");
  EXPECT_STREQ(fresh.String("pop3 password"), "abc");
  EXPECT_STREQ(fresh.String("MyPassword"), "abc");
  EXPECT_STREQ(fresh.String("FTP Passwords"), "xyz");
}

TEST_F(SetupStrings, LongestPasswordRoundTrips) {
  // Letters chosen so the scrambled form holds no byte the file cannot give back.
  std::string password;
  // Position i adds i modulo 256, so the letter moves up until the sum is a byte the file can
  // hold. At i = 159, 'a' gives 97 + 159 = 256, which wraps to NUL, so 'b' is used and gives 1.
  // The explicit length 7 is needed because the set itself starts with NUL.
  for (int i = 0; i < 255; ++i) {
    char letter = 'a';
    while (std::string("\0\t\n\r \"'", 7).find(static_cast<char>((letter + i) & 0xFF)) != std::string::npos) ++letter;
    password.push_back(letter);
  }
  {
    TSetup setup("setup.ini");
    ASSERT_EQ(setup.String("POP3 Password", password.c_str()), 1);
  }
  TSetup fresh("setup.ini");
  EXPECT_EQ(std::string(fresh.String("POP3 Password")), password);
}

// Values the file cannot hold or give back as set are refused before
// anything changes: the memory copy keeps its value and nothing is written.
TEST_F(SetupStrings, RefusesValuesTheFileCannotGiveBack) {
  // The password rows are built from the shift by position: 0xFF at position 1 wraps to 0, and
  // 0x0C becomes 0x0D. In the quotes row the final blank, 0x20 at position 2, becomes 0x22, a
  // quote that pairs with the unshifted first one.
  struct Case { const char* key; std::string value; const char* why; } cases[] = {
      {"POP3 Password", "a\xFF", "scrambled form holds NUL"},
      {"POP3 Password", "a\x0C", "scrambled form holds CR"},
      {"POP3 Password", "a\x09", "scrambled form holds LF"},
      {"POP3 Password", "a\x1F", "scrambled form ends with a blank"},
      {"POP3 Password", " abc", "scrambled form begins with a blank"},
      {"POP3 Password", "\"x ", "scrambled form is enclosed in quotes"},
      {"POP3 Password", std::string(256, 'p'), "longer than 255"},
      {"POP3 Server", std::string(256, 's'), "longer than 255"},
      {"POP3 Server", "two\r\nlines", "a line break"},
      {"Bad=Key", "v", "a key the file cannot hold"},
  };
  WriteSettings("POP3 Password=ace\r\nPOP3 Server=old\r\n");
  const std::string before = Settings();
  TSetup setup("setup.ini");
  for (const Case& c : cases) {
    EXPECT_EQ(setup.String(c.key, c.value.c_str()), 0) << c.why;
    EXPECT_EQ(Settings(), before) << c.why;
  }
  EXPECT_STREQ(setup.String("POP3 Password"), "abc");
  EXPECT_STREQ(setup.String("POP3 Server"), "old");
  EXPECT_STREQ(setup.String("Bad=Key"), "");
  EXPECT_EQ(setup.String("POP3 Server", std::string(255, 's').c_str()), 1);
}

TEST_F(SetupStrings, ValuesFromTheFileAreCutTo255Characters) {
  WriteSettings("Long=" + std::string(300, 'x') + "\r\n");
  TSetup setup("setup.ini");
  EXPECT_EQ(std::string(setup.String("Long")), std::string(255, 'x'));
}

TEST_F(SetupStrings, AValueIsReadOnceAndThenComesFromMemory) {
  WriteSettings("POP3 Server=first\r\nInterval=5\r\n");
  TSetup setup("setup.ini");
  EXPECT_STREQ(setup.String("POP3 Server"), "first");
  EXPECT_EQ(setup.Number("Interval"), 5);
  WriteSettings("POP3 Server=changed\r\nInterval=9\r\n");
  EXPECT_STREQ(setup.String("pop3 server"), "first");
  EXPECT_EQ(setup.Number("INTERVAL"), 5);
}

// A text handed out stays where it is while the memory copy grows past its
// first room (17 entries) many times over, until its own key is set again.
TEST_F(SetupStrings, ATextStaysValidUntilItsKeyIsSetAgain) {
  WriteSettings("Kept=file value\r\n");
  TSetup setup("setup.ini");
  const char* kept = setup.String("Kept");
  for (int i = 0; i < 100; ++i) {
    const std::string key = "Other " + std::to_string(i);
    ASSERT_GE(setup.SetString(key.c_str(), key.c_str()), 0);
    ASSERT_GE(setup.SetNumber(key.c_str(), i), 0);
  }
  // This compares addresses, not texts: the pointer handed out before the 100 additions must still
  // be the one in use.
  EXPECT_EQ(setup.String("KEPT"), kept);
  EXPECT_STREQ(kept, "file value");
  EXPECT_EQ(setup.SetString("kept", "memory value"), 0) << "the entry it was read into";
  EXPECT_STREQ(setup.String("Kept"), "memory value");
}

// The setters return the position of the entry, so setting "a" after "B" gives 0 again, the place
// of "A". Numbers have a table of their own, which is why "N" also starts at 0.
TEST_F(SetupStrings, MemoryOnlySettersLeaveTheFileAlone) {
  WriteSettings("A=file\r\n");
  const std::string before = Settings();
  TSetup setup("setup.ini");
  EXPECT_EQ(setup.SetString("A", "memory"), 0);
  EXPECT_EQ(setup.SetString("B", "second"), 1);
  EXPECT_EQ(setup.SetString("a", "again"), 0);
  EXPECT_EQ(setup.SetNumber("N", 7), 0);
  EXPECT_EQ(setup.SetNumber("n", 8), 0);
  EXPECT_STREQ(setup.String("A"), "again");
  EXPECT_EQ(setup.Number("N"), 8);
  EXPECT_EQ(Settings(), before);
}

// A failed write differs from a refused value: the result is 0 in both cases, but here the new
// value stays readable from memory.
TEST_F(SetupStrings, FailedWriteKeepsTheMemoryCopy) {
  setenv(platform::kProgramFolderVariable, File("missing folder").c_str(), 1);
  TSetup setup("setup.ini");
  EXPECT_EQ(setup.String("POP3 Server", "kept"), 0);
  EXPECT_STREQ(setup.String("POP3 Server"), "kept");
  EXPECT_EQ(setup.Number("Interval", 5u), 0);
  EXPECT_EQ(setup.Number("Interval"), 5);
}

TEST_F(SetupStrings, PathTooLongMeansNoFile) {
  // A folder of 250 characters: it fits GetProgramDirectory's 260 bytes,
  // but the folder and the file name do not fit the store's 255.
  const std::string folder = File(std::string(250 - dir_.path().size() - 1, 'f'));
  setenv(platform::kProgramFolderVariable, folder.c_str(), 1);
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  TSetup setup("setup.ini");
  EXPECT_EQ(setup.String("A", "1"), 0);
  EXPECT_EQ(setup.Number("B", 1u), 0);
  EXPECT_STREQ(setup.String("BBS Name"), "Quorvane");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
