// Every page of the Python documentation (Debian's python3-doc, pages no one
// here wrote) loads and saves; the saved pages parse in html5lib without an
// error that the original page does not already have.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>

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
      if (value <= 31 || (value >= 128 && value <= 159)) {
        c = static_cast<char>(value);
        i += 2;
      }
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

TEST(FileDocumentCorpus, EveryPageLoadsAndSavesAndTheSavedPageParses) {
  const std::vector<std::string> pages = htmltest::CorpusPages();
  ASSERT_GT(pages.size(), 100u) << "the corpus comes from Debian's python3-doc: scripts/install-deps.sh installs it";
  qvtest::TempDir folder;
  const std::string listing = folder.File("pages.txt");
  std::ofstream pairs(listing);
  for (size_t i = 0; i < pages.size(); ++i) {
    THTMLFileDocument document(pages[i].c_str());
    ASSERT_EQ(document.loaded(), 1) << pages[i];
    const std::string saved = folder.File("page" + std::to_string(i) + ".html");
    ASSERT_EQ(document.Save(saved.c_str()), 1) << pages[i];
    EXPECT_EQ(document.dropped_bytes(), 0) << pages[i];
    // Only white space and the escapes of control bytes in quotes may differ.
    EXPECT_EQ(Normalized(qvtest::ReadFile(saved)), Normalized(htmltest::ReadWholeFile(pages[i]))) << pages[i];
    pairs << pages[i] << '\t' << saved << '\n';
  }
  pairs.close();
  int exit_code = -1;
  const std::string report = qvtest::RunCommand(
      "/usr/bin/python3 " QV_SOURCE_DIR "/tests/html_render/html5lib_errors.py " + listing + " 2>&1", &exit_code);
  EXPECT_EQ(exit_code, 0) << report;
  EXPECT_NE(report.find("checked " + std::to_string(pages.size())), std::string::npos) << report;
}

}  // namespace
