// The per-user single-instance event: ownership, signalling, stale names left
// by a crash, names that no file deletion frees, several names side by side,
// and other users kept out.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/app_support/name_squatter.h"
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

  // Nothing lies in a file system that anyone could delete or enter.
  EXPECT_TRUE(std::filesystem::is_empty(runtime_.path()));
}

// A cleaner of temporary folders (or a user) deleting what it finds must not
// let a second process of the profile start.
TEST_F(SingleInstanceTest, DeletingFilesDoesNotFreeTheName) {
  SingleInstanceEvent owner;
  ASSERT_EQ(owner.Create("clean_Quorvane"), Outcome::kCreated);
  for (const auto& entry : std::filesystem::directory_iterator(runtime_.path())) {
    std::filesystem::remove_all(entry.path());
  }
  std::filesystem::remove_all("/tmp/quorvane-" + std::to_string(geteuid()));
  SingleInstanceEvent second;
  EXPECT_EQ(second.Create("clean_Quorvane"), Outcome::kAlreadyExists);
  ASSERT_TRUE(SingleInstanceEvent::Signal("clean_Quorvane"));
  EXPECT_TRUE(owner.Wait(1000));
}

// Sessions with separate runtime folders have separate names.
TEST_F(SingleInstanceTest, SessionsHaveNamesOfTheirOwn) {
  SingleInstanceEvent here;
  ASSERT_EQ(here.Create("Quorvane"), Outcome::kCreated);
  qvtest::TempDir other_session;
  setenv("XDG_RUNTIME_DIR", other_session.path().c_str(), 1);
  SingleInstanceEvent there;
  EXPECT_EQ(there.Create("Quorvane"), Outcome::kCreated);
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
    abort();  // no Close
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
  EXPECT_TRUE(std::filesystem::is_empty(runtime_.path())) << "a name made a file";
}

// Fork a child that drops to the user nobody and runs `body`; its exit code.
int AsOtherUser(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Abstract names carry no rights: another user may take ours first. Such a
// name is refused, not taken for a running instance of ours, and no signal
// goes to it.
TEST_F(SingleInstanceTest, NameHeldByAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  apptest::NameSquatter squatter(SingleInstanceEvent::SocketName("Quorvane"));
  ASSERT_TRUE(squatter.Holding());
  SingleInstanceEvent owner;
  EXPECT_EQ(owner.Create("Quorvane"), Outcome::kFailed);
  EXPECT_FALSE(SingleInstanceEvent::Signal("Quorvane", 100));
}

TEST_F(SingleInstanceTest, OtherUserCannotSignal) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  SingleInstanceEvent owner;
  ASSERT_EQ(owner.Create("Quorvane"), Outcome::kCreated);
  const std::string ours = SingleInstanceEvent::SocketName("Quorvane");
  const int code = AsOtherUser([&] {
    // The same profile of another user is another name.
    if (SingleInstanceEvent::Signal("Quorvane", 200)) return 1;
    // Our name reached directly, with the signal byte: the owner ignores it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ours.copy(address.sun_path + 1, sizeof address.sun_path - 2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + ours.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) return 3;
    (void)!send(fd, "S", 1, MSG_NOSIGNAL);
    close(fd);
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(owner.Wait(200)) << "the other user signalled the owner";
}

}  // namespace
