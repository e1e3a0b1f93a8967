// The program as a process: a profile run makes its prefixed files and the
// first-run defaults once, a second start of a running profile only signals
// it, and a crowd of starts of one profile leaves exactly one running.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/single_instance.h"
#include "tests/app_support/child_process.h"
#include "tests/app_support/name_squatter.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using apptest::ChildProgram;

constexpr int kStartBoundMs = 60000;

// A program folder holding the first-run files of the build, and a runtime
// folder for the single-instance names.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(std::string(QV_SOURCE_DIR) + "/app/first-run/initial sites.inf",
                  program_.File("initial sites.inf"));
  }

  std::string Setting(const std::string& file, const std::string& key) const {
    return apptest::IniValueByPython(program_.File(file), "Quorvane", key);
  }

  // Waits until `file` in the program folder holds `key` (the last key the
  // first-run defaults write).
  bool WaitForSetting(const std::string& file, const std::string& key) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartBoundMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (qvtest::ReadFile(program_.File(file)).find(key) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Starts the profile, waits for its defaults and ends it as the session
  // ends; expects a clean exit.
  void RunOnce(const std::string& profile) {
    ChildProgram run({profile}, program_.path(), runtime_.path());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(WaitForSetting(profile + "_setup.ini", "Agent Run Time Interval"));
    run.EndSession();
    ASSERT_TRUE(run.WaitExit(kStartBoundMs));
    EXPECT_EQ(run.ExitCode(), 0);
  }

  // Waits until `file` (a path) holds `text`.
  static bool WaitForText(const std::string& file, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartBoundMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (qvtest::ReadFile(file).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  qvtest::TempDir program_;
  qvtest::TempDir runtime_;
  qvtest::TempDir output_;  // standard error of the children
};

bool UpForAutomaticRuns() {
  std::ifstream uptime_file("/proc/uptime");
  double uptime = 0;
  uptime_file >> uptime;
  return uptime >= 330;
}

// A mailbox the scheduler sees as configured, and runs without dial-up.
constexpr char kRunnableSetup[] =
    "[Quorvane]\nPOP3 Server=127.0.0.1\nPOP3 Port=1\nPOP3 Account=a\n"
    "POP3 Password=b\nSMTP Server=127.0.0.1\nSMTP Port=1\nDial Up On Demand=1\n";

TEST_F(ProgramTest, ProfileRunWritesPrefixedDefaultsOnce) {
  RunOnce("test");
  const std::string folder = program_.path() + "/";
  EXPECT_EQ(Setting("test_setup.ini", "Data directory"), folder + "test_Data");
  EXPECT_EQ(Setting("test_setup.ini", "Local directory"), folder + "test_HTML Cache");
  EXPECT_EQ(Setting("test_setup.ini", "HTML Template Directory"), folder + "HTML Templates");
  EXPECT_EQ(Setting("test_setup.ini", "HTML File - Message list"), "qv_messages.htm");
  EXPECT_EQ(Setting("test_setup.ini", "Agent Run Time Interval"), "30");
  EXPECT_TRUE(fs::is_directory(folder + "test_Data"));
  EXPECT_TRUE(fs::is_directory(folder + "test_HTML Cache"));
  EXPECT_TRUE(fs::is_directory(folder + "HTML Templates"));
  EXPECT_TRUE(fs::exists(folder + "test_Data/Message forum.ztd"));
  EXPECT_TRUE(fs::exists(folder + "test_Data/Resource list.ztf"));
  EXPECT_FALSE(fs::exists(folder + "setup.ini")) << "nothing of the default profile";
  EXPECT_FALSE(fs::exists(folder + "Data"));

  // A second run changes nothing.
  const std::string setup_before = qvtest::ReadFile(folder + "test_setup.ini");
  const auto forum_time = fs::last_write_time(folder + "test_Data/Message forum.ztd");
  const auto list_time = fs::last_write_time(folder + "test_Data/Resource list.ztf");
  RunOnce("test");
  EXPECT_EQ(qvtest::ReadFile(folder + "test_setup.ini"), setup_before);
  EXPECT_EQ(fs::last_write_time(folder + "test_Data/Message forum.ztd"), forum_time);
  EXPECT_EQ(fs::last_write_time(folder + "test_Data/Resource list.ztf"), list_time);

  // A deleted resource list comes back; an interval the owner chose stays.
  fs::remove(folder + "test_Data/Resource list.ztf");
  std::string edited = setup_before;
  const std::string interval = "Agent Run Time Interval=30";
  ASSERT_NE(edited.find(interval), std::string::npos);
  edited.replace(edited.find(interval), interval.size(), "Agent Run Time Interval=45");
  qvtest::WriteFile(folder + "test_setup.ini", edited);
  RunOnce("test");
  EXPECT_TRUE(fs::exists(folder + "test_Data/Resource list.ztf"));
  EXPECT_EQ(Setting("test_setup.ini", "Agent Run Time Interval"), "45");
}

// With a mailbox configured the scheduler runs the engine's agent at its
// first tick (the profile never ran); the run ends in the prefixed state file.
TEST_F(ProgramTest, ScheduledRunOfTheEngineIsRecordedInThePrefixedStateFile) {
  if (!UpForAutomaticRuns()) GTEST_SKIP() << "automatic runs wait until the system is up for 5 minutes";
  // A mailbox on a local port nobody listens on: the tasks fail at once.
  qvtest::WriteFile(program_.File("run_setup.ini"), kRunnableSetup);
  ChildProgram run({"run"}, program_.path(), runtime_.path());
  ASSERT_TRUE(WaitForSetting("run_state.ini", "Last Agent Run Time"));
  run.EndSession();
  ASSERT_TRUE(run.WaitExit(kStartBoundMs));
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_NE(Setting("run_state.ini", "Last task created"), "<missing>");
  EXPECT_FALSE(fs::exists(program_.File("state.ini")));
}

TEST_F(ProgramTest, SecondStartOfARunningProfileOnlySignalsIt) {
  ChildProgram first({"dup"}, program_.path(), runtime_.path());
  ASSERT_TRUE(WaitForSetting("dup_setup.ini", "Agent Run Time Interval"));
  const std::string setup_before = qvtest::ReadFile(program_.File("dup_setup.ini"));

  ChildProgram second({"dup"}, program_.path(), runtime_.path());
  ASSERT_TRUE(second.WaitExit(kStartBoundMs)) << "the second start keeps running";
  EXPECT_EQ(second.ExitCode(), 0);
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(qvtest::ReadFile(program_.File("dup_setup.ini")), setup_before);

  // Another profile runs beside it.
  ChildProgram other({"other"}, program_.path(), runtime_.path());
  ASSERT_TRUE(WaitForSetting("other_setup.ini", "Agent Run Time Interval"));
  EXPECT_TRUE(other.Running());

  for (ChildProgram* run : {&first, &other}) {
    run->EndSession();
    ASSERT_TRUE(run->WaitExit(kStartBoundMs));
    EXPECT_EQ(run->ExitCode(), 0);
  }
}

TEST_F(ProgramTest, TwentySimultaneousStartsLeaveExactlyOneRunning) {
  constexpr int kStarts = 20;
  std::vector<std::unique_ptr<ChildProgram>> starts;
  for (int i = 0; i < kStarts; ++i) {
    starts.push_back(std::make_unique<ChildProgram>(std::vector<std::string>{"crowd"},
                                                    program_.path(), runtime_.path()));
    ASSERT_TRUE(starts.back()->Started());
  }
  // Every start but one ends on its own, cleanly.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartBoundMs);
  int ended = 0;
  while (ended < kStarts - 1 && std::chrono::steady_clock::now() < deadline) {
    ended = 0;
    for (auto& start : starts) ended += start->Running() ? 0 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(ended, kStarts - 1);
  ASSERT_TRUE(WaitForSetting("crowd_setup.ini", "Agent Run Time Interval"));
  // Still exactly one, a while later.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ChildProgram* survivor = nullptr;
  for (auto& start : starts) {
    if (start->Running()) {
      EXPECT_EQ(survivor, nullptr) << "two instances of one profile";
      survivor = start.get();
    } else {
      EXPECT_EQ(start->ExitCode(), 0);
    }
  }
  ASSERT_NE(survivor, nullptr);
  survivor->EndSession();
  ASSERT_TRUE(survivor->WaitExit(kStartBoundMs));
  EXPECT_EQ(survivor->ExitCode(), 0);
}

// The session ends during a run whose task never returns, not even when it is
// interrupted: the program gives the run a few seconds, then ends and says so.
TEST_F(ProgramTest, SessionEndDuringAHungRunEndsTheProgramAfterAGracePeriod) {
  if (!UpForAutomaticRuns()) GTEST_SKIP() << "automatic runs wait until the system is up for 5 minutes";
  qvtest::WriteFile(program_.File("hung_setup.ini"), kRunnableSetup);
  apptest::ChildOptions hung;
  hung.program = HUNG_TASK_PROGRAM;
  hung.stderr_path = output_.File("stderr");
  ChildProgram run({"hung"}, program_.path(), runtime_.path(), hung);
  ASSERT_TRUE(WaitForText(program_.File("hung task running"), "running")) << "no run started";
  run.EndSession();
  ASSERT_TRUE(run.WaitExit(kStartBoundMs)) << "the session's end did not end the program";
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_NE(qvtest::ReadFile(program_.File("error.log")).find("did not end within 5 seconds"),
            std::string::npos);
  EXPECT_NE(qvtest::ReadFile(hung.stderr_path).find("did not end within 5 seconds"), std::string::npos);
}

// A program folder that cannot be written loses every setting: the program
// says so at start (on standard error; the message box is not held up for).
TEST_F(ProgramTest, UnwritableProgramFolderIsSaidAtStart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a read-only mount";
  apptest::ChildOptions read_only;
  // A mount namespace of its own in which the program folder is read-only.
  read_only.wrapper = {"unshare", "--mount", "--", "sh", "-c",
                       "mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"", program_.path()};
  read_only.stderr_path = output_.File("stderr");
  ChildProgram run({"ro"}, program_.path(), runtime_.path(), read_only);
  EXPECT_TRUE(WaitForText(read_only.stderr_path, "The program folder cannot be written (" +
                                                     program_.path() + "/)"))
      << qvtest::ReadFile(read_only.stderr_path);
  run.EndSession();
  ASSERT_TRUE(run.WaitExit(kStartBoundMs));
  EXPECT_EQ(run.ExitCode(), 0);
  // A writable one says nothing.
  apptest::ChildOptions writable;
  writable.stderr_path = output_.File("stderr writable");
  ChildProgram fine({"rw"}, program_.path(), runtime_.path(), writable);
  ASSERT_TRUE(WaitForSetting("rw_setup.ini", "Agent Run Time Interval"));
  fine.EndSession();
  ASSERT_TRUE(fine.WaitExit(kStartBoundMs));
  EXPECT_EQ(qvtest::ReadFile(writable.stderr_path).find("cannot be written"), std::string::npos);
}

// Without a single-instance guard (another user's process holds the name)
// the program does not run unguarded: it says why and ends having opened no
// store.
TEST_F(ProgramTest, WithoutAGuardTheProgramSaysSoAndDoesNotStart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const char* own_session = getenv("XDG_RUNTIME_DIR");
  const std::string kept = own_session != nullptr ? own_session : "";
  setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);  // the child's session
  const std::string name = platform::SingleInstanceEvent::SocketName("guard_Quorvane");
  if (own_session != nullptr) {
    setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  apptest::NameSquatter squatter(name);
  ASSERT_TRUE(squatter.Holding());
  apptest::ChildOptions options;
  options.stderr_path = output_.File("stderr");
  ChildProgram run({"guard"}, program_.path(), runtime_.path(), options);
  ASSERT_TRUE(run.WaitExit(kStartBoundMs));
  EXPECT_EQ(run.ExitCode(), 1);
  const std::string said = "Cannot make sure that only one Quorvane serves the profile \"guard_Quorvane\"";
  EXPECT_NE(qvtest::ReadFile(options.stderr_path).find(said), std::string::npos);
  EXPECT_NE(qvtest::ReadFile(program_.File("error.log")).find(said), std::string::npos);
  EXPECT_FALSE(fs::exists(program_.File("guard_setup.ini")));
}

}  // namespace
