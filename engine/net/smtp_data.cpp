// The data phase of TSMTP: the client's header lines, the body and the end
// of the message.
#include <string>

#include "engine/net/smtp.h"

namespace {

constexpr int32_t kDataGoAhead = 354;
constexpr int32_t kAccepted = 250;

}  // namespace

int32_t TSMTP::SendHeaderLine(const char* name, const char* value) {
  // A line break inside a header text would end the header early, or the
  // data itself; it becomes a blank.
  std::string line = name;
  for (const char* c = value; *c != '\0'; ++c) line.push_back(*c == '\r' || *c == '\n' ? ' ' : *c);
  line.append("\r\n");
  return ControlSocket()->Send(line.data(), static_cast<int32_t>(line.size())) > 0 ? 1 : 0;
}

int32_t TSMTP::SendHeader() {
  int32_t sent = 0;
  if (subject_ != nullptr) sent |= SendHeaderLine("Subject: ", subject_);
  if (reply_to_ != nullptr) sent |= SendHeaderLine("Reply-to: ", reply_to_);
  if (bbs_name_ != nullptr) sent |= SendHeaderLine("BBS: ", bbs_name_);
  return sent;
}

int32_t TSMTP::Write(const char* bytes, int32_t count) {
  if (ControlSocket() == nullptr) return -1;
  if (!data_started_) {
    if (SendCommand("Data", nullptr) <= 0 || GetResponse(nullptr, 0) != kDataGoAhead) return 0;
    if (SendHeader() && ControlSocket()->Send("\r\n", 2) <= 0) return -1;
    data_started_ = 1;
    transparency_.Reset();
  }
  if (count <= 0) return 0;
  std::string wire;
  transparency_.Encode(bytes, count, &wire);
  const int32_t sent = ControlSocket()->Send(wire.data(), static_cast<int32_t>(wire.size()));
  return sent > 0 ? count : sent;
}

int32_t TSMTP::WriteLine(const char* text, int32_t length) {
  const int32_t first = Write(text, length < 0 ? static_cast<int32_t>(std::char_traits<char>::length(text)) : length);
  return first + Write("\r\n", 2);
}

int32_t TSMTP::Close() {
  const bool in_data = data_started_ != 0;
  const std::string end_mark = transparency_.EndMark();
  EndMessage();
  if (!in_data) {
    // No data phase: the server waits for a command, not for an end mark.
    if (SendCommand("RSET", nullptr) > 0) GetResponse(nullptr, 0);
    return 0;
  }
  if (ControlSocket() == nullptr ||
      ControlSocket()->Send(end_mark.data(), static_cast<int32_t>(end_mark.size())) <= 0) {
    return 0;
  }
  return GetResponse(nullptr, 0) == kAccepted ? 1 : 0;
}
