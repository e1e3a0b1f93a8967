// Host names and dotted addresses, the address functions, the service
// database, and a name lookup that stalls.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/socket.h"
#include "engine/net/socket_dotted_address.h"
#include "platform/deadline.h"
#include "platform/socket_lookup.h"

namespace {

using Address = std::array<uint8_t, 4>;

TEST(DottedAddress, RecognisesParsesAndFormats) {
  struct Case { const char* text; bool dotted; } recognised[] = {
      {"10.0.0.1", true}, {"1.2.3.4.5", true}, {"...", true}, {"300.1.2.3", true},
      {"10.0.1", false}, {"mail.example.org", false}, {"10.0.0.1a", false}, {"", false}, {" 10.0.0.1", false},
  };
  for (const Case& c : recognised) EXPECT_EQ(IsDottedAddress(c.text), c.dotted) << c.text;
  EXPECT_FALSE(IsDottedAddress(nullptr));

  // Parsing is stricter: exactly four parts, none empty, each from 0 to 255. "0256" is read as
  // decimal 256 and refused, though as octal it would be 174 and fit.
  struct Parse { const char* text; bool address; Address bytes; } parsed[] = {
      {"10.0.0.1", true, {10, 0, 0, 1}},
      {"192.168.001.010", true, {192, 168, 1, 10}},  // decimal, leading zeros and all
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"300.1.2.3", false, {}},  // not the low bits (44.1.2.3): some other host
      {"1.2.3.0256", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1..2.3", false, {}},
      {"1.2.3.4.", false, {}},
      {"...", false, {}},
      {"10.0.1", false, {}},
      {nullptr, false, {}},
  };
  for (const Parse& c : parsed) {
    // The nines are a marker: on failure the output must still hold them, so a caller never sees a
    // half-parsed address.
    Address bytes{9, 9, 9, 9};
    EXPECT_EQ(ParseDottedAddress(c.text, bytes.data()), c.address) << (c.text ? c.text : "null");
    EXPECT_EQ(bytes, c.address ? c.bytes : (Address{9, 9, 9, 9})) << (c.text ? c.text : "null");
  }

  const uint8_t bytes[4] = {192, 168, 100, 254};
  char buffer[32];
  // The text has 15 characters, so 16 with the terminator is an exact fit. With 12 the result is
  // an empty string, not a shortened address that would name another host.
  FormatDottedAddress(bytes, buffer, 16);
  EXPECT_STREQ(buffer, "192.168.100.254");
  FormatDottedAddress(bytes, buffer, 12);
  EXPECT_STREQ(buffer, "");
}

TEST(ResolveHost, TakesADottedAddressAsItStandsWithoutALookup) {
  TSocket socket;
  ASSERT_EQ(socket.ResolveHost("127.0.0.1"), 1);
  EXPECT_EQ(socket.HostEntry().name, "127.0.0.1");
  EXPECT_EQ(socket.HostEntry().addresses, std::vector<Address>({{127, 0, 0, 1}}));
  // Parts are decimal, leading zeros and all.
  ASSERT_EQ(socket.ResolveHost("192.168.001.010"), 1);
  EXPECT_EQ(socket.HostEntry().addresses, std::vector<Address>({{192, 168, 1, 10}}));
  // Puts a known entry back, so that the name check after the refused inputs can tell whether one
  // of them overwrote it.
  ASSERT_EQ(socket.ResolveHost("127.0.0.1"), 1);
  // Dotted but not an address: refused, and the entry keeps what it held.
  for (const char* bad : {"300.1.2.3", "1.2.3.4.5", "1..2.3", "1.2.3.4.", "1.2.3.0256"}) {
    EXPECT_EQ(socket.ResolveHost(bad), 0) << bad;
  }
  EXPECT_EQ(socket.HostEntry().name, "127.0.0.1");
}

TEST(ResolveHost, LooksUpANameThroughTheSystemResolver) {
  TSocket socket;
  ASSERT_EQ(socket.ResolveHost("localhost"), 1);
  ASSERT_FALSE(socket.HostEntry().addresses.empty());
  // Only the first address is compared, since the system may list more than one for this name.
  EXPECT_EQ(socket.HostEntry().addresses[0], (Address{127, 0, 0, 1}));
}

// A resolver that records the names it was asked for and, for one name,
// stalls until the test lets it go.
struct FakeResolver {
  // The lookup is installed as a plain function without an object, so its state is static and
  // lasts from one test to the next. The mutex guards all of it, because a lookup can run on a
  // thread other than the test's.
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline std::vector<std::string> asked;
  static inline bool release = false;
  static inline bool finished = false;

