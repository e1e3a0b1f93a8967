// Exclusive sharing between processes: while one process holds a compound
// file open, another's open of it fails.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform_cfb/cfb_test_support.h"
#include "tests/support/temp_dir.h"

namespace cfbtest {
namespace {

TEST(ProcessTest, AFileHeldByAnotherProcessCannotBeOpened) {
  qvtest::TempDir dir;
  const std::string path = dir.File("shared.cfb");
  {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kOk);
    PutStream(*root, "INFO", "before");
  }
  // Taken while nobody holds the file, to compare with after the refused create.
  const std::string bytes = qvtest::ReadFile(path);
  // The child reports through ready and waits on release; index 0 is the end to read from, 1 the
  // end to write to.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The holder: open, say so, wait to be told to let go.
    std::shared_ptr<Storage> root;
    const char answer = Storage::OpenFile(path, kOpenWrite, &root) == Status::kOk ? 'y' : 'n';
    char go = 0;
    // _exit leaves without running destructors or the rest of the test run, so the child does not
    // remove the parent's temporary directory.
    if (write(ready[1], &answer, 1) != 1 || read(release[0], &go, 1) != 1) _exit(2);
    root.reset();
    _exit(0);
  }
  char answer = 0;
  // This blocks until the child has tried its open, so the attempts below cannot run too early.
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  std::shared_ptr<Storage> root;
  EXPECT_EQ(Storage::OpenFile(path, kOpenRead, &root), Status::kShareViolation);
  EXPECT_EQ(Storage::OpenFile(path, kOpenWrite, &root), Status::kShareViolation);
  EXPECT_EQ(Storage::CreateFile(path, kMakeNew, &root), Status::kShareViolation);
  EXPECT_TRUE(qvtest::ReadFile(path) == bytes) << "a refused create must not empty the file";
  ASSERT_EQ(write(release[1], "g", 1), 1);
  int status = 0;
  // Waiting for the child's exit makes sure its hold is gone before the open that must succeed.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(Storage::OpenFile(path, kOpenRead, &root), Status::kOk);
  EXPECT_EQ(GetStream(*root, "INFO"), "before");
  for (const int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

}  // namespace
}  // namespace cfbtest
