#include "app/run_conditions.h"

namespace {
constexpr int32_t kDefaultIntervalMinutes = 30;
constexpr double kGraceSeconds = 30;
constexpr double kSecondsPerDay = 86400;
constexpr uint32_t kMinimumUptimeMs = 300000;
}  // namespace

int32_t EffectiveIntervalMinutes(int32_t interval_minutes) {
  return interval_minutes > 0 ? interval_minutes : kDefaultIntervalMinutes;
}

bool RunAvailable(const RunConditionInputs& inputs) {
  if (inputs.suspended) return false;
  if (!inputs.dial_up_on_demand && !inputs.dial_up_connected) return false;
  if (inputs.idle_time_only && inputs.receive_rate > 0) return false;
  if (inputs.content_busy) return false;
  return inputs.mailbox_configured;
}

bool AutomaticRunDue(const RunConditionInputs& inputs) {
  const double threshold =
      (EffectiveIntervalMinutes(inputs.interval_minutes) * 60.0 + kGraceSeconds) / kSecondsPerDay;
  const double elapsed = inputs.now - inputs.last_run;
  // Stored times keep whole seconds: only a last run more than a second
  // ahead of now tells of a clock set back.
  const bool clock_set_back = elapsed < -1 / kSecondsPerDay;
  if (!clock_set_back && elapsed <= threshold) return false;
  if (inputs.uptime_ms <= kMinimumUptimeMs) return false;
  return RunAvailable(inputs);
}

int32_t ReceiveRate(uint32_t count, uint32_t last_count, uint32_t tick, uint32_t last_tick) {
  const auto bytes = static_cast<int32_t>(count - last_count);
  const auto milliseconds = static_cast<int32_t>(tick - last_tick);
  if (milliseconds == 0) return 0;
  // In 64 bits: INT32_MIN / -1 does not fit 32 bits (and traps there); its
  // quotient is kept modulo 2^32, as every other quotient fits.
  return static_cast<int32_t>(int64_t{bytes} / int64_t{milliseconds});
}
