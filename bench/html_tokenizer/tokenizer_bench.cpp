// Prints the tokenizer's speed over the real documentation pages in MB/s,
// written at once and in the 16-byte pieces the file loader uses, beside
// libgumbo parsing the same pages in the same run, and the ratio.
#include <gumbo.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/html/html_document.h"
#include "tests/html_support/html_corpus.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best of `rounds` passes over every page, in MB/s (10^6 bytes per second).
template <typename Parse>
double BestSpeed(const std::vector<std::string>& pages, size_t bytes, int rounds, Parse parse) {
  double best = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    for (const std::string& page : pages) parse(page);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    best = std::max(best, static_cast<double>(bytes) / 1e6 / seconds);
  }
  return best;
}

void Tokenize(const std::string& page, size_t piece) {
  THTMLDocument document;
  document.BeginWrite();
  for (size_t at = 0; at < page.size(); at += piece) {
    document.Write(page.data() + at, static_cast<int>(std::min(piece, page.size() - at)));
  }
  document.EndWrite();
}

}  // namespace

int main() {
  std::vector<std::string> pages;
  size_t bytes = 0;
  for (const std::string& path : htmltest::PagesUnder(htmltest::PythonDocRoot())) {
    pages.push_back(htmltest::ReadWholeFile(path));
    bytes += pages.back().size();
  }
  if (pages.empty()) {
    std::fprintf(stderr, "no pages under %s: install python3-doc\n", htmltest::PythonDocRoot());
    return 1;
  }
  constexpr int kRounds = 3;
  const double whole = BestSpeed(pages, bytes, kRounds, [](const std::string& p) { Tokenize(p, p.size()); });
  const double pieces = BestSpeed(pages, bytes, kRounds, [](const std::string& p) { Tokenize(p, 16); });
  const double gumbo = BestSpeed(pages, bytes, kRounds, [](const std::string& p) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, p.data(), p.size());
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  });
  std::printf("%zu pages, %.1f MB of %s, best of %d passes\n", pages.size(), bytes / 1e6, htmltest::PythonDocRoot(),
              kRounds);
  std::printf("%-38s %9s %9s\n", "", "MB/s", "x gumbo");
  std::printf("%-38s %9.1f %9.2f\n", "THTMLDocument::Write, whole page", whole, whole / gumbo);
  std::printf("%-38s %9.1f %9.2f\n", "THTMLDocument::Write, 16-byte pieces", pieces, pieces / gumbo);
  std::printf("%-38s %9.1f %9.2f\n", "gumbo_parse", gumbo, 1.0);
  return 0;
}
