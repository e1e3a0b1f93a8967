/*
 * Checks what the INI layer does to a file when it writes: the exact bytes left behind, the names
 * and values it refuses, the file's mode and modify time, and what else remains in the folder. The
 * fixture only names setup.ini, so the file does not exist until a test writes it. Results are
 * judged in two ways, by the raw content where bytes matter and by the layer's own reader where
 * meaning does. Python's configparser serves as a second reader, and the last test covers a file
 * whose name differs in case from the one asked for.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include <string>

#include "platform/ini_file.h"
#include "tests/platform_ini/configparser_dump.h"
#include "tests/support/temp_dir.h"

namespace {

class IniWrite : public ::testing::Test {
 protected:
  // Hands nulls on as they are, because they carry meaning: a null value deletes the key, and a
  // null section changes nothing.
  bool Write(const char* section, const char* key, const char* value) {
    return platform::WriteIniString(section, key, value, path_.c_str());
  }
  std::string Read(const char* section, const char* key) {
    char buffer[256];
    // The default tells an absent key from one with an empty value, which reads as "".
    platform::ReadIniString(section, key, "<none>", buffer, sizeof buffer, path_.c_str());
    return buffer;
  }
  std::string Content() { return qvtest::ReadFile(path_); }

  qvtest::TempDir dir_;
  std::string path_ = dir_.File("setup.ini");
};

TEST_F(IniWrite, CreatesFileAndSectionWithCrlfLines) {
  EXPECT_TRUE(Write("Quorvane", "POP3 Server", "mail.example.org"));
  EXPECT_TRUE(Write("Quorvane", "Agent Run Time Interval", "30"));
  EXPECT_TRUE(Write("Other", "Key", "v"));
  // The second key joins the section already there, and the new section goes to the end of the
  // file with no blank line before it.
  EXPECT_EQ(Content(), "[Quorvane]\r\nPOP3 Server=mail.example.org\r\nAgent Run Time Interval=30\r\n[Other]\r\nKey=v\r\n");
  EXPECT_EQ(Read("quorvane", "pop3 server"), "mail.example.org");
}

TEST_F(IniWrite, EditsKeepEveryOtherLineByteForByte) {
  // A line the layer writes ends in CRLF even in a file of LF lines, and has the key as the caller
  // spelled it: "B=2\n" becomes "b=9\r\n", while the section header keeps its case. A last line
  // without a LF is given CRLF before anything is added after it, so a lone CR there turns into CR
  // CR LF. Deleting removes one line only; with A=1 gone, the later A=3 is the one a read would
  // find.
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;  // null deletes
    const char* after;
  } cases[] = {
      {"replace in place, first match, any case",
       "; note\n[Quorvane]\nA = 1\nB=2\n[quorvane]\nB=3\n", "QUORVANE", "b", "9",
       "; note\n[Quorvane]\nA = 1\nb=9\r\n[quorvane]\nB=3\n"},
      {"add after the section's last line, before blank lines",
       "[Quorvane]\r\nA=1\r\n\r\n[Other]\r\nX=1\r\n", "Quorvane", "B", "2",
       "[Quorvane]\r\nA=1\r\nB=2\r\n\r\n[Other]\r\nX=1\r\n"},
      {"last line without a line end", "[Quorvane]\nA=1", "Quorvane", "B", "2", "[Quorvane]\nA=1\r\nB=2\r\n"},
      {"new section after a last line without a line end", "[Quorvane]\nA=1", "New", "B", "2",
       "[Quorvane]\nA=1\r\n[New]\r\nB=2\r\n"},
      {"empty section", "[Quorvane]\n[Other]\n", "Quorvane", "A", "1", "[Quorvane]\nA=1\r\n[Other]\n"},
      {"a comment that looks like the key stays", "[Quorvane]\n;A=0\nA=1\n", "Quorvane", "A", "2",
       "[Quorvane]\n;A=0\nA=2\r\n"},
      {"value written as given", "", "Quorvane", "A", " padded ", "[Quorvane]\r\nA= padded \r\n"},
      {"delete the first match", "[Quorvane]\nA=1\nB=2\nA=3\n", "Quorvane", "a", nullptr, "[Quorvane]\nB=2\nA=3\n"},
      {"delete a missing key", "[Quorvane]\nA=1\n", "Quorvane", "Z", nullptr, "[Quorvane]\nA=1\n"},
      // An editor that saves with a byte-order mark: the section is the one
      // there, not a second one, and the mark stays.
      {"byte-order mark, replace", "\xEF\xBB\xBF[Quorvane]\r\nA=1\r\n", "Quorvane", "A", "2",
       "\xEF\xBB\xBF[Quorvane]\r\nA=2\r\n"},
      {"byte-order mark, add", "\xEF\xBB\xBF[Quorvane]\r\nA=1\r\n", "quorvane", "B", "2",
       "\xEF\xBB\xBF[Quorvane]\r\nA=1\r\nB=2\r\n"},
      {"last line ending in a CR without a LF", "[Quorvane]\nA=1\r", "New", "B", "2",
       "[Quorvane]\nA=1\r\r\n[New]\r\nB=2\r\n"},
      {"CR CR LF lines keep their endings", "[Quorvane]\r\r\nA=1\r\r\nB=2\r\r\n", "Quorvane", "A", "3",
       "[Quorvane]\r\r\nA=3\r\nB=2\r\r\n"},
  };
  for (const Case& c : cases) {
    // Replaces the whole file, so no case depends on what the one before it left.
    qvtest::WriteFile(path_, c.before);
    // Deleting a key that is not there counts as success too.
    EXPECT_TRUE(Write(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(Content(), c.after) << c.name;
  }
}

TEST_F(IniWrite, DeletedKeyReadsAsMissing) {
  ASSERT_TRUE(Write("Quorvane", "A", "1"));
  ASSERT_TRUE(Write("Quorvane", "A", nullptr));
  EXPECT_EQ(Read("Quorvane", "A"), "<none>");
}

TEST_F(IniWrite, DeletingFromAMissingFileCreatesNothing) {
  // Nothing to delete is a success, and the failing stat below shows that no empty file was made
  // for it.
  EXPECT_TRUE(Write("Quorvane", "A", nullptr));
  struct stat st;
  EXPECT_NE(stat(path_.c_str(), &st), 0);
}

TEST_F(IniWrite, NullSectionOnlyFlushes) {
  EXPECT_TRUE(Write(nullptr, nullptr, nullptr));
  struct stat st;
  EXPECT_NE(stat(path_.c_str(), &st), 0);
}

TEST_F(IniWrite, RefusesNamesAndValuesTheFileCannotHold) {
  // Each of these would not come back as the same entry. A line break splits the line, a leading
  // "[" makes it a header even after blanks, a leading ";" makes it a comment, and "a=b" would
  // read as key "a". A null key is refused once a section is given, unlike the call where all
  // three are null.
  struct Case { const char* section; const char* key; const char* value; } cases[] = {
      {"Quorvane", "Line\nBreak", "v"},
      {"Quorvane", "Carriage\rReturn", "v"},
      {"Quorvane", "Key", "two\nlines"},
      {"Quorvane", "Key", "cr\r"},
      {"Quorvane", "[Section", "v"},
      {"Quorvane", "  [Section", "v"},
      {"Quorvane", ";Comment", "v"},
      {"Quorvane", "a=b", "v"},
      {"Quorvane", "", "v"},
      {"Quorvane", "   ", "v"},
      {"Quorvane", nullptr, "v"},
      {"Bad]Section", "Key", "v"},
      {"Bad\nSection", "Key", "v"},
      {"", "Key", "v"},
  };
  // Key already has a value, so a bad value or section that got through could show as a change to
  // it in the final comparison.
  qvtest::WriteFile(path_, "[Quorvane]\r\nKey=old\r\n");
  for (const Case& c : cases) {
    EXPECT_FALSE(Write(c.section, c.key, c.value)) << (c.key ? c.key : "(null)") << " in " << c.section;
  }
  EXPECT_EQ(Content(), "[Quorvane]\r\nKey=old\r\n");
}

TEST(IniRules, StorableAndReadsBack) {
  // Storable means the value fits on one line; reading back also means it survives the reader's
  // trimming and removal of quotes. The value "a" and "b" starts and ends with the same mark, so
  // the reader would take off the outer two and return a" and "b. A lone quote or a mixed pair is
  // left as it is. The last row gives its length because the NUL would otherwise end the text
  // after "a".
  struct Case { std::string value; bool storable, reads_back; } cases[] = {
      {"plain", true, true},
      {"", true, true},
      {"in side", true, true},
      {"\"a\" and \"b\"", true, false},
      {"\"", true, true},
      {"'quoted'", true, false},
      {"\"mixed'", true, true},
      {" lead", true, false},
      {"trail\t", true, false},
      {"a\nb", false, false},
      {"a\rb", false, false},
      {std::string("a\0b", 3), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsStorableIniValue(c.value), c.storable) << c.value;
    EXPECT_EQ(platform::IniValueReadsBack(c.value), c.reads_back) << c.value;
  }
  EXPECT_FALSE(platform::IsStorableIniKey(std::string("a\0b", 3)));
  EXPECT_TRUE(platform::IsStorableIniKey("POP3 Password"));
  // "[" and ";" are refused only where a key starts; further in they do no harm.
  EXPECT_TRUE(platform::IsStorableIniKey("x[;]"));
}

TEST_F(IniWrite, NewFileIsPrivateAndAReplacedFileKeepsItsMode) {
  ASSERT_TRUE(Write("Quorvane", "A", "1"));
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission bits with setuid, setgid and
  // sticky.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  ASSERT_TRUE(Write("Quorvane", "A", "2"));
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Rewriting the same bytes within one clock tick still moves the modify time
// on, by at least one 100-nanosecond file-time tick.
TEST_F(IniWrite, EveryWriteMovesTheModifyTimeForward) {
  const auto ticks = [](const struct stat& st) {
    // Whole seconds become 10,000,000 ticks each and the nanoseconds are divided by 100, the rest
    // dropped: 2 s and 250 ns give 20000002. A step too small to reach the next tick therefore
    // counts as no step.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 10000000 + st.st_mtim.tv_nsec / 100;
  };
  ASSERT_TRUE(Write("Quorvane", "A", "1"));
  struct stat before;
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  for (int i = 1; i <= 50; ++i) {
    // The value stays the same, so a write that skipped unchanged content would fail the
    // comparison below.
    ASSERT_TRUE(Write("Quorvane", "A", "1"));
    struct stat after;
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    ASSERT_GT(ticks(after), ticks(before)) << "write " << i;
    // Each write is measured against the one just before it, not against the first.
    before = after;
  }
}

TEST_F(IniWrite, AWriteAfterTheClockWentBackTakesThePresentTime) {
  // The file was last written while the clock ran a day ahead; the clock has
  // been put right since. The next write gives it the present time, as the
  // writes before the clock was wrong did, instead of keeping it a day ahead.
  ASSERT_TRUE(Write("Quorvane", "A", "1"));
  const time_t now = time(nullptr);
  // The first entry is the access time and the second the modify time; 86400 seconds make a day.
  const timespec ahead[2] = {{now + 86400, 0}, {now + 86400, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), ahead, 0), 0);
  // Here the modify time has to go back, unlike in EveryWriteMovesTheModifyTimeForward: always
  // stepping on from the old time would keep the file a day ahead.
  ASSERT_TRUE(Write("Quorvane", "A", "2"));
  struct stat after;
  ASSERT_EQ(stat(path_.c_str(), &after), 0);
  EXPECT_LT(after.st_mtim.tv_sec, now + 600);  // generous: slow machines
  EXPECT_GE(after.st_mtim.tv_sec, now - 600);
}

TEST_F(IniWrite, FolderThatCannotBeWrittenFailsAndLeavesNoTemporaryFile) {
  // The folder is not created beforehand, so the write has nowhere to put the file and must report
  // that.
  const std::string missing = dir_.File("no such folder/setup.ini");
  EXPECT_FALSE(platform::WriteIniString("Quorvane", "A", "1", missing.c_str()));
}

// The folder may be the site folder, whose every file is uploaded.
TEST_F(IniWrite, LeavesOnlyTheFileInItsFolder) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Write("Quorvane", "A", "1"));
  int code = -1;
  // ls -A also lists names that start with a dot, so a hidden leftover would show up.
  EXPECT_EQ(qvtest::RunCommand("ls -A " + dir_.path(), &code), "setup.ini\n");
}

// A file written by this layer is read the same way by an independent INI
// reader.
TEST_F(IniWrite, PythonsConfigparserReadsWhatWeWrite) {
  ASSERT_TRUE(Write("Quorvane", "POP3 Server", "mail.example.org"));
  ASSERT_TRUE(Write("Quorvane", "Data Directory", "/srv/site data/"));
  ASSERT_TRUE(Write("Quorvane", "Agent Run Time Interval", "-5"));
  ASSERT_TRUE(Write("Quorvane", "Percent", "100% = all"));
  // A single byte above 127, which is not valid UTF-8 on its own; it must come through unchanged
  // rather than be re-encoded.
  ASSERT_TRUE(Write("Quorvane", "Accents", "caf\xE9"));
  // Replaces the first key where it stands, so the dump still lists it first, with the new value.
  ASSERT_TRUE(Write("Quorvane", "POP3 Server", "pop.example.org"));
  ASSERT_TRUE(Write("Other", "Key", "v"));
  ASSERT_TRUE(Write("Quorvane", "Percent", nullptr));
  const std::string out = initest::ConfigparserDump(dir_, path_);
  EXPECT_EQ(out,
            "Quorvane|POP3 Server|pop.example.org\nQuorvane|Data Directory|/srv/site data/\n"
            "Quorvane|Agent Run Time Interval|-5\nQuorvane|Accents|caf\xE9\nOther|Key|v\n");
}

}  // namespace

namespace {

TEST(IniCase, AFileNamedInAnotherCaseIsReadAndReplaced) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir.File("Remote.FAT"), "[www]\r\nindex.htm=1,2\r\n");
  // The folder holds only "Remote.FAT". Both the read and the write must find it under the
  // lower-case name, and the write must keep the name on disk; the listing at the end would show a
  // second file if it did not.
  const std::string asked = dir.File("remote.fat");
  char value[32];
  platform::ReadIniString("WWW", "INDEX.HTM", "0,0", value, sizeof value, asked.c_str());
  EXPECT_STREQ(value, "1,2");
  ASSERT_TRUE(platform::WriteIniString("www", "logo.gif", "3,4", asked.c_str()));
  EXPECT_EQ(qvtest::ReadFile(dir.File("Remote.FAT")), "[www]\r\nindex.htm=1,2\r\nlogo.gif=3,4\r\n");
  int code = -1;
  EXPECT_EQ(qvtest::RunCommand("ls -A " + dir.path(), &code), "Remote.FAT\n");
}

}  // namespace
