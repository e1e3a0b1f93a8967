// TTask: a test task run through the factory's machinery, interrupted from
// another thread, destroyed; the interrupt order with a protocol client; the
// checkpoints; the slot order callers rely on.
#include <brontel/engine.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/engine_context.h"
#include "engine/net/protocol_tcp.h"
#include "engine/task_factory.h"
#include "tests/engine_entry/engine_test_support.h"

namespace {

using qvtest::EngineFolder;
using qvtest::TTestTask;

const TaskRegistration kTestTasks[] = {{"MAIL RETRIEVAL", &TTestTask::Make}};

TEST(TaskRun, RunsUntilInterruptedFromAnotherThreadAndReturnsZero) {
  EngineFolder folder;
  ASSERT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
  TTask* task = CreateTaskByName(kTestTasks, "Mail Retrieval", HeldSetup(), HeldState());
  ASSERT_NE(task, nullptr);
  auto* test_task = static_cast<TTestTask*>(task);

  std::atomic<int32_t> result{-1};
  std::thread agent([&] { result = task->Run(); });
  while (!test_task->started) std::this_thread::yield();
  task->Interrupt();  // from this thread, as the window thread's Stop does
  agent.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(test_task->IsRunning());
  EXPECT_TRUE(test_task->Result()) << "the interrupt touches only the running flag";

  _DestroyTask(task);
  EXPECT_EQ(TTestTask::alive, 0);
  EXPECT_EQ(_UninitializeBrontel(), 1);
  EXPECT_EQ(folder.StateValue("Last task created"), "Mail Retrieval");
}

// A client that notes whether its task had already stopped running when it
// was interrupted.
class TRecordingClient : public TTcpProtocol {
 public:
  explicit TRecordingClient(const TTestTask& task) : task_(task) {}
  int32_t Interrupt() override {
    ++interrupts;
    task_was_running = task_.IsRunning();
    return TTcpProtocol::Interrupt();
  }
  const char* GetProtocolName() override { return "TEST"; }
  uint16_t GetDefaultPort() override { return 1; }

  int interrupts = 0;
  bool task_was_running = true;

 private:
  const TTestTask& task_;
};

TEST(TaskInterrupt, ClearsTheRunningFlagBeforeInterruptingTheClient) {
  TTestTask task(nullptr, nullptr);
  TRecordingClient client(task);
  task.InterruptWithClient(&client);
  EXPECT_EQ(client.interrupts, 1);
  EXPECT_FALSE(client.task_was_running);
  EXPECT_FALSE(task.IsRunning());

  TTestTask without_client(nullptr, nullptr);
  without_client.InterruptWithClient(nullptr);
  EXPECT_FALSE(without_client.IsRunning());
}

TEST(TaskCheckpoint, RecordsModuleThenStepInTheStateFile) {
  EngineFolder folder;
  TTestTask task(folder.setup(), folder.state());
  task.Checkpoint("..\\shared\\mailtask", 12);
  EXPECT_EQ(folder.StateValue("Last module executed"), "..\\shared\\mailtask");
  EXPECT_EQ(folder.StateValue("Last line executed"), "12");
  task.Checkpoint("..\\shared\\mailtask", 13);
  EXPECT_EQ(folder.StateValue("Last line executed"), "13");

  TTestTask storeless(nullptr, nullptr);
  storeless.Checkpoint("..\\shared\\mailtask", 1);  // nothing to write to, nothing happens
}

// What the main program does: call the operations by slot position.
TEST(TaskSlots, RunIsSlotZeroAndInterruptSlotOne) {
  struct TQuickTask : TTask {
    TQuickTask() : TTask(nullptr, nullptr) {}
    int32_t Run() override { return IsRunning() ? 1 : 0; }
  } task;
  using RunSlot = int32_t (*)(TTask*);
  using InterruptSlot = void (*)(TTask*);
  void** slots = *reinterpret_cast<void***>(static_cast<TTask*>(&task));
  EXPECT_EQ(reinterpret_cast<RunSlot>(slots[0])(&task), 1);
  reinterpret_cast<InterruptSlot>(slots[1])(&task);
  EXPECT_EQ(reinterpret_cast<RunSlot>(slots[0])(&task), 0);
}

}  // namespace
