// A program folder of its own for each test: QUORVANE_PROGRAM_DIR points at
// a fresh temporary folder while the test runs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/program_folder.h"
#include "tests/support/temp_dir.h"

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* value = getenv(platform::kProgramFolderVariable);
    had_value_ = value != nullptr;
    if (had_value_) saved_ = value;
    setenv(platform::kProgramFolderVariable, dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (had_value_) setenv(platform::kProgramFolderVariable, saved_.c_str(), 1);
    else unsetenv(platform::kProgramFolderVariable);
  }

  std::string File(const std::string& name) const { return dir_.File(name); }
  // Writes a settings file with the one section and the given lines.
  void WriteSettings(const std::string& lines, const std::string& name = "setup.ini") {
    qvtest::WriteFile(File(name), "[Quorvane]\r\n" + lines);
  }
  std::string Settings(const std::string& name = "setup.ini") { return qvtest::ReadFile(File(name)); }

  qvtest::TempDir dir_;

 private:
  bool had_value_ = false;
  std::string saved_;
};
