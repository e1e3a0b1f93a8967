// Every link attribute of every page of the Python documentation (Debian's
// python3-doc, pages no one here wrote) is set to the value read from it.
// The first rebuild of a tag may tidy its blanks and quotes, but every
// attribute keeps its name and value, and setting the values read once more
// renders the page to the same bytes. Each decoded value, written back as the
// escapers write it, reads back to itself. Every tenth page (of those up to
// 256 KB, whose html5lib trees stay small), rewritten, is parsed by html5lib
// beside the original: each element keeps its attributes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/html/html_attributes.h"
#include "engine/html/html_escape.h"
#include "engine/html/html_file_document.h"
#include "engine/html/html_finder.h"
#include "tests/html_support/document_text.h"
#include "tests/html_support/html_corpus.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kLinkAttributes[] = {"HREF", "SRC", "BACKGROUND", "CODEBASE"};

std::string SpanText(THTMLElement element, THTMLSpan span) {
  return std::string(element.Text() + (span.Found() ? span.start : 0), static_cast<size_t>(span.Length()));
}

// The tag's name and each attribute's name and stored value, as the walk sees them.
std::vector<std::string> Attributes(THTMLElement element) {
  std::vector<std::string> out{SpanText(element, TagNameSpan(element))};
  for (THTMLSpan name = NextAttribute(element, TagNameSpan(element)); name.Found(); name = NextAttribute(element, name)) {
    const THTMLSpan value = AttachedValueSpan(element, name);
    out.push_back(SpanText(element, name) + (value.Found() ? "=" + SpanText(element, value) : ""));
  }
  return out;
}

struct Counts {
  size_t links = 0;
  size_t escaped = 0;
  size_t failures = 0;
};

// Whether the value, written into a tag as the escapers write it (URL
// escapes first when it holds a "%"), reads back as itself.
bool ReadsBackEscaped(const char* value, Counts& counts) {
  std::string written = value;
  if (written.find('%') != std::string::npos) EncodeURL(written);
  EncodeEntities(written);
  counts.escaped += written != value;
  auto tag = htmltest::DocumentOf("<A HREF=x>");
  const THTMLElementSpan set = tag->SetAttributeValue(0, FindAttribute(tag->Element(0), "HREF"), written.c_str());
  char again[4100];
  return tag->GetAttributeValue(0, set.span, again, sizeof again) == 1 && std::string(again) == value;
}

// Sets every link attribute of the document to its stored text, checking
// that the tag keeps its attributes and that the decoded value survives
// being written escaped.
void SetEveryLink(THTMLDocument& document, const std::string& page, Counts& counts) {
  THTMLFinder finder(document);
  char stored[4100];
  char value[4100];
  for (const char* attribute : kLinkAttributes) {
    for (THTMLElementSpan found = finder.FindNextAttribute(attribute, -1); found.Found();
         found = finder.FindNextAttribute(attribute, found.index)) {
      ++counts.links;
      ASSERT_EQ(document.GetAttributeValue(found.index, found.span, value, sizeof value), 1) << page;
      const THTMLSpan value_span = AttributeValueSpan(document.Element(found.index), found.span);
      ASSERT_EQ(document.GetAttributeText(found.index, value_span, stored, sizeof stored), 1) << page;
      const std::vector<std::string> before = Attributes(document.Element(found.index));
      found = document.SetAttributeValue(found.index, found.span, stored);
      ASSERT_TRUE(found.Found()) << page;
      if (Attributes(document.Element(found.index)) != before && counts.failures++ < 20) {
        ADD_FAILURE() << page << ": the tag with " << attribute << "=" << stored << " changed its attributes";
      }
      if (!ReadsBackEscaped(value, counts) && counts.failures++ < 20) {
        ADD_FAILURE() << page << ": " << value << " does not read back when written escaped";
      }
    }
  }
}

TEST(LinkCorpus, EveryLinkValueSurvivesBeingSetToWhatWasRead) {
  const std::vector<std::string> pages = htmltest::CorpusPages();
  ASSERT_GT(pages.size(), 100u) << "the corpus comes from Debian's python3-doc: scripts/install-deps.sh installs it";
  qvtest::TempDir folder;
  const std::string report = folder.File("report.txt");
  FILE* checker = popen(
      ("/usr/bin/python3 " QV_SOURCE_DIR "/tests/html_links/html5lib_attributes.py > " + report + " 2>&1").c_str(), "w");
  ASSERT_NE(checker, nullptr);
  const auto previous_handler = std::signal(SIGPIPE, SIG_IGN);
  Counts counts;
  size_t parsed = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    THTMLFileDocument document(pages[i].c_str());
    SetEveryLink(document, pages[i], counts);
    const std::string once = htmltest::HtmlOf(document);
    if (i % 10 == 0 && once.size() <= 256 * 1024) {
      const std::string rewritten = folder.File("page" + std::to_string(i) + ".html");
      qvtest::WriteFile(rewritten, once);
      std::fprintf(checker, "%s\t%s\n", pages[i].c_str(), rewritten.c_str());
      std::fflush(checker);
      ++parsed;
    }
    SetEveryLink(document, pages[i], counts);
    if (htmltest::HtmlOf(document) != once && counts.failures++ < 20) {
      ADD_FAILURE() << pages[i] << " renders otherwise when its links are set again";
    }
  }
  const int status = pclose(checker);
  std::signal(SIGPIPE, previous_handler);
  const std::string output = qvtest::ReadFile(report);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("checked " + std::to_string(parsed)), std::string::npos) << output;
  EXPECT_EQ(counts.failures, 0u);
  EXPECT_GT(counts.links, 50000u);
  EXPECT_GT(counts.escaped, 100u);
}

}  // namespace
