// Prints the tokenizer's speed over the Python documentation pages in MB/s,
// written at once and in 16-byte pieces, and THTMLFileDocument::Load's over
// the same pages read from their files, beside libgumbo parsing the same
// pages in the same run, and each figure over libgumbo's.
#include <gumbo.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/html/html_document.h"
#include "engine/html/html_file_document.h"
#include "tests/html_support/html_corpus.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best of `rounds` passes over every page, in MB/s (10^6 bytes per second).
template <typename Parse>
double BestSpeed(size_t pages, size_t bytes, int rounds, Parse parse) {
  double best = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    for (size_t i = 0; i < pages; ++i) parse(i);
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
  const std::vector<std::string> paths = htmltest::PagesUnder(htmltest::PythonDocRoot());
  std::vector<std::string> pages;
  size_t bytes = 0;
  for (const std::string& path : paths) {
    pages.push_back(htmltest::ReadWholeFile(path));
    bytes += pages.back().size();
  }
  if (pages.empty()) {
    std::fprintf(stderr, "no pages under %s: install python3-doc\n", htmltest::PythonDocRoot());
    return 1;
  }
  constexpr int kRounds = 5;
  const size_t count = pages.size();
  const double whole = BestSpeed(count, bytes, kRounds, [&](size_t i) { Tokenize(pages[i], pages[i].size()); });
  const double pieces = BestSpeed(count, bytes, kRounds, [&](size_t i) { Tokenize(pages[i], 16); });
  const double load = BestSpeed(count, bytes, kRounds, [&](size_t i) { THTMLFileDocument document(paths[i].c_str()); });
  const double gumbo = BestSpeed(count, bytes, kRounds, [&](size_t i) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, pages[i].data(), pages[i].size());
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  });
  std::printf("%zu pages, %.1f MB of %s, best of %d passes\n", count, bytes / 1e6, htmltest::PythonDocRoot(), kRounds);
  std::printf("%-40s %9s %9s\n", "", "MB/s", "x gumbo");
  std::printf("%-40s %9.1f %9.2f\n", "THTMLDocument::Write, whole page", whole, whole / gumbo);
  std::printf("%-40s %9.1f %9.2f\n", "THTMLDocument::Write, 16-byte pieces", pieces, pieces / gumbo);
  std::printf("%-40s %9.1f %9.2f\n", "THTMLFileDocument::Load, from the file", load, load / gumbo);
  std::printf("%-40s %9.1f %9.2f\n", "gumbo_parse", gumbo, 1.0);
  return 0;
}
