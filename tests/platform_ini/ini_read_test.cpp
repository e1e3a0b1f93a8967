/*
 * Checks what the INI layer returns when it reads: single values, key lists, section lists and
 * whole sections. The fixture's tests start from a fresh copy of one hand-written sample, which a
 * table of expected values and the list tests then query. Other tests write files of their own,
 * for the marks and line ends editors leave and for a comparison with Python's configparser. Lists
 * come back as names that each end in a NUL, with one more NUL after the last, and many of the
 * checks here are about that count and that ending.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/ini_file.h"
#include "tests/platform_ini/configparser_dump.h"
#include "tests/support/temp_dir.h"

namespace {

// A file as an owner might write it by hand: CRLF and LF lines mixed, blanks
// and tabs around names and values, comments, quotes, a repeated section and
// repeated keys, names in other cases and a last line without a line end.
const char kHandWritten[] =
    "top=before any section\r\n"
    "; a comment\r\n"
    "[Quorvane]\r\n"
    "POP3 Server = mail.example.org\r\n"
    "  Data Directory\t=\t/srv/data  \r\n"
    "; Commented=out\r\n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Mismatched=\"x'\n"
    "LoneQuote=\"\n"
    "Empty=\r\n"
    "Equals=a=b\r\n"
    "no equals sign here\r\n"
    "pop3 server=second, ignored\r\n"
    "\r\n"
    "  [ Other ]  \n"
    "Key=other\n"
    "[QUORVANE]\n"
    "Later=in a repeated section\n"
    "[Last]\n"
    "Final=no line end";

struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;  // the default "<none>" comes back when absent
};

// The first match wins, for keys and for sections: "pop3 server=second, ignored" has no effect,
// and "Later" is absent because it stands in the second Quorvane section. Blanks around a value go
// first, then one pair of equal quotes, so Quoted keeps its two inner blanks on each side.
// LoneQuote is a single character and so no pair, and Mismatched keeps both its marks. A line
// without an equals sign is no key.
const ReadCase kReadCases[] = {
    {"Quorvane", "POP3 Server", "mail.example.org"},
    {"quorvane", "pop3 SERVER", "mail.example.org"},
    {"Quorvane", "Data Directory", "/srv/data"},
    {"Quorvane", "Quoted", "  spaced  "},
    {"Quorvane", "Single", "x"},
    {"Quorvane", "Mismatched", "\"x'"},
    {"Quorvane", "LoneQuote", "\""},
    {"Quorvane", "Empty", ""},
    {"Quorvane", "Equals", "a=b"},
    {"Quorvane", "Commented", "<none>"},
    {"Quorvane", "; Commented", "<none>"},
    {"Quorvane", "no equals sign here", "<none>"},
    {"Quorvane", "top", "<none>"},
    {"Quorvane", "Key", "<none>"},
    {"Quorvane", "Later", "<none>"},
    {"Other", "Key", "other"},
    {"Last", "Final", "no line end"},
    {"Missing", "Key", "<none>"},
};

class IniRead : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::WriteFile(path_, kHandWritten); }
  // Allocates one byte more than it tells the reader about and fills it with '#', so a write past
  // the given size shows up. With size 0 there is no terminated text to return, so the count
  // itself comes back as text, "<size 0: 0>" when nothing was copied.
  std::string Read(const char* section, const char* key, uint32_t size = 256) {
    std::vector<char> buffer(size + 1, '#');
    const uint32_t n = platform::ReadIniString(section, key, "<none>", buffer.data(), size, path_.c_str());
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
    if (size == 0) return "<size 0: " + std::to_string(n) + ">";
    // The returned count leaves out the closing NUL.
    EXPECT_EQ(n, strlen(buffer.data()));
    return buffer.data();
  }

  qvtest::TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in the order of
  // declaration.
  std::string path_ = dir_.File("hand.ini");
};

TEST_F(IniRead, HandWrittenFileReadsAsThePlatformDoes) {
  for (const ReadCase& c : kReadCases) EXPECT_EQ(Read(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

// What some editors save: a UTF-8 byte-order mark before the first line, and
// CR CR LF line ends (CRLF written again over CRLF). Read as the owner meant.
TEST(IniReadEditors, ByteOrderMarkAndCrCrLfReadAsTheOwnerMeant) {
  qvtest::TempDir dir;
  const std::string path = dir.File("setup.ini");
  // The second row asks for a name that starts with the mark's own bytes and must find nothing,
  // since the mark is no part of the first section's name. CRs directly before a LF, or at the
  // very end of the file, go with the line end.
  const struct {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"\xEF\xBB\xBF[Quorvane]\r\nPOP3 Server=mail\r\n", "Quorvane", "POP3 Server", "mail"},
      {"\xEF\xBB\xBF[Quorvane]\r\nPOP3 Server=mail\r\n", "\xEF\xBB\xBFQuorvane", "POP3 Server", "<none>"},
      {"\xEF\xBB\xBF\r\n[Quorvane]\r\nA=1\r\n", "Quorvane", "A", "1"},
      {"[Quorvane]\r\r\nPOP3 Server=mail\r\r\nB=2\r\r\n", "Quorvane", "POP3 Server", "mail"},
      {"[Quorvane]\r\r\nPOP3 Server=mail\r\r\nB=2\r\r\n", "Quorvane", "B", "2"},
      {"[Quorvane]\nLast=end\r", "Quorvane", "Last", "end"},
      {"[Quorvane]\nInner=a\rb\n", "Quorvane", "Inner", "a\rb"},  // a CR inside a line stays
  };
  for (const auto& c : cases) {
    qvtest::WriteFile(path, c.file);
    char value[64];
    platform::ReadIniString(c.section, c.key, "<none>", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, c.expected) << c.file;
  }
  qvtest::WriteFile(path, "\xEF\xBB\xBF[Quorvane]\r\nA=1\r\n[Other]\r\n");
  char names[64];
  const uint32_t n = platform::ReadIniSectionNames(names, sizeof names, path.c_str());
  // The count takes in the NUL after each name but not the one that closes the list: 8 + 1 + 5 + 1
  // = 15. A section without keys, as Other is here, is listed too.
  EXPECT_EQ(std::string(names, n), std::string("Quorvane\0Other\0", 15));
}

TEST_F(IniRead, CutsToTheBufferLessOne) {
  // The value has 16 characters, so size 17 is the first that holds it with its NUL; size 16 keeps
  // 15 of them, and size 1 has room for the NUL alone.
  struct Case { uint32_t size; const char* expected; } cases[] = {
      {0, "<size 0: 0>"}, {1, ""}, {2, "m"}, {16, "mail.example.or"}, {17, "mail.example.org"}, {18, "mail.example.org"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read("Quorvane", "POP3 Server", c.size), c.expected) << c.size;
}

TEST_F(IniRead, NullDefaultAndMissingFileGiveTheEmptyText) {
  // Starts out non-empty, so the check for "" fails if the reader leaves the buffer untouched.
  char buffer[8] = "x";
  EXPECT_EQ(platform::ReadIniString("Quorvane", "Absent", nullptr, buffer, sizeof buffer, path_.c_str()), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(platform::ReadIniString("Quorvane", "Absent", "dflt", buffer, sizeof buffer, dir_.File("none.ini").c_str()), 4u);
  EXPECT_STREQ(buffer, "dflt");
}

// Takes one byte beyond the returned length, to bring the list's closing NUL into the comparison.
std::string AsList(const char* buffer, uint32_t length) { return std::string(buffer, length + 1); }

// A literal's bytes, inner NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the NUL the compiler adds to a literal; less one, only the written bytes remain.
  return std::string(literal, N - 1);
}

TEST_F(IniRead, ListsKeysAndSectionsInFileOrderOnce) {
  char buffer[512];
  // The second "pop3 server" is not listed again, and keys of the repeated section are left out,
  // just as a single read does not find them.
  uint32_t n = platform::ReadIniKeys("QUORVANE", buffer, sizeof buffer, path_.c_str());
  EXPECT_EQ(AsList(buffer, n), Bytes("POP3 Server\0Data Directory\0Quoted\0Single\0Mismatched\0LoneQuote\0"
                                     "Empty\0Equals\0\0"));
  n = platform::ReadIniSectionNames(buffer, sizeof buffer, path_.c_str());
  // The blanks inside "[ Other ]" are trimmed and QUORVANE is not listed a second time. The length
  // is 9 + 6 + 5 for the names with their NULs, plus 1 for the closing NUL.
  EXPECT_EQ(AsList(buffer, n), std::string("Quorvane\0Other\0Last\0\0", 21));
}

TEST_F(IniRead, ASectionReadWholeMatchesItsKeysReadOneByOne) {
  const auto entries = platform::ReadIniSection("QUORVANE", path_.c_str());
  char keys[512];
  const uint32_t n = platform::ReadIniKeys("QUORVANE", keys, sizeof keys, path_.c_str());
  std::vector<std::pair<std::string, std::string>> expected;
  // n includes the NUL of the last key, so stepping over each name and its NUL lands exactly on
  // keys + n.
  for (const char* key = keys; key < keys + n; key += std::strlen(key) + 1) {
    char value[256];
    platform::ReadIniString("QUORVANE", key, "", value, sizeof value, path_.c_str());
    expected.emplace_back(key, value);
  }
  EXPECT_EQ(entries, expected);
  EXPECT_TRUE(platform::ReadIniSection("Missing", path_.c_str()).empty());
  EXPECT_TRUE(platform::ReadIniSection("Quorvane", dir_.File("none.ini").c_str()).empty());
}

TEST_F(IniRead, EmptyListsAreTwoNuls) {
  // Filled beforehand, so both NULs must come from the call.
  char buffer[4] = "xyz";
  EXPECT_EQ(platform::ReadIniKeys("Missing", buffer, sizeof buffer, path_.c_str()), 0u);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
  EXPECT_EQ(platform::ReadIniSectionNames(buffer, sizeof buffer, dir_.File("none.ini").c_str()), 0u);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST_F(IniRead, ListTooSmallEndsInTwoNulsAndReturnsSizeLessTwo) {
  // The whole list takes 21 bytes, of which 20 are counted. At size 20 it is cut to 18 bytes,
  // ending in "Las", and two NULs follow. A result of size less two does not by itself prove a
  // cut: size 22 also returns 20, for the complete list. Size 1 has room for a single NUL only.
  struct Case { uint32_t size; uint32_t result; std::string content; } cases[] = {
      {22, 20, std::string("Quorvane\0Other\0Last\0\0", 21)},  // fits, one byte to spare
      {21, 20, std::string("Quorvane\0Other\0Last\0\0", 21)},  // fits exactly
      {20, 18, std::string("Quorvane\0Other\0Las\0\0", 20)},
      {10, 8, std::string("Quorvane\0\0", 10)},
      {3, 1, std::string("Q\0\0", 3)},
      {2, 0, std::string("\0\0", 2)},
      {1, 0, std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(c.size + 1, '#');
    EXPECT_EQ(platform::ReadIniSectionNames(buffer.data(), c.size, path_.c_str()), c.result) << c.size;
    EXPECT_EQ(std::string(buffer.data(), c.content.size()), c.content) << c.size;
    EXPECT_EQ(buffer[c.size], '#') << c.size;
  }
}

// An independent INI reader agrees with ours on a file in the forms the two
// read alike: Python's reader keeps quotes (ours removes one pair), takes an
// indented line as the continuation of the value above and keeps blanks
// inside brackets, so those forms are left to the table above.
TEST_F(IniRead, AgreesWithPythonsConfigparser) {
  const std::string plain = dir_.File("plain.ini");
  qvtest::WriteFile(plain,
                    "; comment\r\n[Quorvane]\r\nPOP3 Server = mail.example.org\r\n"
                    "Data Directory\t=\t/srv/data  \n; Commented=out\r\nEquals=a=b\r\nEmpty=\r\n"
                    "\r\n[Other]\nKey  =  other");
  const std::string out = initest::ConfigparserDump(dir_, plain);
  // The dump is held against fixed text first, so the last comparison cannot pass merely because
  // both sides came out empty.
  EXPECT_EQ(out,
            "Quorvane|POP3 Server|mail.example.org\nQuorvane|Data Directory|/srv/data\n"
            "Quorvane|Equals|a=b\nQuorvane|Empty|\nOther|Key|other\n");
  std::string ours;
  char sections[256], keys[256], value[256];
  platform::ReadIniSectionNames(sections, sizeof sections, plain.c_str());
  // An empty name marks the end of the list, so the walk stops at the second of the two NULs.
  for (const char* s = sections; *s; s += strlen(s) + 1) {
    platform::ReadIniKeys(s, keys, sizeof keys, plain.c_str());
    for (const char* k = keys; *k; k += strlen(k) + 1) {
      platform::ReadIniString(s, k, "", value, sizeof value, plain.c_str());
      ours += std::string(s) + "|" + k + "|" + value + "\n";
    }
  }
  EXPECT_EQ(ours, out);
}

}  // namespace
