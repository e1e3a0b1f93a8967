// Every page of the Python documentation (Debian's python3-doc, pages no one
// here wrote) loads and saves; the saved pages parse in html5lib without an
// error that the original page does not already have.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/html/html_file_document.h"
#include "tests/html_support/html_corpus.h"
#include "tests/support/temp_dir.h"

namespace {

// The text without white space, with the %XX escapes of control bytes
// (which tags write inside double quotes) read back as the bytes.
std::string Normalized(const std::string& text) {
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2])) {
      const int value = std::stoi(text.substr(i + 1, 2), nullptr, 16);
      if (value <= 31 || value == 127) {
        c = static_cast<char>(value);
        i += 2;
      }
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

// The pages, largest first, so that the checker, which starts on each page
// as soon as it is saved, does not end up waiting for a big one at the end.
std::vector<std::string> LargestFirst(std::vector<std::string> pages) {
  std::stable_sort(pages.begin(), pages.end(), [](const std::string& a, const std::string& b) {
    return std::filesystem::file_size(a) > std::filesystem::file_size(b);
  });
  return pages;
}

TEST(FileDocumentCorpus, EveryPageLoadsAndSavesAndTheSavedPageParses) {
  const std::vector<std::string> pages = LargestFirst(htmltest::CorpusPages());
  ASSERT_GT(pages.size(), 100u) << "the corpus comes from Debian's python3-doc: scripts/install-deps.sh installs it";
  qvtest::TempDir folder;
  const std::string report = folder.File("report.txt");
  // One html5lib checker for all pages, parsing while the pages are saved.
  FILE* checker = popen(("/usr/bin/python3 " QV_SOURCE_DIR "/tests/html_render/html5lib_errors.py > " + report + " 2>&1")
                            .c_str(),
                        "w");
  ASSERT_NE(checker, nullptr);
  // Should the checker die early, the writes below fail instead of killing the test.
  const auto previous_handler = std::signal(SIGPIPE, SIG_IGN);
  for (size_t i = 0; i < pages.size(); ++i) {
    THTMLFileDocument document(pages[i].c_str());
    EXPECT_EQ(document.loaded(), 1) << pages[i];
    const std::string saved = folder.File("page" + std::to_string(i) + ".html");
    if (document.Save(saved.c_str()) != 1) {
      ADD_FAILURE() << "cannot save " << pages[i];
      continue;
    }
    EXPECT_EQ(document.dropped_bytes(), 0) << pages[i];
    // Only white space and the escapes of control bytes in quotes may differ.
    EXPECT_EQ(Normalized(qvtest::ReadFile(saved)), Normalized(htmltest::ReadWholeFile(pages[i]))) << pages[i];
    std::fprintf(checker, "%s\t%s\n", pages[i].c_str(), saved.c_str());
    std::fflush(checker);
  }
  const int status = pclose(checker);
  std::signal(SIGPIPE, previous_handler);
  const std::string output = qvtest::ReadFile(report);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("checked " + std::to_string(pages.size())), std::string::npos) << output;
}

}  // namespace
