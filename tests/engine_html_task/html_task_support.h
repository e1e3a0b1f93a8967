// Shared by the page generation tests: an engine folder whose settings point
// at a data folder, a template folder and a site folder of their own; a
// task with probe tags; and readings of the site folder (pages, marks and
// which files a run wrote).
//
// Probe tags of the test task, beside those of tests/tag_support:
//   $PAGE(name,type)$  generates the page through GenerateFileCallback and
//                      writes its name (fails as a file-name tag does)
//   $BACK_NAME$        the task's back page name
//   $STOP$             interrupts the task
//   $STOP(file)$       interrupts it while the file exists
#pragma once

#include <brontel/setup.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "engine/html/tags/global_tag.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_value.h"
#include "engine/tasks/html_task.h"
#include "platform/file_attributes.h"
#include "tests/engine_entry/engine_test_support.h"
#include "tests/engine_entry/task_reports.h"
#include "tests/tag_support/probe_tags.h"
#include "tests/tag_support/tag_content.h"

namespace qvtest {

class TestHTMLTask : public THTMLTask {
 public:
  TestHTMLTask(TSetup* setup, TPersistentState* state) : THTMLTask(setup, state) {
    processor().Add(std::make_unique<PageTag>(this));
    processor().Add(std::make_unique<BackTag>(this));
    processor().Add(std::make_unique<StopTag>(this));
    tagtest::AddProbeTags(processor());
  }
  using THTMLTask::ResolveLinks;
  using THTMLTask::UpdateNeeded;

 private:
  class PageTag : public TGlobalTag {
   public:
    explicit PageTag(TestHTMLTask* task) : TGlobalTag("PAGE"), task_(task) {}
    int WriteValue(THTMLDocument& document, const char* const* arguments, int count) override {
      if (count < 2) return 0;
      if (!GenerateFileCallback(task_, arguments[0], arguments[1])) {
        SetTagError("Cannot open template %s", arguments[1]);
        return 0;
      }
      WriteTagText(document, arguments[0]);
      return 1;
    }

   private:
    TestHTMLTask* task_;
  };
  class BackTag : public TGlobalTag {
   public:
    explicit BackTag(TestHTMLTask* task) : TGlobalTag("BACK_NAME"), task_(task) {}
    int WriteValue(THTMLDocument& document, const char* const*, int) override {
      WriteTagText(document, task_->back_page());
      return 1;
    }

   private:
    TestHTMLTask* task_;
  };
  class StopTag : public TGlobalTag {
   public:
    explicit StopTag(TestHTMLTask* task) : TGlobalTag("STOP"), task_(task) {}
    int WriteValue(THTMLDocument&, const char* const* arguments, int count) override {
      if (count == 0 || access(arguments[0], F_OK) == 0) task_->Interrupt();
      return 1;
    }

   private:
    TestHTMLTask* task_;
  };
};

// The last-write times of the files of a folder tree, by path relative to it.
using FileTimes = std::map<std::string, std::string>;

class SiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& folder : {data_, templates_, site_}) RunCommand("mkdir -p '" + folder + "'");
    setup()->String("Data Directory", data_.c_str());
    setup()->String("HTML Template Directory", templates_.c_str());
    setup()->String("Local Directory", site_.c_str());
  }

  TSetup* setup() { return folder_.setup(); }
  TPersistentState* state() { return folder_.state(); }

  // A template "<type>.htm".
  void Template(const std::string& type, const std::string& text) { WriteFile(templates_ + type + ".htm", text); }
  // One run of a new task; its result.
  int32_t Generate() {
    TestHTMLTask task(setup(), state());
    return task.Run();
  }
  // Makes the next run generate, whatever changed.
  void ForgetLastUpdate() { state()->Time("Last Site Update Time", TTime()); }

  std::string Page(const std::string& name) const { return ReadFile(site_ + name); }
  bool InSite(const std::string& name) const { return access((site_ + name).c_str(), F_OK) == 0; }
  uint32_t Attributes(const std::string& name) const { return platform::GetFileAttributes((site_ + name).c_str()); }

  FileTimes SiteTimes() const {
    FileTimes times;
    const std::string listing = RunCommand("cd '" + site_ + "' && find . -type f -printf '%P %T@\\n'");
    size_t at = 0;
    for (size_t end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = listing.substr(at, end - at);
      const size_t blank = line.rfind(' ');
      times[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return times;
  }
  // The files of `after` that are new or whose time differs from `before`.
  static std::string Changed(const FileTimes& before, const FileTimes& after) {
    std::string changed;
    for (const auto& [name, time] : after) {
      const auto old = before.find(name);
      if (old == before.end() || old->second != time) changed += name + " ";
    }
    return changed;
  }
  // Inserts a new message into the forum of the data folder.
  void AddMessage(const char* forum_name, const char* subject, const std::string& body) {
    TForum* forum = _OpenForum(forum_name, data_.c_str());
    ASSERT_NE(forum, nullptr);
    TMail* message = tagtest::NewItem({subject, 0, body.c_str()});
    EXPECT_NE(_InsertMessage(message, forum), 0u);
    _CloseMessage(message);
    _CloseForum(forum);
  }
  // Moves a file's last write `seconds` into the past.
  static void Age(const std::string& path, int seconds) {
    RunCommand("touch -m -d '@" + std::to_string(time(nullptr) - seconds) + "' '" + path + "'");
  }

  EngineFolder folder_;
  TempDir root_;
  const std::string data_ = root_.File("data/");
  const std::string templates_ = root_.File("templates/");
  const std::string site_ = root_.File("site/");
  TaskHistory history_;
};

}  // namespace qvtest
