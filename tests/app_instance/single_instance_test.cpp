// The per-user single-instance event: ownership, signalling, stale names left
// by a crash, several names side by side, and other users kept out.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

using platform::SingleInstanceEvent;
using Outcome = SingleInstanceEvent::Outcome;

// Points the event folder at a fresh temporary runtime folder for one test.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("XDG_RUNTIME_DIR");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
  }
  void TearDown() override {
    if (had_old_) {
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  std::string Folder() const { return runtime_.path() + "/quorvane"; }

  qvtest::TempDir runtime_;

 private:
  bool had_old_ = false;
  std::string old_;
};

TEST_F(SingleInstanceTest, FirstCreatesLaterFindItAndOwnerSeesEachSignalOnce) {
  SingleInstanceEvent owner;
  ASSERT_EQ(owner.Create("test_Quorvane"), Outcome::kCreated);
  EXPECT_FALSE(owner.Wait(0)) << "created not signalled";

  SingleInstanceEvent second;
  EXPECT_EQ(second.Create("test_Quorvane"), Outcome::kAlreadyExists);
  EXPECT_FALSE(second.Wait(0)) << "a failed create owns nothing";

  ASSERT_TRUE(SingleInstanceEvent::Signal("test_Quorvane"));
  ASSERT_TRUE(SingleInstanceEvent::Signal("test_Quorvane"));
  EXPECT_TRUE(owner.Wait(1000));
  EXPECT_FALSE(owner.Wait(0)) << "two signals before a wait count as one (auto reset)";

  // The folder holds nothing another user could enter.
  struct stat info;
  ASSERT_EQ(stat(Folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// An owner may take and drop the connection before the signalling side has
// written anything: the signaller must not be killed by SIGPIPE (a second
// start would end by a signal instead of exiting 0). The race is narrow, so
// many signals are sent at an owner that accepts as fast as it can; SIGPIPE
// is blocked in this thread and looked for as a pending signal.
TEST_F(SingleInstanceTest, SignalRaisesNoSigpipeWhenTheOwnerHangsUpAtOnce) {
  SingleInstanceEvent owner;
  ASSERT_EQ(owner.Create("pipe_Quorvane"), Outcome::kCreated);
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    while (!done) owner.Wait(0);
  });
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  int raised = 0;
  for (int i = 0; i < 20000 && raised == 0; ++i) {
    EXPECT_TRUE(SingleInstanceEvent::Signal("pipe_Quorvane"));
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE)) {
      ++raised;
      int taken = 0;
      sigwait(&pipe_signal, &taken);
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  done = true;
  waiter.join();
  EXPECT_EQ(raised, 0);
}

TEST_F(SingleInstanceTest, CloseGivesTheNameUpAndSignalsThenFail) {
  SingleInstanceEvent owner;
  ASSERT_EQ(owner.Create("Quorvane"), Outcome::kCreated);
  owner.Close();
  EXPECT_FALSE(SingleInstanceEvent::Signal("Quorvane", 100));
  SingleInstanceEvent next;
  EXPECT_EQ(next.Create("Quorvane"), Outcome::kCreated);
}

TEST_F(SingleInstanceTest, ProfilesRunSideBySide) {
  SingleInstanceEvent a, b, c;
  ASSERT_EQ(a.Create("one_Quorvane"), Outcome::kCreated);
  ASSERT_EQ(b.Create("two_Quorvane"), Outcome::kCreated);
  ASSERT_EQ(c.Create("Quorvane"), Outcome::kCreated);
  ASSERT_TRUE(SingleInstanceEvent::Signal("two_Quorvane"));
  EXPECT_TRUE(b.Wait(1000));
  EXPECT_FALSE(a.Wait(0));
  EXPECT_FALSE(c.Wait(0));
}

TEST_F(SingleInstanceTest, CrashedOwnerLeavesNoNameThatBlocks) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstanceEvent doomed;
    if (doomed.Create("crash_Quorvane") != Outcome::kCreated) _exit(1);
    abort();  // no Close: the socket file stays behind
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(SingleInstanceEvent::Signal("crash_Quorvane", 100)) << "nobody listens";

  SingleInstanceEvent owner;
  ASSERT_EQ(owner.Create("crash_Quorvane"), Outcome::kCreated);
  ASSERT_TRUE(SingleInstanceEvent::Signal("crash_Quorvane"));
  EXPECT_TRUE(owner.Wait(1000));
}

TEST_F(SingleInstanceTest, NamesNeverActAsPaths) {
  const std::string names[] = {"../../escape_Quorvane", "a/b_Quorvane", ".._Quorvane",
                               std::string(300, 'x') + "_Quorvane", "sp ace\t\x01\xff_Quorvane"};
  for (const std::string& name : names) {
    SingleInstanceEvent owner;
    ASSERT_EQ(owner.Create(name), Outcome::kCreated) << name;
    ASSERT_TRUE(SingleInstanceEvent::Signal(name)) << name;
    EXPECT_TRUE(owner.Wait(1000)) << name;
  }
  // Everything was made inside the folder, as plain files and sockets.
  for (const auto& entry : std::filesystem::directory_iterator(runtime_.path())) {
    EXPECT_EQ(entry.path().filename(), "quorvane");
  }
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    EXPECT_FALSE(entry.is_directory()) << entry.path();
  }
}

TEST_F(SingleInstanceTest, UnsafeFolderIsRefused) {
  ASSERT_EQ(mkdir(Folder().c_str(), 0755), 0);
  ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
  SingleInstanceEvent owner;
  EXPECT_EQ(owner.Create("Quorvane"), Outcome::kFailed);
  EXPECT_FALSE(SingleInstanceEvent::Signal("Quorvane", 100));
}

TEST_F(SingleInstanceTest, OtherUserCannotSignal) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  SingleInstanceEvent owner;
  ASSERT_EQ(owner.Create("Quorvane"), Outcome::kCreated);
  // The runtime folder itself must be passable for the other user, so only
  // the event folder's own rights keep it out.
  ASSERT_EQ(chmod(runtime_.path().c_str(), 0711), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
    // Same environment, so the same folder: it is not ours, so it is refused.
    if (SingleInstanceEvent::Signal("Quorvane", 200)) _exit(1);
    // Nor can the socket be reached directly.
    const std::string path = runtime_.path() + "/quorvane/Quorvane.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) _exit(3);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user reached the event";
  EXPECT_FALSE(owner.Wait(200));
}

}  // namespace
