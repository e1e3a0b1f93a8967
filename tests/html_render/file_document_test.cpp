/*
 * Checks how an HTML document is read from disk and written back, mostly by comparing the saved
 * bytes with an expected string. Documents are filled by loading a page or by writing into an
 * empty one, which is what constructing on a missing file name gives. The flags then decide the
 * form that Save writes: the document's own line breaks, lines re-wrapped at 79 columns, or a
 * numbered dump of the elements. Later tests cover failed saves, replacing an existing page and
 * dumping a range.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/html/html_creators.h"
#include "engine/html/html_file_document.h"
#include "tests/html_support/document_dump.h"
#include "tests/support/temp_dir.h"

namespace {

using Elements = std::vector<std::string>;

// The name out.htm is fixed, so a second call replaces the first result and a test can load that
// name to read the page back. A failed save is reported but does not stop the test.
std::string Saved(THTMLFileDocument& document, const qvtest::TempDir& folder) {
  const std::string path = folder.File("out.htm");
  EXPECT_EQ(document.Save(path.c_str()), 1);
  return qvtest::ReadFile(path);
}

TEST(FileDocument, LoadReadsTheFileThroughTheTokenizer) {
  qvtest::TempDir folder;
  qvtest::WriteFile(folder.File("page.htm"), "<P>Hello , world\r\n$NAME$ x");
  THTMLFileDocument document(folder.File("page.htm").c_str());
  EXPECT_EQ(document.loaded(), 1);
  EXPECT_EQ(document.flags(), THTMLDocument::kFlagComplete | THTMLDocument::kFlagOwnLineBreaks);
  // CR and LF together give one b element, while the single blanks between words give no element
  // of their own.
  EXPECT_EQ(htmltest::Describe(document), (Elements{"t:P#2", "w:Hello", "w:,", "w:world", "b", "w:$NAME$", "w:x"}));
  EXPECT_GT(document.last_write_time().Ticks(), 0u);
}

TEST(FileDocument, LoadOfAMissingFileLeavesTheDocumentEmpty) {
  qvtest::TempDir folder;
  THTMLFileDocument document(folder.File("missing.htm").c_str());
  EXPECT_EQ(document.loaded(), 0);
  // Text goes in first so that the zero count below shows that a failed Load empties the document
  // instead of keeping its old content.
  htmltest::WriteInPieces(document, "old");
  EXPECT_EQ(document.Load(folder.File("missing.htm").c_str()), 0);
  EXPECT_EQ(document.ElementCount(), 0);
  EXPECT_EQ(document.flags(), 0);
}

TEST(FileDocument, LoadThenSaveWritesTheElementsAsTheyWereRead) {
  // A lone LF becomes CR LF, CR LF inside a tag becomes two blanks, and a tab in a quoted
  // attribute becomes %09. A tab in plain text stays, and a tag cut off by the end of the file is
  // dropped.
  struct Case { std::string file, saved; } cases[] = {
      {"<HTML>\r\n<BODY>\r\n<P>Hello, <B>world</B>!</P>\r\n</BODY></HTML>\r\n",
       "<HTML>\r\n<BODY>\r\n<P>Hello, <B>world</B>!</P>\r\n</BODY></HTML>\r\n"},
      {"Hello , world\n", "Hello , world\r\n"},  // the punctuation keeps its blank here
      {"a  b   c\n", "a  b   c\r\n"},          // every blank of a run stays
      {"</b> <i> x \n", "</b> <i> x \r\n"},
      {"  lead\ttab\n", "  lead\ttab\r\n"},
      {"<A\r\nHREF=x>\n", "<A  HREF=x>\r\n"},
      {"<!-- a\r\nb -->\n", "<!-- a\r\nb -->\r\n"},
      {"<IMG ALT=\"x\ty\">\n", "<IMG ALT=\"x%09y\">\r\n"},
      {"<IMG ALT=\"Bob\x92s \x93new\x94 menu\">\n", "<IMG ALT=\"Bob\x92s \x93new\x94 menu\">\r\n"},
      {"\xE9t\xE9 \x80\n", "\xE9t\xE9 \x80\r\n"},
      {"<A HREF", ""},
  };
  for (const Case& c : cases) {
    qvtest::TempDir folder;
    qvtest::WriteFile(folder.File("in.htm"), c.file);
    THTMLFileDocument document(folder.File("in.htm").c_str());
    EXPECT_EQ(Saved(document, folder), c.saved) << c.file;
  }
}

// A page saved, loaded and saved again is written with the same bytes as
// the first time: nothing grows or shrinks from one cycle to the next.
TEST(FileDocument, ASecondLoadAndSaveChangesNothing) {
  const std::string cases[] = {
      "<pre><span>status</span> <span>=</span> <span>converter</span>(x)</pre>\n",
      "a  b   c \r\n  d\t e",
      "<P> x <B>y</B> , z </P> \n",
      "<IMG ALT=\"x\ty\" TITLE=\"Bob\x92s \x93new\x94 menu\">\n",
      "<!--  a\r\n  b  -->  <A\r\nHREF=x>",
      "tail  ",
  };
  for (const std::string& page : cases) {
    qvtest::TempDir folder;
    qvtest::WriteFile(folder.File("in.htm"), page);
    THTMLFileDocument first(folder.File("in.htm").c_str());
    const std::string saved = Saved(first, folder);
    THTMLFileDocument second(folder.File("out.htm").c_str());
    // The comparison is with the first save, not the input, because the first save may change
    // bytes: the tab in ALT becomes %09 once and must not be escaped again.
    EXPECT_EQ(Saved(second, folder), saved) << page;
  }
}

TEST(FileDocument, SaveWithoutOwnLineBreaksRewrapsAt79Columns) {
  qvtest::TempDir folder;
  THTMLFileDocument document(folder.File("none").c_str());
  std::string input;
  // With their blanks the words take 10 * 6 + 30 * 7 = 270 columns, so lines of at most 80 columns
  // need at least four.
  for (int i = 0; i < 40; ++i) input += "word" + std::to_string(i) + " ";
  // The first long run follows a well-filled line and so starts a new one. The second follows only
  // </B> and a blank, 5 columns, and so stays on that line.
  input += "<B>" + std::string(100, 'l') + "</B> " + std::string(90, 'm') + " end";
  htmltest::WriteInPieces(document, input);
  document.AddElement(THTMLLineBreakCreator());
  const std::string saved = Saved(document, folder);
  std::istringstream lines(saved);
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) {
    // getline removes only the LF; a CR left behind would count as a column in the width check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    got.push_back(line);
  }
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0].rfind("word0 word1 ", 0), 0u);
  for (const std::string& line : got) {
    const bool long_element = line.find(std::string(79, 'l')) != std::string::npos ||
                              line.find(std::string(79, 'm')) != std::string::npos;
    // 79 columns, and the blank before a word that still fits.
    if (!long_element) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
  // An element of 79 or more columns starts its own line unless the line
  // has at most 10 columns so far.
  EXPECT_NE(saved.find("word39 <B>\r\n" + std::string(100, 'l') + "\r\n</B> " + std::string(90, 'm') + "\r\nend"),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("\r\n\r\n"), std::string::npos);  // no line-break element is written
  EXPECT_EQ(saved.substr(saved.size() - 3), "end");
}

// Re-wrapping leaves line-break elements out altogether: the words on both
// sides of one still get their blank.
TEST(FileDocument, SaveRewrapIgnoresLineBreakElements) {
  qvtest::TempDir folder;
  THTMLFileDocument document(folder.File("none").c_str());
  document.AddElement(THTMLWordCreator("a", 1));
  document.AddElement(THTMLLineBreakCreator());
  document.AddElement(THTMLWordCreator("b", 1));
  document.AddElement(THTMLLineBreakCreator());
  document.AddElement(THTMLLineBreakCreator());
  document.AddElement(THTMLWordCreator(",", 1));
  // With this flag set, Save would write the line breaks and the test would not reach the
  // re-wrapping at all.
  ASSERT_EQ(document.flags() & THTMLDocument::kFlagOwnLineBreaks, 0);
  // Two breaks in a row still give a single blank, and the comma keeps its blank in this form of
  // saving too.
  EXPECT_EQ(Saved(document, folder), "a b ,");
}

TEST(FileDocument, SaveWithDebugDumpNumbersEachElement) {
  qvtest::TempDir folder;
  THTMLFileDocument document(folder.File("none").c_str());
  htmltest::WriteInPieces(document, "word\n<B>");
  document.SetFlags(THTMLDocument::kFlagDebugDump);
  EXPECT_EQ(Saved(document, folder), "[  0] word\r\n[  1] ***LINEFEED***\r\n[  2] <B>\r\n");
}

TEST(FileDocument, SaveWritesAnElementOfAnyLength) {
  qvtest::TempDir folder;
  THTMLFileDocument document(folder.File("none").c_str());
  // 5 characters, 4089 tabs and the closing quote make 4095. Tabs are used because escaping makes
  // the written tag far longer than the one read.
  const std::string tag = "A T=\"" + std::string(4089, '\t') + "\"";
  ASSERT_EQ(tag.size(), 4095u);
  document.BeginWrite();
  document.Write(("<" + tag + ">\n").data(), static_cast<int>(tag.size() + 3));
  document.EndWrite();
  const std::string saved = Saved(document, folder);
  // Brackets 2, text before the tabs 5, tabs 12267, quote 1 and CR LF 2 make 12277 bytes.
  EXPECT_EQ(saved.size(), 2 + 5 + 3 * 4089 + 1 + 2);  // every tab escaped as %09
}

TEST(FileDocument, SaveClearsTheModifiedFlag) {
  qvtest::TempDir folder;
  THTMLFileDocument document(folder.File("none").c_str());
  document.SetFlags(THTMLDocument::kFlagModified);
  EXPECT_EQ(document.Save(folder.File("no-such-folder/x.htm").c_str()), 0);
  EXPECT_NE(document.flags() & THTMLDocument::kFlagModified, 0);  // not even opened
  Saved(document, folder);
  EXPECT_EQ(document.flags() & THTMLDocument::kFlagModified, 0);
}

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const qvtest::TempDir& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.push_back(entry.path().filename());
  // directory_iterator gives names in no fixed order, so a comparison with a list needs them
  // sorted.
  std::sort(names.begin(), names.end());
  return names;
}

// A write that fails part-way (here: the file-size limit, as a full disk
// would) fails the save and leaves the old page as it was, with no new
// file beside it and the document still marked as modified.
TEST(FileDocument, AFailedWriteKeepsTheOldPage) {
  qvtest::TempDir folder;
  THTMLFileDocument document(folder.File("none").c_str());
  std::string input;
  // 20000 * 5 bytes plus CR LF make 100002, past the limit of 70000 set below, so the page cannot
  // be written whole.
  for (int i = 0; i < 20000; ++i) input += "word ";
  htmltest::WriteInPieces(document, input + "\n");
  document.SetFlags(THTMLDocument::kFlagModified);
  const std::string path = folder.File("page.htm");
  qvtest::WriteFile(path, "old page");
  rlimit saved_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  // By default SIGXFSZ ends the process when a write passes the limit; when ignored, the write
  // fails with an error that Save can report.
  const auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved_limit;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 70000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = document.Save(path.c_str());
  // The limit and the signal handling apply to the whole process, so both are put back before the
  // checks and the second save.
  setrlimit(RLIMIT_FSIZE, &saved_limit);
  signal(SIGXFSZ, previous_handler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(qvtest::ReadFile(path), "old page");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"page.htm"});
  EXPECT_NE(document.flags() & THTMLDocument::kFlagModified, 0);
  // The same document is saved again, which shows that the failed attempt lost none of its
  // elements.
  EXPECT_EQ(document.Save(path.c_str()), 1);
  EXPECT_EQ(qvtest::ReadFile(path).size(), 20000u * 5 + 2);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"page.htm"});
  EXPECT_EQ(document.flags() & THTMLDocument::kFlagModified, 0);
}

// A save replaces the page under the name it already has (found ignoring
// case) and keeps its permission bits.
TEST(FileDocument, SaveReplacesThePageAndKeepsItsPermissions) {
  qvtest::TempDir folder;
  const std::string path = folder.File("Page.htm");
  qvtest::WriteFile(path, "old page, longer than the new one");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  THTMLFileDocument document(folder.File("none").c_str());
  htmltest::WriteInPieces(document, "new\n");
  // On a case-sensitive file system, simply opening page.htm would create a second file beside
  // Page.htm, which the list of names below would reveal.
  EXPECT_EQ(document.Save(folder.File("page.htm").c_str()), 1);
  EXPECT_EQ(qvtest::ReadFile(path), "new\r\n");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"Page.htm"});
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(FileDocument, DumpSectionWritesTheRangeToTheCurrentFolder) {
  qvtest::TempDir folder;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // DumpSection takes no path and writes section.htm to the working folder, so the test moves into
  // its temporary folder first.
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  THTMLDocument document;
  htmltest::WriteInPieces(document, "a <B>b</B> c");
  // The elements are 0 a, 1 blank, 2 <B>, 3 b, 4 </B>; the end is exclusive, so 1 to 4 gives the
  // blank, <B> and b.
  const int result = document.DumpSection(1, 4);
  const std::string dumped = qvtest::ReadFile(folder.File("section.htm"));
  // The working folder is shared by the whole process, so it is restored before the results are
  // checked.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dumped, " <B>b");
}

}  // namespace
