// The dispatch task when the server refuses or goes away (postfix's
// smtp-sink, or no server at all, on port 25), and how quickly a stop ends a
// run that waits on a server that never answers. The DISABLED_ cases run in
// a network namespace of their own (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine_dispatch_task/dispatch_task_support.h"
#include "tests/net_socket/scripted_peer.h"

namespace {

using qvtest::DispatchTest;
using qvtest::ScriptedPeer;
using qvtest::TestMessage;
using MarkList = std::vector<int32_t>;

TEST_F(DispatchTest, DISABLED_RefusalsAndHangUpsLeaveTheMessagesUnsentForTheNextRun) {
  struct Case {
    std::vector<std::string> sink_options;
    const char* what;
  } cases[] = {
      {{"-r", "mail"}, "the sender refused for now (4xx)"},
      {{"-f", "rcpt"}, "every recipient refused (5xx)"},
      {{"-f", "data"}, "the data refused"},
      {{"-f", "."}, "the message refused at its end"},
      {{"-q", "data"}, "a hang-up on DATA"},
      {{"-q", "."}, "a hang-up after the data, without a reply"},
  };
  int forums = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string forum = "Forum " + std::to_string(++forums);
    MakeForum(forum, {"bob@example.org", "carol@example.org"});
    AddMessage(forum, TestMessage());
    AddMessage(forum, TestMessage());
    {
      auto sink = StartSink(c.sink_options);
      ASSERT_NE(sink, nullptr);
      EXPECT_EQ(Dispatch(), 1) << history_.Joined();
      EXPECT_EQ(Marks(forum), (MarkList{0, 0}));
    }
    auto server = StartRecorder();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(Dispatch(), 1) << history_.Joined();
    EXPECT_EQ(Marks(forum), (MarkList{1, 1})) << "the next run sends them";
    EXPECT_EQ(server->Messages().size(), 2u);
  }
}

TEST_F(DispatchTest, DISABLED_WithoutAServerEveryMessageTriesAgainAndTheRunFails) {
  MakeForum("Fishing", {"bob@example.org"});
  AddMessage("Fishing", TestMessage());
  AddMessage("Fishing", TestMessage());
  EXPECT_EQ(Dispatch(), 0);
  EXPECT_EQ(Marks("Fishing"), (MarkList{0, 0}));
  const std::string history = history_.Joined();
  const size_t first = history.find("Cannot log onto 127.0.0.1");
  ASSERT_NE(first, std::string::npos) << history;
  EXPECT_NE(history.find("Cannot log onto 127.0.0.1", first + 1), std::string::npos) << "once per message";
  EXPECT_EQ(folder_.StateValue("Error"), "Cannot log onto 127.0.0.1");
  EXPECT_NE(folder_.ErrorLog().find("Cannot log onto 127.0.0.1"), std::string::npos);
}

// Not a timed assertion: the figure is printed. What is checked is that
// the stop makes no second connection and marks nothing.
TEST_F(DispatchTest, DISABLED_StopWithAHundredUnsentMessagesAndAServerThatNeverAnswers) {
  ScriptedPeer silent({ScriptedPeer::Hold()}, 100, 25);
  MakeForum("Busy", {"bob@example.org"});
  for (int i = 0; i < 100; ++i) AddMessage("Busy", TestMessage());
  folder_.state()->Time("Last Mailing List Scan Time", TTime(1990, 1, 1, 0, 0, 0));

  auto task = std::make_unique<TDispatchTask>(folder_.setup(), folder_.state());
  std::atomic<int32_t> result{-1};
  std::thread run([&] { result = task->Run(); });
  for (int i = 0; i < 1000 && silent.accepted() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(silent.accepted(), 1) << "the task connected and waits for the greeting";
  const auto stop = std::chrono::steady_clock::now();
  task->Interrupt();
  run.join();
  const double stop_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stop).count();
  std::printf("Stop with 100 unsent messages and a server that never answers: Run returned %.1f ms after Interrupt\n",
              stop_ms);
  task.reset();  // the connection goes with the task

  EXPECT_EQ(result, 0);
  EXPECT_FALSE(history_.Has("Cannot log onto")) << "a stop is no failure to report";
  EXPECT_TRUE(silent.WaitUntilFinished(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(silent.accepted(), 1) << "no connection after the stop";
  EXPECT_EQ(Marks("Busy"), MarkList(100, 0));
}

}  // namespace
