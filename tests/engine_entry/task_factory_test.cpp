// The task factory: names, the "Last task created" record, tasks made with
// the held stores, and giving tasks back.
#include <brontel/engine.h>
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "engine/task_factory.h"
#include "engine/task_registry.h"
#include "tests/engine_entry/engine_test_support.h"

namespace {

using qvtest::EngineFolder;
using qvtest::TTestTask;

// Checks that asking for a task by name gives the task its table entry can make, or null, and that
// the name asked for is recorded in the state store. The tests pass a table of their own to
// CreateTaskByName, then go through _CreateTask, which uses the registered table and the stores
// handed over by _InitializeBrontel. Tasks go back through _DestroyTask. This function throws so
// that one entry fails while being made; the test expects null from it, not an exception.
TTask* RefuseForLackOfMemory(TSetup*, TPersistentState*) { throw std::bad_alloc(); }

// The engine's five names, the second one made by the test task, the third
// out of memory.
const TaskRegistration kTestTasks[] = {
    {"MAIL RETRIEVAL", nullptr},
    {"MAIL DISPATCH", &TTestTask::Make},
    {"HTML", &RefuseForLackOfMemory},
    {"FILE MANAGEMENT", nullptr},
    {"FILE DELIVERY", nullptr},
};

TEST(TaskRegistry, ListsTheFiveNamesInTheirOrder) {
  const char* expected[] = {"MAIL RETRIEVAL", "MAIL DISPATCH", "HTML", "FILE MANAGEMENT", "FILE DELIVERY"};
  // Stops the test on a wrong count, before the loop indexes five entries.
  ASSERT_EQ(RegisteredTasks().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_STREQ(RegisteredTasks()[i].name, expected[i]);
}

TEST(TaskFactory, MakesTheRegisteredTaskForANameInAnyCaseAndRecordsTheName) {
  EngineFolder folder;
  struct Case { const char* name; bool made; } cases[] = {
      {"MAIL DISPATCH", true},
      {"mail dispatch", true},
      {"Mail Dispatch", true},
      {"MAIL RETRIEVAL", false},  // not built
      {"html", false},             // out of memory
      {"FILE", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTask* task = CreateTaskByName(kTestTasks, c.name, folder.setup(), folder.state());
    EXPECT_EQ(task != nullptr, c.made);
    // The record does not depend on success: "html" gives null here and is still stored in lower
    // case, not as the table's "HTML".
    EXPECT_EQ(folder.StateValue("Last task created"), c.name) << "recorded as given";
    if (task != nullptr) {
      // The cast holds because TTestTask::Make is the table's sole non-null maker that returns.
      auto* test_task = static_cast<TTestTask*>(task);
      EXPECT_EQ(test_task->Setup(), folder.setup());
      EXPECT_EQ(test_task->State(), folder.state());
      EXPECT_TRUE(test_task->IsRunning());
      EXPECT_FALSE(test_task->Result());
    }
    _DestroyTask(task);
  }
  EXPECT_EQ(TTestTask::alive, 0);
}

TEST(TaskFactory, WithoutStoresMakesATaskWithNullStoresAndRecordsNothing) {
  EngineFolder folder;
  TTask* task = CreateTaskByName(kTestTasks, "MAIL DISPATCH", nullptr, nullptr);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(static_cast<TTestTask*>(task)->State(), nullptr);
  _DestroyTask(task);
  EXPECT_EQ(folder.StateValue("Last task created"), "<missing>");
  // A null name is not recorded even though both stores are given, unlike the empty name above.
  EXPECT_EQ(CreateTaskByName(kTestTasks, nullptr, folder.setup(), folder.state()), nullptr);
  EXPECT_EQ(folder.StateValue("Last task created"), "<missing>");
}

TEST(CreateTask, AnswersEachEngineNameAsItsRegistrationSaysAndRecordsIt) {
  EngineFolder folder;
  ASSERT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
  for (const TaskRegistration& registration : RegisteredTasks()) {
    SCOPED_TRACE(registration.name);
    TTask* task = _CreateTask(registration.name);
    EXPECT_EQ(task != nullptr, registration.make != nullptr);
    EXPECT_EQ(folder.StateValue("Last task created"), registration.name);
    _DestroyTask(task);
  }
  // "FILE" begins two registered names, so a prefix match would wrongly find one.
  EXPECT_EQ(_CreateTask("FILE"), nullptr);
  EXPECT_EQ(folder.StateValue("Last task created"), "FILE");
  EXPECT_EQ(_UninitializeBrontel(), 1);

  // Outside the bracket the engine holds no stores: nothing is recorded.
  _DestroyTask(_CreateTask("HTML"));
  // Had the "HTML" request been recorded, it would have replaced "FILE".
  EXPECT_EQ(folder.StateValue("Last task created"), "FILE");
}

TEST(DestroyTask, IgnoresNull) { _DestroyTask(nullptr); }

}  // namespace
