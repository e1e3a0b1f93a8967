// The common deadline: a stalled peer is cut off once it passes, an
// interrupt from another thread ends a blocked read at once, a cancelled
// socket stays failed, and the next socket gets a fresh deadline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/socket.h"
#include "platform/deadline.h"
#include "tests/net_socket/scripted_peer.h"
#include "tests/net_socket/socket_test_support.h"

namespace {

using qvtest::ScriptedPeer;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits until a call that started after `mark` was taken has extended the
// deadline, i.e. the reader is inside its call.
void WaitUntilCallStarted(uint64_t mark) {
  while (platform::DeadlineMs() < mark) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

uint64_t MarkBeforeCall() { return platform::MonotonicMs() + TSocket::kTimeoutMs; }

TEST(SocketDeadline, StalledPeerIsCutOffOnlyOnceTheTimeOutHasPassed) {
  // The peer answers after a pause during which the clock jumps 58 s: the
  // read still waits and gets its line. Then it stalls, the clock jumps past
  // the time-out, and the read fails.
  ScriptedPeer peer({ScriptedPeer::Pause(300), ScriptedPeer::Send("+OK late\r\n"), ScriptedPeer::Hold()});
  auto socket = qvtest::ConnectedSocket(peer.port());
  char line[64];

  const uint64_t first = MarkBeforeCall();
  std::thread jump_short([first] {
    WaitUntilCallStarted(first);
    platform::AdvanceClockForTesting(58000);
  });
  EXPECT_EQ(socket->ReadLine(line, sizeof line, false), 8);
  EXPECT_STREQ(line, "+OK late");
  jump_short.join();

  std::atomic<bool> done{false};
  const uint64_t second = MarkBeforeCall();
  std::thread jump_past([&done, second] {
    WaitUntilCallStarted(second);
    while (!done) {
      platform::AdvanceClockForTesting(TSocket::kTimeoutMs + 1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto start = Clock::now();
  EXPECT_EQ(socket->ReadLine(line, sizeof line, false), -1);
  done = true;
  jump_past.join();
  EXPECT_LT(SecondsSince(start), 10.0);
}

TEST(SocketDeadline, InterruptFromAnotherThreadEndsABlockedRead) {
  ScriptedPeer peer({ScriptedPeer::Hold()});
  auto socket = qvtest::ConnectedSocket(peer.port());
  std::atomic<int> result{1};
  Clock::time_point interrupted_at;
  Clock::time_point returned_at;

  const uint64_t mark = MarkBeforeCall();
  std::thread reader([&] {
    char buffer[16];
    result = socket->Receive(buffer, sizeof buffer);
    returned_at = Clock::now();
  });
  WaitUntilCallStarted(mark);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it block in the wait
  interrupted_at = Clock::now();
  EXPECT_EQ(TSocket::Interrupt(), 1);
  reader.join();
  EXPECT_LT(result, 0);
  EXPECT_LT(std::chrono::duration<double>(returned_at - interrupted_at).count(), 2.0);
}

TEST(SocketDeadline, CancelledSocketFailsEveryFurtherCallAndANewOneWorks) {
  // The first connection's reply comes late, after the interrupt: it must not
  // be taken for the answer to anything. A new socket starts afresh.
  ScriptedPeer peer({ScriptedPeer::ReadUntil("NOOP\r\n"), ScriptedPeer::Pause(400),
                     ScriptedPeer::Send("+OK late reply\r\n"), ScriptedPeer::Hold()},
                    2);
  auto socket = qvtest::ConnectedSocket(peer.port());
  ASSERT_EQ(socket->Send("NOOP\r\n", 6), 6);

  const uint64_t mark = MarkBeforeCall();
  std::thread interrupter([mark] {
    WaitUntilCallStarted(mark);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TSocket::Interrupt();
  });
  char line[64];
  EXPECT_EQ(socket->ReadLine(line, sizeof line, false), -1);
  interrupter.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the late reply has arrived
  EXPECT_EQ(socket->ReadLine(line, sizeof line, false), -1);
  EXPECT_LT(socket->Receive(line, sizeof line), 0);
  EXPECT_LT(socket->Peek(line, 1), 0);
  EXPECT_LT(socket->Send("QUIT\r\n", 6), 0);
  socket.reset();  // lets the peer go on to the next connection

  auto fresh = qvtest::ConnectedSocket(peer.port());
  ASSERT_EQ(fresh->Send("NOOP\r\n", 6), 6);
  EXPECT_EQ(fresh->ReadLine(line, sizeof line, false), 14);
  EXPECT_STREQ(line, "+OK late reply");
}

TEST(SocketDeadline, ExtensionNeverMovesTheDeadlineEarlier) {
  platform::SetDeadlineFromNow(10 * TSocket::kTimeoutMs);
  const uint64_t far = platform::DeadlineMs();
  TSocket socket;  // making a socket extends the deadline
  EXPECT_EQ(platform::DeadlineMs(), far);
  TSocket::Interrupt();
  EXPECT_TRUE(platform::DeadlinePassed());
  TSocket another;
  EXPECT_GE(platform::DeadlineMs(), platform::MonotonicMs() + TSocket::kTimeoutMs - 1000);
}

}  // namespace
