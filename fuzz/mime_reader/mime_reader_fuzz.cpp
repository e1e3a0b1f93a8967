// Fuzzes the MIME part reader: any message, cut into pieces and read in
// sizes both taken from the input's first bytes. Every read stays within
// the caller's buffer, and reading the same message in other sizes gives
// the same parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/net/mime_text_reader.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> Parts(const std::string& message, int32_t piece, int32_t read_size) {
  TMIMETextReader reader(message, [piece] { return piece; });
  reader.ReadHeaderBlock();
  std::vector<std::string> parts;
  std::vector<char> buffer(static_cast<size_t>(read_size) + 1);
  while (reader.OpenPart() && parts.size() < 10000) {
    std::string payload;
    for (;;) {
      buffer[static_cast<size_t>(read_size)] = '#';
      const int32_t count = reader.Read(buffer.data(), read_size);
      Check(count >= 0 && count <= read_size && buffer[static_cast<size_t>(read_size)] == '#');
      if (count == 0) break;
      payload.append(buffer.data(), static_cast<size_t>(count));
    }
    parts.push_back(payload);
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t piece = data[0] % 64 + 1;
  const int32_t read_size = data[1] % 100 + 1;
  const std::string message(reinterpret_cast<const char*>(data + 2), size - 2);
  Check(Parts(message, piece, read_size) == Parts(message, 4096, 4096));
  return 0;
}
