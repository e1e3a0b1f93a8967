// A whole site made by the product's own templates (app/first-run) over the
// content of community_content.h, and its reading by linkchecker; shared by
// the page generation and the clean-up tests.
#pragma once

#include <sys/stat.h>

#include <string>

#include "tests/engine_html_task/community_content.h"
#include "tests/engine_html_task/html_task_support.h"

namespace qvtest {

class WholeSiteTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    const std::string shipped = std::string(QV_SOURCE_DIR) + "/app/first-run/";
    RunCommand("cp '" + shipped + "'*.htm '" + shipped + "'*.gif '" + shipped + "quorvane.css' '" + templates_ + "'");
    setup()->String("Program directory", shipped.c_str());  // the survey fragments
    // The link checker reads as another user.
    chmod(root_.path().c_str(), 0755);
  }
  int32_t GenerateSite() {
    THTMLTask task(setup(), state());
    return task.Run();
  }
  size_t PageCount() {
    return std::stoul(RunCommand("ls '" + site_ + "' | grep -c '\\.htm'"));
  }
  // linkchecker over file:// from the five root pages, which reach every
  // page; its report, and its exit code in *exit_code (0: no broken link).
  std::string CheckLinks(int* exit_code) {
    RunCommand("chmod -R a+rX '" + root_.path() + "'");
    std::string roots;
    for (const auto& [setting, page] : kRootPages) roots += " 'file://" + site_ + page + "'";
    return RunCommand("linkchecker --no-status --no-warnings --threads 4" + roots + " 2>/dev/null", exit_code);
  }
};

}  // namespace qvtest
