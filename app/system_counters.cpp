/*
 * Reads the boot clock and the kernel's per-interface files afresh at each call, keeping no state.
 * Both 64-bit results are cut to 32 bits, so two readings are compared by unsigned subtraction.
 */
#include "app/system_counters.h"

#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {
// The interface type of point-to-point links (ARPHRD_PPP).
constexpr int kPointToPointType = 512;
constexpr char kInterfaces[] = "/sys/class/net";

// The first number in a file, or nothing.
std::optional<uint64_t> ReadNumber(const std::filesystem::path& file) {
  std::ifstream in(file);
  uint64_t value = 0;
  if (in >> value) return value;
  return std::nullopt;
}
}  // namespace

uint32_t SystemTickCount() {
  timespec since_boot{};
  // CLOCK_BOOTTIME also counts the time the machine spends suspended, which CLOCK_MONOTONIC leaves
  // out.
  clock_gettime(CLOCK_BOOTTIME, &since_boot);
  const uint64_t ms = static_cast<uint64_t>(since_boot.tv_sec) * 1000u +
                      static_cast<uint64_t>(since_boot.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

std::optional<uint32_t> DialUpBytesReceived() {
  std::error_code error;
  std::filesystem::directory_iterator interfaces(kInterfaces, error);
  if (error) return std::nullopt;
  bool found = false;
  uint64_t total = 0;
  for (const auto& entry : interfaces) {
    const auto type = ReadNumber(entry.path() / "type");
    // An interface that vanishes during the walk has no readable type and is skipped.
    if (!type || *type != kPointToPointType) continue;
    const auto received = ReadNumber(entry.path() / "statistics" / "rx_bytes");
    if (!received) continue;
    found = true;
    total += *received;
  }
  if (!found) return std::nullopt;
  // Keeps the low 32 bits: a total of 4294967301 bytes returns 5.
  return static_cast<uint32_t>(total);
}
