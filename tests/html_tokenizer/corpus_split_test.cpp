// The tokenizer over real pages no one here wrote (the documentation pages
// of html_corpus.h): the elements do not depend on how a page is cut into
// pieces.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/html/html_document.h"
#include "tests/html_support/document_dump.h"
#include "tests/html_support/html_corpus.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(TokenizerCorpus, EveryPageGivesTheSameElementsHoweverItIsCut) {
  // A few real pages hold words longer than a token keeps; their reports go
  // to an error log of this test's own, not the program folder's.
  qvtest::TempDir program_folder;
  setenv("QUORVANE_PROGRAM_DIR", program_folder.path().c_str(), 1);
  const std::vector<std::string> pages = htmltest::CorpusPages();
  ASSERT_GT(pages.size(), 100u) << "the corpus comes from Debian's python3-doc and debian-reference-en: "
                                   "scripts/install-deps.sh installs them";
  size_t bytes = 0, elements = 0;
  for (const std::string& page : pages) {
    const std::string text = htmltest::ReadWholeFile(page);
    bytes += text.size();
    THTMLDocument whole, sixteen, bytewise;
    htmltest::WriteInPieces(whole, text);
    htmltest::WriteInPieces(sixteen, text, 16);
    htmltest::WriteInPieces(bytewise, text, 1);
    const std::string expected = htmltest::RecordBytes(whole);
    EXPECT_EQ(htmltest::RecordBytes(sixteen), expected) << page;
    EXPECT_EQ(htmltest::RecordBytes(bytewise), expected) << page;
    EXPECT_GT(whole.ElementCount(), 0) << page;
    elements += static_cast<size_t>(whole.ElementCount());
  }
  RecordProperty("pages", static_cast<int>(pages.size()));
  RecordProperty("elements", static_cast<int>(elements));
  EXPECT_GT(bytes, 1000000u);
  unsetenv("QUORVANE_PROGRAM_DIR");
}

}  // namespace
