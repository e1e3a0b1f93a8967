// The parse cache: many reads of a file cost one read of it, and no change
// of the file by another program is missed, however quick.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "platform/ini_file.h"
#include "tests/support/io_counts.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Read(const std::string& path, const char* key) {
  char value[64];
  platform::ReadIniString("Quorvane", key, "<none>", value, sizeof value, path.c_str());
  return value;
}

TEST(IniCache, ManyReadsOfAFileReadItOnce) {
  if (qvtest::ReadCalls() < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  qvtest::TempDir dir;
  const std::string path = dir.File("setup.ini");
  std::vector<platform::IniChange> changes;
  for (int i = 0; i < 500; ++i) changes.push_back({"Quorvane", "Key " + std::to_string(i), std::to_string(i)});
  ASSERT_TRUE(platform::WriteIniStrings(changes, path.c_str()));
  usleep(100 * 1000);  // long enough ago that no rewrite in place can share its time
  const long long counting = qvtest::ReadCalls() - qvtest::ReadCalls();
  const long long before = qvtest::ReadCalls();
  for (int i = 0; i < 500; ++i) EXPECT_EQ(Read(path, ("Key " + std::to_string(i)).c_str()), std::to_string(i));
  EXPECT_LE(qvtest::ReadCalls() - before + counting, 2);
}

// Each way another program may change the file, at once after the last read
// or write of this layer and a while later.
TEST(IniCache, EveryChangeByAnotherProgramIsSeen) {
  qvtest::TempDir dir;
  const std::string path = dir.File("setup.ini");
  const struct {
    const char* what;
    void (*change)(const std::string& path, const char* bytes);
  } changes[] = {
      {"rewritten in place", [](const std::string& p, const char* bytes) { qvtest::WriteFile(p, bytes); }},
      {"replaced by rename",
       [](const std::string& p, const char* bytes) {
         qvtest::WriteFile(p + ".tmp", bytes);
         ASSERT_EQ(rename((p + ".tmp").c_str(), p.c_str()), 0);
       }},
  };
  for (const auto& c : changes) {
    for (const int wait_ms : {0, 60}) {
      SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(wait_ms) + " ms");
      ASSERT_TRUE(platform::WriteIniString("Quorvane", "A", "1", path.c_str()));
      usleep(wait_ms * 1000);
      EXPECT_EQ(Read(path, "A"), "1");
      c.change(path, "[Quorvane]\r\nA=2\r\n");  // the same size as the file it changes
      EXPECT_EQ(Read(path, "A"), "2");
      usleep(wait_ms * 1000);
      c.change(path, "[Quorvane]\r\nA=3\r\n");
      EXPECT_EQ(Read(path, "A"), "3");
      // A write starts from the file as it is, not from what was cached.
      ASSERT_TRUE(platform::WriteIniString("Quorvane", "B", "x", path.c_str()));
      EXPECT_EQ(qvtest::ReadFile(path), "[Quorvane]\r\nA=3\r\nB=x\r\n");
      c.change(path, "[Quorvane]\r\nA=4\r\nB=x\r\n");
      ASSERT_TRUE(platform::WriteIniString("Quorvane", "C", "y", path.c_str()));
      EXPECT_EQ(qvtest::ReadFile(path), "[Quorvane]\r\nA=4\r\nB=x\r\nC=y\r\n");
      ASSERT_EQ(unlink(path.c_str()), 0);
      EXPECT_EQ(Read(path, "A"), "<none>");
    }
  }
}

}  // namespace
