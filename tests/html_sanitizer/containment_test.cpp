// The sanitizer's output stays in its place in a page as a browser builds
// it: random tag soup of the allowed elements, sanitized, read back by
// html5lib inside the containers a template puts a body in
// (check_containment.py).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/html/sanitizer/mail_html_sanitizer.h"
#include "tests/support/temp_dir.h"

namespace {

// Start and end tags of the elements whose nesting a browser repairs, with
// and without attributes, text, comments and scripts, in random order.
std::string TagSoup(std::mt19937& random) {
  static const std::vector<std::string> kNames = {
      "table", "tr", "td", "th", "tbody", "thead", "tfoot", "p", "div", "li", "ul", "ol", "dl", "dt", "dd",
      "a", "b", "i", "u", "h1", "h2", "h3", "font", "blockquote", "pre", "center", "span", "em", "strong",
      "br", "hr", "img", "address", "sub", "big", "small", "tt", "s", "strike", "code", "q", "cite",
      // Formatting elements more often, so that alike ones nest deep.
      "font", "font", "font", "b", "b", "b"};
  static const std::vector<std::string> kAttributes = {"", "", "", " color=red", " size=2", " href=x", " align=center"};
  static const std::vector<std::string> kTexts = {"x", " y ", "z", "&amp;", "<!-- c -->", "<script>s</script>"};
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  std::string soup;
  for (int count = 1 + static_cast<int>(random() % 80); count > 0; --count) {
    const unsigned kind = random() % 10;
    if (kind < 5) soup += "<" + pick(kNames) + pick(kAttributes) + ">";
    else if (kind < 8) soup += "</" + pick(kNames) + ">";
    else soup += pick(kTexts);
  }
  return soup;
}

TEST(MailHtmlSanitizer, OutputStaysInItsPlaceInABrowsersTree) {
  qvtest::TempDir folder;
  std::mt19937 random(11);
  for (int i = 0; i < 1000; ++i) qvtest::WriteFile(folder.File(std::to_string(i)), SanitizeMailHtml(TagSoup(random)));
  int exit_code = -1;
  const std::string report = qvtest::RunCommand(
      "/usr/bin/python3 " QV_SOURCE_DIR "/tests/html_sanitizer/check_containment.py " + folder.path() + " 2>&1",
      &exit_code);
  EXPECT_EQ(exit_code, 0) << report;
  EXPECT_NE(report.find("1000 texts"), std::string::npos) << report;
}

}  // namespace
