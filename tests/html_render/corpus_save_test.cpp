// Every page of Debian's documentation packages named in html_corpus.h
// (pages no one here wrote) loads and saves as it was: the whitespace-blind
// text is the same, html5lib finds the same <pre> texts, blank for blank,
// and the same attribute values, and no parse error the original does not
// already have; and loading and saving the saved page again writes the same
// bytes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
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

// Loads `from` and saves it as `to`; false (with a failure) when either fails.
bool LoadAndSave(const std::string& from, const std::string& to, const std::string& page) {
  THTMLFileDocument document(from.c_str());
  EXPECT_EQ(document.loaded(), 1) << from;
  EXPECT_EQ(document.dropped_bytes(), 0) << from;
  if (document.Save(to.c_str()) == 1) return true;
  ADD_FAILURE() << "cannot save " << page << " as " << to;
  return false;
}

TEST(FileDocumentCorpus, EveryPageSavesAsItWasAndASecondLoadAndSaveChangesNothing) {
  const std::vector<std::string> pages = LargestFirst(htmltest::CorpusPages());
  ASSERT_GT(pages.size(), 500u) << "the corpus comes from Debian's python3-doc and debian-reference-en: "
                                   "scripts/install-deps.sh installs them";
  qvtest::TempDir folder;
  const std::string report = folder.File("report.txt");
  // One html5lib checker for all pages, comparing while the pages are saved.
  FILE* checker = popen(("/usr/bin/python3 " QV_SOURCE_DIR "/tests/html_render/html5lib_compare.py > " + report +
                         " 2>&1")
                            .c_str(),
                        "w");
  ASSERT_NE(checker, nullptr);
  // Should the checker die early, the writes below fail instead of killing the test.
  const auto previous_handler = std::signal(SIGPIPE, SIG_IGN);
  std::mutex checker_lock;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < pages.size();) {
      const std::string& page = pages[i];
      const std::string saved = folder.File("page" + std::to_string(i) + ".html");
      const std::string again = folder.File("again" + std::to_string(i) + ".html");
      if (!LoadAndSave(page, saved, page) || !LoadAndSave(saved, again, page)) continue;
      const std::string saved_bytes = qvtest::ReadFile(saved);
      // Only white space and the escapes of control bytes in quotes may differ.
      EXPECT_EQ(Normalized(saved_bytes), Normalized(htmltest::ReadWholeFile(page))) << page;
      EXPECT_TRUE(qvtest::ReadFile(again) == saved_bytes) << "a second load and save changed " << page;
      const std::lock_guard<std::mutex> hold(checker_lock);
      std::fprintf(checker, "%s\t%s\n", page.c_str(), saved.c_str());
      std::fflush(checker);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency())); n > 0; --n) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  const int status = pclose(checker);
  std::signal(SIGPIPE, previous_handler);
  const std::string output = qvtest::ReadFile(report);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("checked " + std::to_string(pages.size())), std::string::npos) << output;
}

}  // namespace
