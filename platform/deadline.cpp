/*
 * Keeps one deadline in a process-wide atomic and compares it with a monotonic clock, whose test
 * offset lies in a second atomic, so advancing the clock brings a stored deadline nearer.
 */
#include "platform/deadline.h"

#include <atomic>
#include <chrono>

namespace platform {
namespace {

std::atomic<uint64_t> deadline_ms{0};
std::atomic<uint64_t> clock_skew_ms{0};

}  // namespace

uint64_t MonotonicMs() {
  const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
  return static_cast<uint64_t>(ms) + clock_skew_ms.load(std::memory_order_relaxed);
}

void AdvanceClockForTesting(uint64_t ms) { clock_skew_ms.fetch_add(ms, std::memory_order_relaxed); }

uint64_t DeadlineMs() { return deadline_ms.load(std::memory_order_acquire); }

void ExtendDeadline(uint32_t timeout_ms) {
  const uint64_t wanted = MonotonicMs() + timeout_ms;
  uint64_t current = deadline_ms.load(std::memory_order_acquire);
  // A failed exchange reloads current, so the test runs again: with wanted 5000, a rival's 7000
  // ends the loop and stays, while a rival's 4000 is replaced.
  while (wanted > current &&
         !deadline_ms.compare_exchange_weak(current, wanted, std::memory_order_acq_rel)) {
  }
}

void SetDeadlineFromNow(uint32_t delay_ms) {
  deadline_ms.store(MonotonicMs() + delay_ms, std::memory_order_release);
}

bool DeadlinePassed() { return MonotonicMs() >= DeadlineMs(); }

}  // namespace platform
