// When an automatic run is due and when Run is available, from a table of
// cases, and the receive rate behind the idle rule.
#include "app/run_conditions.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr double kMinute = 1.0 / (24 * 60);
constexpr double kSecond = kMinute / 60;
// 10:00:00 on some day, as a store date-time.
constexpr double kTen = 46000 + 10.0 / 24;

// Every condition holds, the last run at 10:00:00 and an interval of 30.
RunConditionInputs AllHold(double now) {
  RunConditionInputs inputs;
  inputs.interval_minutes = 30;
  inputs.now = now;
  inputs.last_run = kTen;
  inputs.uptime_ms = 3600000;
  inputs.dial_up_on_demand = true;
  inputs.mailbox_configured = true;
  return inputs;
}

TEST(RunConditionsTest, AutomaticRunAndRunAvailability) {
  struct Case {
    const char* what;
    RunConditionInputs inputs;
    bool due;
    bool available;
  };
  auto with = [](RunConditionInputs inputs, auto change) {
    change(inputs);
    return inputs;
  };
  const RunConditionInputs after = AllHold(kTen + 30 * kMinute + 31 * kSecond);
  const Case cases[] = {
      {"not yet at 10:30:30", AllHold(kTen + 30 * kMinute + 29 * kSecond), false, true},
      {"first tick after 10:30:30", after, true, true},
      {"interval 0 counts as 30", with(after, [](auto& i) { i.interval_minutes = 0; }), true, true},
      {"interval 0 not yet", with(AllHold(kTen + 29 * kMinute), [](auto& i) { i.interval_minutes = 0; }),
       false, true},
      {"negative interval counts as 30",
       with(AllHold(kTen + 20 * kMinute), [](auto& i) { i.interval_minutes = -5; }), false, true},
      {"interval 45", with(after, [](auto& i) { i.interval_minutes = 45; }), false, true},
      {"ran this very second (rounding)",
       with(AllHold(kTen), [](auto& i) { i.last_run = kTen + kSecond / 2; }), false, true},
      {"never ran", with(after, [](auto& i) { i.last_run = 0; }), true, true},
      {"last run in the future (clock set back)",
       with(AllHold(kTen - 60 * kMinute), [](auto&) {}), true, true},
      {"up for 4 minutes", with(after, [](auto& i) { i.uptime_ms = 240000; }), false, true},
      {"up for exactly 300000 ms", with(after, [](auto& i) { i.uptime_ms = 300000; }), false, true},
      {"up for 30 days", with(after, [](auto& i) { i.uptime_ms = 2592000000u; }), true, true},
      {"suspended", with(after, [](auto& i) { i.suspended = true; }), false, false},
      {"no dial on demand, not connected",
       with(after, [](auto& i) { i.dial_up_on_demand = false; }), false, false},
      {"no dial on demand, connected", with(after, [](auto& i) {
         i.dial_up_on_demand = false;
         i.dial_up_connected = true;
       }),
       true, true},
      {"idle only, traffic", with(after, [](auto& i) {
         i.idle_time_only = true;
         i.receive_rate = 1;
       }),
       false, false},
      {"idle only, no traffic", with(after, [](auto& i) { i.idle_time_only = true; }), true, true},
      {"traffic without the idle rule", with(after, [](auto& i) { i.receive_rate = 5; }), true, true},
      {"no mailbox", with(after, [](auto& i) { i.mailbox_configured = false; }), false, false},
      {"a page preview holds the content",
       with(after, [](auto& i) { i.content_busy = true; }), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AutomaticRunDue(c.inputs), c.due) << c.what;
    EXPECT_EQ(RunAvailable(c.inputs), c.available) << c.what;
  }
}

TEST(RunConditionsTest, ReceiveRate) {
  struct Case {
    uint32_t count, last_count, tick, last_tick;
    int32_t rate;
  };
  const Case cases[] = {
      {6000, 0, 10000, 5000, 1},
      {4000, 0, 10000, 5000, 0},
      {100, 0xFFFFFF9Cu, 10000, 5000, 0},        // the counter wrapped: 200 bytes
      {50000, 0xFFFFFF9Cu, 5000, 0xFFFFF000u, 5},  // the tick wrapped too (9096 ms)
      {0, 50000, 10000, 5000, -10},             // the counter went back (a new link)
      {5000, 0, 7000, 7000, 0},                 // no time passed
      // INT32_MIN bytes in -1 ms (the tick went back by one): the quotient
      // does not fit 32 bits and wraps, and the process lives on.
      {0x80000000u, 0, 4999, 5000, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReceiveRate(c.count, c.last_count, c.tick, c.last_tick), c.rate)
        << c.count << " " << c.last_count << " " << c.tick << " " << c.last_tick;
  }
}

}  // namespace
