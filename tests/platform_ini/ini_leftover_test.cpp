// Nothing of the INI layer stays beside a file (its folder may be the site
// folder, whose every file is uploaded): not after a write, and not after a
// writer was killed, once the next process has read or written the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Listing(const qvtest::TempDir& dir) {
  int code = -1;
  return qvtest::RunCommand("ls -A '" + dir.path() + "'", &code);
}

// Runs work in a child process; its exit status.
int InChild(const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) _exit(work() ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<platform::IniChange> Keys(int round) {
  std::vector<platform::IniChange> changes;
  for (int i = 0; i < 5000; ++i) {
    changes.push_back({"/www/", "page" + std::to_string(i) + ".htm", std::to_string(round) + "," + std::to_string(i)});
  }
  return changes;
}

// Keys listed in the file's one section.
int KeyCount(const std::string& path) {
  std::vector<char> list(200000);
  const uint32_t n = platform::ReadIniKeys("/www/", list.data(), static_cast<uint32_t>(list.size()), path.c_str());
  int count = 0;
  for (uint32_t i = 0; i < n; ++i) count += list[i] == '\0';
  return count;
}

TEST(IniLeftovers, WhatACrashLeftIsRemovedByTheNextWriteOrFirstRead) {
  qvtest::TempDir dir;
  const std::string path = dir.File("setup.ini");
  ASSERT_TRUE(platform::WriteIniString("Quorvane", "A", "1", path.c_str()));
  const std::string leftover = dir.File(".setup.ini.new");
  qvtest::WriteFile(leftover, "[Quorvane]\r\nA=half");
  // A process that only reads the file.
  EXPECT_EQ(InChild([&] {
              char value[8];
              platform::ReadIniString("Quorvane", "A", "", value, sizeof value, path.c_str());
              return std::string(value) == "1";
            }),
            0);
  EXPECT_EQ(Listing(dir), "setup.ini\n");
  // And any write.
  qvtest::WriteFile(leftover, "[Quorvane]\r\nA=half");
  ASSERT_TRUE(platform::WriteIniString("Quorvane", "A", "2", path.c_str()));
  EXPECT_EQ(Listing(dir), "setup.ini\n");
}

TEST(IniLeftovers, AWriterKilledAtAnyMomentLeavesAWholeFileAndNothingElse) {
  qvtest::TempDir dir;
  const std::string path = dir.File("remote.fat");
  ASSERT_TRUE(platform::WriteIniStrings(Keys(0), path.c_str()));
  std::mt19937 random(5);
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t writer = fork();
    if (writer == 0) {
      for (int i = 0;; ++i) platform::WriteIniStrings(Keys(round * 1000 + i), path.c_str());
    }
    usleep(static_cast<useconds_t>(random() % 40000));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    // The next process to touch the file finds it whole and cleans up.
    EXPECT_EQ(InChild([&] { return KeyCount(path) == 5000; }), 0);
    EXPECT_EQ(Listing(dir), "remote.fat\n");
  }
}

}  // namespace
