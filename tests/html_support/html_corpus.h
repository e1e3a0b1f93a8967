// The real HTML pages the tests and benchmarks read: the Python documentation
// that Debian ships (package python3-doc). No one here wrote them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace htmltest {

inline const char* CorpusRoot() { return "/usr/share/doc/python3-doc/html"; }

// Every .html file under the corpus root, sorted; empty when the package is
// not installed.
inline std::vector<std::string> CorpusPages() {
  std::vector<std::string> pages;
  std::error_code error;
  const std::filesystem::path root = std::filesystem::canonical(CorpusRoot(), error);
  if (error) return pages;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".html") pages.push_back(it->path().string());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace htmltest
