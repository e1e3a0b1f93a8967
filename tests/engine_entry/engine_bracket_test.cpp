// _InitializeBrontel and _UninitializeBrontel: what they hold, start and
// install, the start-up failure, one bracket at a time, a bracket whose
// thread ended without closing it, and the bound on waiting for another.
#include <brontel/engine.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/engine_context.h"
#include "engine/net/protocol.h"
#include "engine/store/files/reporting.h"
#include "platform/deadline.h"
#include "platform/ole_init.h"
#include "tests/engine_entry/engine_test_support.h"

namespace {

using qvtest::EngineFolder;

TEST(EngineBracket, HoldsTheStoresStartsTheLayersAndInstallsTheRelay) {
  EngineFolder folder;
  // The counts of 1 and 0 below are the engine's own doing only if the thread comes in with
  // nothing started.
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
  // The stores are held and the relay is installed even when the start is refused, so a caller
  // that got 0 still has to uninitialize to have them let go.
  EXPECT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 0);
  // Turned back before the checks, so that the refusal applies to the engine's start alone.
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
  // One start is the caller's and one the engine's. Uninitialize takes back only the engine's, and
  // the test's own OleStop brings the count from 1 to 0.
  EXPECT_EQ(platform::OleStartCount(), 2);
  EXPECT_EQ(_UninitializeBrontel(), 1);
  EXPECT_EQ(platform::OleStartCount(), 1);
  platform::OleStop();
}

TEST(EngineBracket, InitializingAgainOnTheSameThreadReplacesTheStoresAndIsNotCounted) {
  EngineFolder first;
  EngineFolder second;
  EXPECT_EQ(_InitializeBrontel(first.setup(), first.state()), 1);
  // This starts a second time, bringing the count to 2, but opens no second bracket: the single
  // uninitialize below lets go of the stores and takes the count to 1, not 0.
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
    // Set only once the initialize has returned, so it tells the main thread whether the wait is
    // over.
    entered = true;
    EXPECT_EQ(HeldState(), preview.state());
    EXPECT_EQ(platform::OleStartCount(), 1) << "started for the preview thread itself";
    _UninitializeBrontel();
  });
  // Time for the other thread to reach its wait; if it had not got that far, entered would be
  // false without proving anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(entered) << "the preview entered while the agent's bracket was open";
  EXPECT_EQ(HeldState(), agent.state());
  // Closing the agent's bracket is what lets the other thread go on, so it has to come before the
  // join, which would otherwise sit out the bound on waiting.
  EXPECT_EQ(_UninitializeBrontel(), 1);
  preview_thread.join();
  EXPECT_TRUE(entered);
  EXPECT_TRUE(own_uninitialize_changed_nothing);
  EXPECT_EQ(HeldState(), nullptr);
  EXPECT_NE(preview.ErrorLog().find("for another thread's bracket to close"), std::string::npos)
      << preview.ErrorLog();
}

TEST(EngineBracket, OneLeftOpenByAThreadThatEndedIsClosedAndANewThreadStartsAfresh) {
  EngineFolder folder;
  std::thread::id ended_id;
  std::thread([&] {
    ended_id = std::this_thread::get_id();
    EXPECT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
  }).join();  // no uninitialize
  // Checked after the join, when the thread has ended: nobody called uninitialize, so it is the
  // end of the thread itself that lets go of the stores.
  EXPECT_EQ(HeldState(), nullptr) << "the stores may have gone with the thread";
  EXPECT_NE(folder.ErrorLog().find("A thread ended without uninitializing the engine"), std::string::npos);

  std::thread([&] {
    // The system often gives the new thread the ended one's id; the bracket
    // must not take it for its holder.
    std::printf("the new thread %s the ended one's id\n",
                std::this_thread::get_id() == ended_id ? "got" : "did not get");
    EXPECT_FALSE(CallerHoldsEngineBracket());
    // The bracket is free already, so entering must not wait: it takes under a second here, and
    // the log checked at the end has no word of a wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(_InitializeBrontel(folder.setup(), folder.state()), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "it waited";
    EXPECT_TRUE(CallerHoldsEngineBracket());
    EXPECT_EQ(HeldState(), folder.state());
    EXPECT_EQ(_UninitializeBrontel(), 1);
    EXPECT_EQ(platform::OleStartCount(), 0);
  }).join();
  EXPECT_EQ(folder.ErrorLog().find("waited"), std::string::npos) << folder.ErrorLog();
}

TEST(EngineBracket, WaitingForALiveHoldersBracketIsBoundedAndLogged) {
  EngineFolder agent;
  EngineFolder preview;
  ASSERT_EQ(_InitializeBrontel(agent.setup(), agent.state()), 1);
  std::atomic<bool> entered{false};
  std::thread preview_thread([&] {
    // Success is returned although the holder never closed its bracket: it is taken over once the
    // bound has passed.
    EXPECT_EQ(_InitializeBrontel(preview.setup(), preview.state()), 1);
    entered = true;
    EXPECT_EQ(HeldState(), preview.state());
    EXPECT_EQ(_UninitializeBrontel(), 1);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(entered);
  // Each round moves the clock on by the full bound. One advance might come before the other
  // thread has begun its wait and then not count towards it, so it is repeated, with 20 ms each
  // time for that thread to notice.
  while (!entered) {  // the bound passes without the wait
    platform::AdvanceClockForTesting(kBracketWaitMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  preview_thread.join();
  EXPECT_TRUE(entered);
  EXPECT_NE(preview.ErrorLog().find("another thread still holds and goes on without it"), std::string::npos)
      << preview.ErrorLog();

  // The bracket was taken from this thread: its uninitialize leaves the
  // process alone but undoes its own start.
  EXPECT_FALSE(CallerHoldsEngineBracket());
  EXPECT_EQ(_UninitializeBrontel(), 1);
  EXPECT_EQ(platform::OleStartCount(), 0);
}

}  // namespace
