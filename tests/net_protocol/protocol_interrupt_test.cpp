// Stopping a client from another thread: a Connect, a Read, a Send and an
// Accept that block end within the wait slice, and an interrupt that comes between
// two network calls is not undone by the next call.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/protocol.h"
#include "platform/deadline.h"
#include "platform/socket_wait.h"
#include "tests/net_protocol/test_protocol.h"
#include "tests/net_socket/scripted_peer.h"
#include "tests/net_socket/socket_test_support.h"

namespace {

using qvtest::Listener;
using qvtest::ScriptedPeer;
using qvtest::TTestProtocol;
using Clock = std::chrono::steady_clock;

// How long after the interrupt a blocked call may take to return: one wait
// slice, and room for a loaded machine to schedule the thread.
constexpr double kReturnBoundMs = 10.0 * platform::kWaitSliceMs;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs `call` on a thread of its own, lets it block for a moment, interrupts
// the client from this thread and returns the milliseconds from the
// interrupt to the call's return. Fails the test when the call returned
// before it was interrupted.
double MsFromInterruptToReturn(TProtocol& client, const std::function<void()>& call) {
  std::atomic<bool> returned{false};
  Clock::time_point returned_at;
  std::thread caller([&] {
    call();
    returned_at = Clock::now();
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(returned) << "the call did not block";
  const Clock::time_point interrupted_at = Clock::now();
  EXPECT_EQ(client.Interrupt(), 1);
  caller.join();
  const double ms = MsBetween(interrupted_at, returned_at);
  std::printf("returned %.1f ms after the interrupt\n", ms);
  return ms;
}

// A listener whose queue of connections nobody accepts is full: the
// system answers no further handshake, so a connect to it blocks.
struct FullListener {
  Listener listener{0};
  std::vector<int> waiting;  // connections queued in it
  FullListener() {
    for (int i = 0; i < 8; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(listener.port());
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      waiting.push_back(fd);
      pollfd entry{fd, POLLOUT, 0};
      if (poll(&entry, 1, 200) == 0) return;  // this one hangs: the queue is full
    }
    ADD_FAILURE() << "the listener's queue never filled";
  }
  ~FullListener() {
    for (int fd : waiting) close(fd);
  }
};

TEST(ProtocolInterrupt, EndsAConnectToAListenerThatNeverAccepts) {
  FullListener full;
  TTestProtocol client(full.listener.port());
  int32_t result = -1;
  const double ms = MsFromInterruptToReturn(
      client, [&] { result = client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort); });
  EXPECT_EQ(result, 0);
  EXPECT_LT(ms, kReturnBoundMs);
  EXPECT_EQ(*client.Status() & TProtocol::kStatusConnected, 0u);
}

TEST(ProtocolInterrupt, EndsAReadFromAPeerThatSendsNothing) {
  ScriptedPeer peer({ScriptedPeer::Hold()});
  TTestProtocol client(peer.port());
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  int32_t result = 0;
  const double ms = MsFromInterruptToReturn(client, [&] {
    char buffer[8];
    result = client.Read(buffer, sizeof buffer);
  });
  EXPECT_LT(result, 0);
  EXPECT_LT(ms, kReturnBoundMs);
  EXPECT_EQ(*client.Status() & TProtocol::kStatusConnected, 0u) << "a failed Read clears the bit";

  TTestProtocol idle(1);
  EXPECT_EQ(idle.Interrupt(), 1) << "without a socket too";
}

TEST(ProtocolInterrupt, EndsASendToAPeerThatNeverReads) {
  Listener listener;
  TTestProtocol client(listener.port());
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  std::unique_ptr<TSocket> never_reads = listener.socket.Accept();
  ASSERT_NE(never_reads, nullptr);

  const std::string payload(64 * 1024 * 1024, 'x');  // far more than both buffers hold
  int32_t result = 0;
  const double ms = MsFromInterruptToReturn(
      client, [&] { result = client.Write(payload.data(), static_cast<int32_t>(payload.size())); });
  EXPECT_LT(result, 0);
  EXPECT_LT(ms, kReturnBoundMs);
  EXPECT_EQ(*client.Status() & TProtocol::kStatusConnected, 0u) << "a failed Write clears the bit";
}

TEST(ProtocolInterrupt, EndsAnAcceptOnTheClientsListeningSocket) {
  TTestProtocol client(1);
  std::unique_ptr<TSocket> listening = client.MakeSocket();
  ASSERT_NE(listening, nullptr);
  ASSERT_EQ(listening->Bind(qvtest::kLoopback, 0), 1);
  ASSERT_EQ(listening->Listen(1), 1);
  std::unique_ptr<TSocket> accepted;
  const double ms = MsFromInterruptToReturn(client, [&] { accepted = listening->Accept(); });
  EXPECT_EQ(accepted, nullptr);
  EXPECT_LT(ms, kReturnBoundMs);
}

// The case that a moved deadline alone loses: the client reads a line, works
// for a while, is interrupted during the work, and reads again. The peer
// sends nothing more, so the second read would wait out a whole fresh time-
// out. A watchdog moves the test clock on if the read is still waiting after
// a few seconds, so that a lost interrupt costs the test no minute; the
// monotonic clock (test skew included) then shows what it would have cost.
struct Watchdog {
  std::atomic<bool> done{false};
  std::thread thread{[this] {
    const Clock::time_point start = Clock::now();
    while (!done) {
      if (MsBetween(start, Clock::now()) > 1000) platform::AdvanceClockForTesting(TSocket::kTimeoutMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }};
  ~Watchdog() {
    done = true;
    thread.join();
  }
};

// Reads a line, works 200 ms while `interrupt` is called from another
// thread, reads again; returns the second read's result and the clock's
// milliseconds (test skew included) that the second read took.
std::pair<int32_t, uint64_t> ReadWorkInterruptRead(TSocket* socket, const std::function<void()>& interrupt) {
  char line[64];
  EXPECT_EQ(socket->ReadLine(line, sizeof line, false), 7);
  std::thread stop([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    interrupt();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the work
  stop.join();
  Watchdog watchdog;
  const uint64_t start = platform::MonotonicMs();
  const int32_t result = socket->ReadLine(line, sizeof line, false);
  return {result, platform::MonotonicMs() - start};
}

TEST(ProtocolInterrupt, AStopBetweenTwoCallsStillEndsTheNextOne) {
  ScriptedPeer peer({ScriptedPeer::Send("+OK one\r\n"), ScriptedPeer::Hold()}, 3);

  // The deadline alone: the second read extends it again and waits out the
  // time-out.
  auto bare = qvtest::ConnectedSocket(peer.port());
  const auto [bare_result, bare_ms] = ReadWorkInterruptRead(bare.get(), [] { TSocket::Interrupt(); });
  EXPECT_EQ(bare_result, -1);
  EXPECT_GE(bare_ms, TSocket::kTimeoutMs) << "the moved deadline was lost, as expected of it alone";
  bare.reset();

  // The client's interrupt sticks: the second read fails at once.
  TTestProtocol client(peer.port());
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  const auto [result, ms] = ReadWorkInterruptRead(client.ControlSocket(), [&] { client.Interrupt(); });
  EXPECT_EQ(result, -1);
  EXPECT_LT(ms, static_cast<uint64_t>(platform::kWaitSliceMs)) << "the stop was lost";
  std::printf("second read: %llu ms with the client's interrupt, %llu ms with the deadline alone\n",
              static_cast<unsigned long long>(ms), static_cast<unsigned long long>(bare_ms));

  // It stays until the client connects again, on every socket of the client.
  EXPECT_TRUE(client.Interrupted());
  EXPECT_LT(client.Write("NOOP\r\n", 6), 0);
  std::unique_ptr<TSocket> another = client.MakeSocket();
  EXPECT_EQ(another->Connect(qvtest::kLoopback, peer.port()), 0);
  ASSERT_EQ(client.Connect("127.0.0.1", nullptr, TProtocol::kDefaultPort), 1);
  EXPECT_FALSE(client.Interrupted());
  char line[64];
  EXPECT_EQ(client.ControlSocket()->ReadLine(line, sizeof line, false), 7);
  EXPECT_STREQ(line, "+OK one");
}

}  // namespace
