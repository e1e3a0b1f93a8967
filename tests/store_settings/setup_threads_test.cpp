#include <brontel/setup.h>

#include <string>
#include <thread>

#include "tests/store_settings/store_fixture.h"

namespace {

using SetupThreads = StoreTest;

constexpr int kRounds = 150;

// The window thread and the agent thread use one store at once: one adds
// keys by reading them and computes defaults while the other sets values
// the defaults are made of. Nothing is lost or torn, and the sanitizer
// build sees no use of freed memory.
TEST_F(SetupThreads, TwoThreadsShareOneStore) {
  std::string lines = "POP3 Account=owner\r\nPOP3 Server=one.example\r\n";
  for (int i = 0; i < kRounds; ++i) lines += "Read " + std::to_string(i) + "=r" + std::to_string(i) + "\r\n";
  WriteSettings(lines);
  TSetup setup("setup.ini");
  int bad_reads = 0, failed_writes = 0;
  std::thread agent([&] {
    for (int i = 0; i < kRounds; ++i) {
      const std::string key = "Set " + std::to_string(i);
      if (setup.String(key.c_str(), std::to_string(i).c_str()) != 1) ++failed_writes;
      if (setup.Number(("Count " + std::to_string(i)).c_str(), static_cast<uint32_t>(i)) != 1) ++failed_writes;
      if (setup.String("POP3 Server", i % 2 ? "two.example" : "one.example") != 1) ++failed_writes;
    }
  });
  std::thread window([&] {
    for (int i = 0; i < kRounds; ++i) {
      const std::string key = "Read " + std::to_string(i);
      if (setup.String(key.c_str()) != "r" + std::to_string(i)) ++bad_reads;
      const std::string address = setup.String("E-Mail Address");
      if (address != "owner@one.example" && address != "owner@two.example") ++bad_reads;
      setup.Number(("Count " + std::to_string(kRounds - 1 - i)).c_str());
    }
  });
  agent.join();
  window.join();
  EXPECT_EQ(bad_reads, 0);
  EXPECT_EQ(failed_writes, 0);
  TSetup fresh("setup.ini");
  for (int i = 0; i < kRounds; ++i) {
    EXPECT_EQ(std::string(fresh.String(("Set " + std::to_string(i)).c_str())), std::to_string(i));
    EXPECT_EQ(fresh.Number(("Count " + std::to_string(i)).c_str()), i);
  }
}

}  // namespace

namespace {

constexpr int kMemoryKeys = 1000;

// Both threads add keys to the memory copies as fast as they can (memory
// only, no file), so the copies grow while the other thread walks them.
TEST_F(SetupThreads, MemoryCopiesGrowSafelyUnderTwoThreads) {
  TSetup setup("setup.ini");
  int bad[2] = {0, 0};
  const auto work = [&](int thread) {
    for (int i = 0; i < kMemoryKeys; ++i) {
      const std::string key = "T" + std::to_string(thread) + " " + std::to_string(i);
      if (setup.SetString(key.c_str(), key.c_str()) < 0) ++bad[thread];
      if (setup.SetNumber(key.c_str(), i) < 0) ++bad[thread];
      if (setup.String(key.c_str()) != key) ++bad[thread];
      if (setup.Number(key.c_str()) != i) ++bad[thread];
    }
  };
  std::thread first(work, 0), second(work, 1);
  first.join();
  second.join();
  EXPECT_EQ(bad[0], 0);
  EXPECT_EQ(bad[1], 0);
  for (int thread = 0; thread < 2; ++thread) {
    for (int i = 0; i < kMemoryKeys; ++i) {
      const std::string key = "T" + std::to_string(thread) + " " + std::to_string(i);
      ASSERT_EQ(setup.String(key.c_str()), key);
    }
  }
}

}  // namespace
