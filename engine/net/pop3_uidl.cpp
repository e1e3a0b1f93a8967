// The unique-id listing of TPOP3 (UIDL), by which a reader recognises a
// message it has seen in an earlier session.
#include <cstdlib>
#include <cstring>

#include "engine/net/pop3.h"

namespace {

// A unique id is 1 to 70 characters from 0x21 to 0x7E; a line holds the
// message number, a blank and the id.
constexpr int32_t kListLineSize = 128;
constexpr std::size_t kMaxUniqueId = 70;
// The message number and the id of one listing line; false for a line that
// is not of that form.
bool ParseListingLine(char* line, long highest, long* number, std::string* id) {
  line[std::strcspn(line, "\r\n")] = '\0';
  char* end = nullptr;
  *number = std::strtol(line, &end, 10);
  if (end == line || *number < 1 || *number > highest || *end != ' ') return false;
  const char* text = end + 1;
  const std::size_t length = std::strlen(text);
  if (length == 0 || length > kMaxUniqueId) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < 0x21 || text[i] > 0x7E) return false;
  }
  id->assign(text, length);
  return true;
}

}  // namespace

int32_t TPOP3::GetUniqueIds(std::vector<std::string>* ids) {
  ids->clear();
  if (SendCommand("UIDL", nullptr) <= 0 || !GetResponse(nullptr, 0, false)) return 0;
  StartMessage();
  char line[kListLineSize];
  for (;;) {
    const bool whole_line = at_line_start_;
    const int32_t count = ReadMessageLine(line, sizeof line);
    if (count == 0) return 1;
    if (count < 0) break;
    long number = 0;
    std::string id;
    if (!whole_line || !ParseListingLine(line, message_count_, &number, &id)) continue;
    if (ids->size() < static_cast<std::size_t>(number)) ids->resize(static_cast<std::size_t>(number));
    (*ids)[static_cast<std::size_t>(number - 1)] = id;
  }
  ids->clear();
  return 0;
}
