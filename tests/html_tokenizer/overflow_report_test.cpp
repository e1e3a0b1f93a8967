// A word or tag longer than the token is reported once, through the history
// relay and the error log, however many bytes it lost.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <brontel/reporting.h>

#include "engine/html/html_document.h"
#include "tests/html_support/document_dump.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> history;

void RecordHistory(const char* text) { history.push_back(text); }

class OverflowReport : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUORVANE_PROGRAM_DIR", folder_.path().c_str(), 1);
    history.clear();
    _SetVisualFunctions("HISTORY", reinterpret_cast<TVisualFunction>(&RecordHistory));
  }
  void TearDown() override {
    _SetVisualFunctions("HISTORY", nullptr);
    unsetenv("QUORVANE_PROGRAM_DIR");
  }
  std::string ErrorLog() const { return qvtest::ReadFile(folder_.File("error.log")); }

  qvtest::TempDir folder_;
};

TEST_F(OverflowReport, EachOverLongTokenIsReportedOnceWithItsCount) {
  struct Case { std::string text; size_t piece; std::vector<std::string> lines; } cases[] = {
      {std::string(4096, 'x'), 0, {}},
      {std::string(4100, 'x'), 0, {"4 bytes dropped"}},
      {std::string(4100, 'x'), 1, {"4 bytes dropped"}},  // once, even fed byte by byte
      {std::string(5000, 'w') + " <" + std::string(4098, 't') + ">", 16, {"904 bytes dropped", "2 bytes dropped"}},
      {"<" + std::string(4097, 't'), 0, {"1 bytes dropped"}},  // an unfinished tag, dropped at the end
  };
  for (const Case& c : cases) {
    history.clear();
    THTMLDocument document;
    htmltest::WriteInPieces(document, c.text, c.piece);
    ASSERT_EQ(history.size(), c.lines.size()) << c.text.size();
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(history[i], "Cannot keep a word or tag longer than 4096 bytes: " + c.lines[i]);
    }
  }
  // The report is a failure line: it reaches the error log as well.
  EXPECT_NE(ErrorLog().find("] Cannot keep a word or tag longer than 4096 bytes: 904 bytes dropped\r\n"),
            std::string::npos);
}

}  // namespace