  static bool Lookup(const std::string& name, platform::HostAddresses* out) {
    std::unique_lock<std::mutex> lock(mutex);
    asked.push_back(name);
    if (name == "stalls.example") {
      // Waiting gives up the mutex, which lets the test take it and set the flag. The predicate
      // covers stray wake-ups and a release that came before the wait.
      changed.wait(lock, [] { return release; });
      // An address used nowhere else, written only after the caller has given up.
      out->addresses.push_back({10, 9, 9, 9});
      finished = true;
      changed.notify_all();
      return true;
    }
    if (name == "unknown.example") return false;
    out->name = name;
    out->aliases = {"alias"};
    out->addresses = {{192, 0, 2, 7}, {192, 0, 2, 8}};
    return true;
  }
};

class ResolveWithFakeResolver : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeResolver::asked.clear();
    // Flags left over from an earlier test would let a stalling lookup through at once, so they
    // are cleared before the fake is installed.
    FakeResolver::release = FakeResolver::finished = false;
    platform::SetHostLookupForTesting(&FakeResolver::Lookup);
  }
  void TearDown() override { platform::SetHostLookupForTesting(nullptr); }
};

TEST_F(ResolveWithFakeResolver, NamesWithFewerThanThreeDotsAreLookedUpByName) {
  TSocket socket;
  // Two dots are too few for a dotted address, so this goes to the resolver as a name although it
  // consists of numbers.
  ASSERT_EQ(socket.ResolveHost("10.0.1"), 1);
  ASSERT_EQ(socket.ResolveHost("mail.example.org"), 1);
  // The exact list shows that each name was asked for once, unchanged and in order.
  EXPECT_EQ(FakeResolver::asked, (std::vector<std::string>{"10.0.1", "mail.example.org"}));
  EXPECT_EQ(socket.HostEntry().aliases, std::vector<std::string>{"alias"});
  EXPECT_EQ(socket.HostEntry().addresses.size(), 2u);
  EXPECT_EQ(socket.ResolveHost("unknown.example"), 0);
  EXPECT_EQ(socket.HostEntry().name, "mail.example.org") << "a failed lookup keeps the entry";
}

TEST_F(ResolveWithFakeResolver, InterruptEndsAStalledLookupAndItsLateResultIsDropped) {
  auto socket = std::make_unique<TSocket>();
  ASSERT_EQ(socket->ResolveHost("127.0.0.1"), 1);
  // A call that starts after this point extends the deadline to at least this value; the
  // interrupter polls for that to learn that ResolveHost is under way. An interrupt sent earlier
  // could be undone by the extension.
  const uint64_t mark = platform::MonotonicMs() + TSocket::kTimeoutMs;
  std::thread interrupter([mark] {
    while (platform::DeadlineMs() < mark) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Leaves the lookup time to reach its wait, so that the interrupt meets a blocked call.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    TSocket::Interrupt();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(socket->ResolveHost("stalls.example"), 0);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  interrupter.join();
  // The entry is still that of the first, successful call, neither emptied nor partly replaced.
  EXPECT_EQ(socket->HostEntry().name, "127.0.0.1");
  const uint8_t loopback[4] = {127, 0, 0, 1};
  EXPECT_EQ(socket->Connect(loopback, 9), 0) << "a socket whose lookup was cancelled stays failed";

  // Let the worker finish after its caller gave up; nothing may touch the
  // socket, which is already gone.
  socket.reset();
  // The flag is changed under the mutex so that the worker cannot miss it between testing the
  // predicate and going to sleep.
  std::unique_lock<std::mutex> lock(FakeResolver::mutex);
  FakeResolver::release = true;
  FakeResolver::changed.notify_all();
  // Without this wait the next test's SetUp could clear the release flag before the worker had
  // seen it, leaving that thread stuck and the shared state in use.
  FakeResolver::changed.wait(lock, [] { return FakeResolver::finished; });
}

TEST(SocketServices, LooksUpTheServiceDatabase) {
  // Ports come back as ordinary numbers in host order. An unknown service gives -1 and an unknown
  // port or protocol an empty string, so neither needs a separate status.
  EXPECT_EQ(TSocket::GetServiceByName("pop3", "tcp"), 110);
  EXPECT_EQ(TSocket::GetServiceByName("ftp", "tcp"), 21);
  EXPECT_EQ(TSocket::GetServiceByName("no-such-service", "tcp"), -1);
  EXPECT_EQ(TSocket::GetServiceByPort(25, "tcp"), "smtp");
  EXPECT_EQ(TSocket::GetServiceByPort(1, "no-such-protocol"), "");
}

TEST(SocketLayer, StartsAndStopsCheaply) {
  // Starts and stops need not balance: after three starts and two stops a socket can still be
  // made.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StartWinsock(), 1);
  StopWinsock();
  StopWinsock();
  TSocket socket;
  EXPECT_EQ(socket.Flags(), TSocket::kHandleOpen);
}

}  // namespace
