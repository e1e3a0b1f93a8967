/*
 * Reads a list of NUL-terminated names, closed by an empty one, into a growing buffer and splits
 * it into strings.
 */
#include "engine/remote_fat_file.h"

#include <cstring>

#include "platform/ini_file.h"

namespace {

constexpr uint32_t kListStep = 4096;

}  // namespace

std::vector<std::string> ReadFatNames(const char* section, const char* path) {
  std::vector<char> buffer;
  uint32_t length = 0;
  do {
    // A result of size - 2 means the list was cut: 4094 from the first 4096 bytes leads to another
    // read with 8192. A list of exactly that length only costs one more round.
    buffer.assign(buffer.size() + kListStep, '\0');
    const uint32_t size = static_cast<uint32_t>(buffer.size());
    length = section != nullptr ? platform::ReadIniKeys(section, buffer.data(), size, path)
                                : platform::ReadIniSectionNames(buffer.data(), size, path);
  } while (length == buffer.size() - 2);
  std::vector<std::string> names;
  for (const char* name = buffer.data(); *name != '\0'; name += strlen(name) + 1) names.emplace_back(name);
  return names;
}
