// The public headers declare every number of the interface with a fixed
// width: a `long`, 64 bits here where a client written for the interface
// takes 32, would shift every record and argument after it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// The text of a header without its comments.
std::string WithoutComments(const std::string& text) {
  static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
  return std::regex_replace(text, comments, " ");
}

std::vector<std::string> PublicHeaders() {
  const std::string folder = std::string(QV_SOURCE_DIR) + "/engine/include/brontel/";
  std::vector<std::string> headers;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return headers;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0) headers.push_back(folder + name);
  }
  closedir(dir);
  return headers;
}

TEST(PublicHeaderTypes, NoHeaderDeclaresALong) {
  const std::vector<std::string> headers = PublicHeaders();
  ASSERT_GE(headers.size(), 10u);
  const std::regex long_type(R"(\blong\b)");
  for (const std::string& header : headers) {
    const std::string code = WithoutComments(qvtest::ReadFile(header));
    ASSERT_FALSE(code.empty()) << header;
    EXPECT_FALSE(std::regex_search(code, long_type)) << header << " declares a long";
  }
}

}  // namespace
