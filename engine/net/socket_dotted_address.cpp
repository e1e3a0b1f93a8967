#include "engine/net/socket_dotted_address.h"

#include <cstdio>

bool IsDottedAddress(const char* text) {
  if (text == nullptr) return false;
  int dots = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '.') {
      ++dots;
    } else if (*c < '0' || *c > '9') {
      return false;
    }
  }
  return dots >= 3;
}

std::array<uint8_t, 4> ParseDottedAddress(const char* text) {
  std::array<uint8_t, 4> bytes{};
  uint32_t value = 0;
  std::size_t part = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '.') {
      bytes[part] = static_cast<uint8_t>(value);
      if (++part == bytes.size()) return bytes;
      value = 0;
    } else {
      value = value * 10 + static_cast<uint32_t>(*c - '0');
    }
  }
  bytes[part] = static_cast<uint8_t>(value);
  return bytes;
}

void FormatDottedAddress(const uint8_t address[4], char* buffer, int32_t size) {
  if (size <= 0) return;
  if (size < 16) {
    buffer[0] = '\0';
    return;
  }
  std::snprintf(buffer, static_cast<std::size_t>(size), "%d.%d.%d.%d", address[0], address[1], address[2],
                address[3]);
}
