// A gtest fixture for the template tags: the test content (tag_content.h) in
// a data folder of its own, settings that point at it handed to the tag
// engine, and a tag processor with the probe tags (probe_tags.h). The
// engine's contexts are reset before and after each test.
#pragma once

#include <brontel/setup.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_processor.h"
#include "tests/support/temp_dir.h"
#include "tests/tag_support/probe_tags.h"
#include "tests/tag_support/tag_content.h"

namespace tagtest {

class TagTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(MakeTagContent(Folder()));
    settings_ = std::make_unique<TSetup>("tag-test.ini");
    ASSERT_GE(settings_->SetString("Data Directory", Folder().c_str()), 0);
    ResetAll();
    SetTagSettings(settings_.get());
    AddTags(processor_);
  }
  // The tags the tests use: the probe tags.
  virtual void AddTags(TTagProcessor& processor) { AddProbeTags(processor); }
  void TearDown() override {
    ResetAll();
    SetTagSettings(nullptr);
  }
  static void ResetAll() {
    ResetMessageContext();
    ResetObjectContext();
    ResetTagEngine();
  }

  std::string Folder() const { return folder_.path() + "/"; }
  // The page of a template, its line breaks (rendered as CR LF) shown as
  // "\n".
  std::string Page(const std::string& text) {
    std::string page = Generate(processor_, text);
    for (size_t at = page.find("\r\n"); at != std::string::npos; at = page.find("\r\n", at)) page.erase(at, 1);
    return page;
  }

  qvtest::TempDir folder_;
  std::unique_ptr<TSetup> settings_;
  TTagProcessor processor_;
};

}  // namespace tagtest
