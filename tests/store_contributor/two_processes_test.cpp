// A content file held open by one process cannot be opened by another.
#include <brontel/content.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

TEST(TwoProcessesTest, OpenForumFailsWhileAnotherProcessHoldsTheFile) {
  qvtest::TempDir dir;
  const std::string folder = dir.path() + "/";
  _CloseForum(_CreateForum("Shared", folder.c_str()));

  // Two pipes fix the order of events: the child reports on opened once it has tried to open the
  // forum, then blocks on release, so the parent's checks run while the file is held.
  int opened[2];
  int release[2];
  ASSERT_EQ(pipe(opened), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TForum* forum = _OpenForum("Shared", folder.c_str());
    const char held = forum != nullptr ? 'y' : 'n';
    char go;
    // _exit ends the child without running the destructors or exit handlers copied by fork. Status
    // 2 makes the parent's exit status check fail.
    if (write(opened[1], &held, 1) != 1 || read(release[0], &go, 1) != 1) _exit(2);
    _CloseForum(forum);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(opened[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  EXPECT_EQ(_OpenForum("Shared", folder.c_str()), nullptr);
  EXPECT_EQ(_DeleteForum("Shared", folder.c_str()), 0) << "nor deleted";
  ASSERT_EQ(write(release[1], "g", 1), 1);
  int status = 0;
  // Waiting for the child to end ensures its _CloseForum has run before the forum is opened again
  // below.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TForum* forum = _OpenForum("Shared", folder.c_str());
  EXPECT_NE(forum, nullptr) << "free again once the other process closed it";
  _CloseForum(forum);
  for (int fd : {opened[0], opened[1], release[0], release[1]}) close(fd);
}

}  // namespace
