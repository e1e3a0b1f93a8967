// The real HTML pages the tests and benchmarks read: the documentation that
// Debian ships in python3-doc and debian-reference-en. No one here wrote them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace htmltest {

// The Python documentation: the benchmark's pages.
inline const char* PythonDocRoot() { return "/usr/share/doc/python3-doc/html"; }
inline const char* DebianReferenceRoot() { return "/usr/share/doc/debian-reference-en/docs"; }

// Every .html file under root, sorted; empty when the package is not
// installed.
inline std::vector<std::string> PagesUnder(const char* root_path) {
  std::vector<std::string> pages;
  std::error_code error;
  const std::filesystem::path root = std::filesystem::canonical(root_path, error);
  if (error) return pages;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".html") pages.push_back(it->path().string());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

// The pages of both packages.
inline std::vector<std::string> CorpusPages() {
  std::vector<std::string> pages = PagesUnder(PythonDocRoot());
  const std::vector<std::string> reference = PagesUnder(DebianReferenceRoot());
  pages.insert(pages.end(), reference.begin(), reference.end());
  return pages;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace htmltest
