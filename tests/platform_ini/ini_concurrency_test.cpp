/*
 * Sets two writers on one INI file at the same moment, first as threads and then as forked
 * processes, and checks that no write is lost. Each writer adds its own prefixed keys and rewrites
 * a shared key after each one, so the two compete both for the whole file and for a single line.
 * When both have ended, the parent reads every key back and then counts the listing.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ini_file.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kWritesPerWriter = 60;

// Writes kWritesPerWriter keys "<prefix><i>" = "<i>", each also rewriting a
// key both writers share; true when every write succeeded.
bool WriteKeys(const std::string& path, const std::string& prefix) {
  bool ok = true;
  for (int i = 0; i < kWritesPerWriter; ++i) {
    const std::string key = prefix + std::to_string(i);
    // Unlike &&, &= still makes the call after an earlier failure, so a writer does all its writes
    // either way.
    ok &= platform::WriteIniString("Quorvane", key.c_str(), std::to_string(i).c_str(), path.c_str());
    ok &= platform::WriteIniString("Quorvane", "Shared", prefix.c_str(), path.c_str());
  }
  return ok;
}

void ExpectAllKeys(const std::string& path, const std::vector<std::string>& prefixes) {
  for (const std::string& prefix : prefixes) {
    for (int i = 0; i < kWritesPerWriter; ++i) {
      const std::string key = prefix + std::to_string(i);
      char value[32];
      platform::ReadIniString("Quorvane", key.c_str(), "lost", value, sizeof value, path.c_str());
      EXPECT_EQ(std::string(value), std::to_string(i)) << key;
    }
  }
  char keys[8192];
  platform::ReadIniKeys("Quorvane", keys, sizeof keys, path.c_str());
  int count = 0;
  for (const char* k = keys; *k; k += strlen(k) + 1) ++count;
  // With two prefixes this is 2 * 60 + 1 = 121, the one being "Shared"; a stray key fails here
  // though every value above was right.
  EXPECT_EQ(count, static_cast<int>(prefixes.size()) * kWritesPerWriter + 1);
}

TEST(IniConcurrency, TwoThreadsLoseNoWrite) {
  qvtest::TempDir dir;
  const std::string path = dir.File("state.ini");
  bool ok_a = false, ok_b = false;
  std::thread a([&] { ok_a = WriteKeys(path, "ThreadA "); });
  std::thread b([&] { ok_b = WriteKeys(path, "ThreadB "); });
  a.join();
  b.join();
  EXPECT_TRUE(ok_a);
  EXPECT_TRUE(ok_b);
  ExpectAllKeys(path, {"ThreadA ", "ThreadB "});
}

TEST(IniConcurrency, TwoProcessesLoseNoWrite) {
  qvtest::TempDir dir;
  const std::string path = dir.File("state.ini");
  std::vector<pid_t> children;
  for (const char* prefix : {"ProcessA ", "ProcessB "}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit runs no destructors and flushes no stdio buffers, so the child leaves the objects and
    // pending output it copied from the parent alone.
    if (pid == 0) _exit(WriteKeys(path, prefix) ? 0 : 1);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ExpectAllKeys(path, {"ProcessA ", "ProcessB "});
}

}  // namespace
