// _InitializeBrontel and _UninitializeBrontel: what they hold, start and
// install, the start-up failure, and one bracket at a time.
#include <brontel/engine.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/engine_context.h"
#include "engine/net/protocol.h"
#include "engine/store/files/reporting.h"
#include "platform/ole_init.h"
#include "tests/engine_entry/engine_test_support.h"

namespace {

using qvtest::EngineFolder;

TEST(EngineBracket, HoldsTheStoresStartsTheLayersAndInstallsTheRelay) {
  EngineFolder folder;
  ASSERT_EQ(platform::OleStartCount(), 0);
  EXPECT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
  EXPECT_EQ(HeldSetup(), folder.setup());
  EXPECT_EQ(HeldState(), folder.state());
  EXPECT_EQ(platform::OleStartCount(), 1);
  EXPECT_EQ(TProtocol::myHistoryFunction, &ProtocolHistory);

  EXPECT_EQ(_UninitializeBrontel(), 1);
  EXPECT_EQ(HeldSetup(), nullptr);
  EXPECT_EQ(HeldState(), nullptr);
  EXPECT_EQ(platform::OleStartCount(), 0);
  EXPECT_EQ(TProtocol::myHistoryFunction, nullptr);
  EXPECT_EQ(_UninitializeBrontel(), 1) << "a second uninitialize is harmless";
  EXPECT_EQ(platform::OleStartCount(), 0);
}

TEST(EngineBracket, RefusedStartUpReturnsZeroButStillHoldsAndInstalls) {
  EngineFolder folder;
  platform::OleStart();  // the thread's own start, which the engine must not undo
  platform::SetOleStartRefusedForTesting(true);
  EXPECT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 0);
  platform::SetOleStartRefusedForTesting(false);
  EXPECT_EQ(HeldState(), folder.state());
  EXPECT_EQ(TProtocol::myHistoryFunction, &ProtocolHistory);
  EXPECT_EQ(_UninitializeBrontel(), 1);
  EXPECT_EQ(platform::OleStartCount(), 1) << "nothing was started, so nothing is stopped";
  platform::OleStop();
}

TEST(EngineBracket, AlreadyStartedOnTheThreadCountsAsSuccessAndIsStoppedOnce) {
  EngineFolder folder;
  platform::OleStart();
  EXPECT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
  EXPECT_EQ(platform::OleStartCount(), 2);
  EXPECT_EQ(_UninitializeBrontel(), 1);
  EXPECT_EQ(platform::OleStartCount(), 1);
  platform::OleStop();
}

TEST(EngineBracket, InitializingAgainOnTheSameThreadReplacesTheStoresAndIsNotCounted) {
  EngineFolder first;
  EngineFolder second;
  EXPECT_EQ(_InitializeBrontel(first.setup(), first.state()), 1);
  EXPECT_EQ(_InitializeBrontel(second.setup(), second.state()), 1);
  EXPECT_EQ(HeldState(), second.state());
  EXPECT_EQ(_UninitializeBrontel(), 1);
  EXPECT_EQ(HeldState(), nullptr);
  EXPECT_FALSE(CallerHoldsEngineBracket());
  EXPECT_EQ(platform::OleStartCount(), 1) << "the second start is undone; the first stays the caller's";
  platform::OleStop();
}

TEST(EngineBracket, AnotherThreadWaitsUntilTheOpenBracketIsClosed) {
  EngineFolder agent;
  EngineFolder preview;
  ASSERT_EQ(_InitializeBrontel(agent.setup(), agent.state()), 1);

  std::atomic<bool> entered{false};
  std::atomic<bool> own_uninitialize_changed_nothing{false};
  std::thread preview_thread([&] {
    // An uninitialize on a thread without a bracket must not tear down the
    // agent's.
    _UninitializeBrontel();
    own_uninitialize_changed_nothing = HeldState() == agent.state();
    _InitializeBrontel(preview.setup(), preview.state());
    entered = true;
    EXPECT_EQ(HeldState(), preview.state());
    EXPECT_EQ(platform::OleStartCount(), 1) << "started for the preview thread itself";
    _UninitializeBrontel();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(entered) << "the preview entered while the agent's bracket was open";
  EXPECT_EQ(HeldState(), agent.state());
  EXPECT_EQ(_UninitializeBrontel(), 1);
  preview_thread.join();
  EXPECT_TRUE(entered);
  EXPECT_TRUE(own_uninitialize_changed_nothing);
  EXPECT_EQ(HeldState(), nullptr);
}

}  // namespace
