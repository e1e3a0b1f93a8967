/*
 * Runs the command side of a mail session: log-on, choosing a message by number, retrieval,
 * deletion and goodbye. Each step sends a command line and reads one status reply; after a
 * positive reply to RETR or TOP, StartMessage opens the message text that follows for the reading
 * methods. Replies and message text share one connection, so SendCommand first drains a message
 * that is still open. The count and last-read number learned at log-on steer the walk through the
 * mailbox.
 */
#include "engine/net/pop3.h"

#include <cstdio>
#include <cstring>

#include "engine/net/protocol_command.h"
#include "engine/store/text/strings.h"

namespace {

constexpr int32_t kReplyLineSize = 256;
constexpr int32_t kNumberRoom = 32;

}  // namespace

TPOP3::TPOP3() = default;

TPOP3::~TPOP3() { ClearInfo(); }

void TPOP3::ClearInfo() {
  for (char** field : {&from_, &to_, &reply_to_, &cc_, &subject_, &content_type_, &message_id_, &bbs_}) {
    delete[] *field;
    *field = nullptr;
  }
  resource_time_.SetNow();
}

int32_t TPOP3::Connect(const char* host, const TSecurityInfo* security, uint16_t port) {
  current_message_ = last_read_ = message_count_ = 0;
  // No message is open on a new connection; otherwise the drain in SendCommand would swallow
  // replies while looking for an end mark.
  message_ended_ = true;
  if (!TProtocol::Connect(host, security, port)) return 0;
  if (!GetResponse(nullptr, 0, true)) return 0;
  return Login(security);
}

int32_t TPOP3::Login(const TSecurityInfo* security) {
  if (security == nullptr || security->UserName() == nullptr) return 0;
  if (SendCommand("USER", security->UserName()) <= 0 || !GetResponse(nullptr, 0, true)) return 0;
  if (SendCommand("PASS", security->Password()) <= 0 || !GetResponse(nullptr, 0, true)) return 0;
  char text[kReplyLineSize];
  // A reply of "+OK 3 1200" leaves "3 1200" in text, so the count becomes 3; a refusal leaves it
  // 0.
  if (SendCommand("STAT", nullptr) > 0 && GetResponse(text, sizeof text, true)) message_count_ = NumberIn(text);
  // When LAST is refused, last_read_ stays 0 and GetFirstNew starts at message 1.
  if (SendCommand("LAST", nullptr) > 0 && GetResponse(text, sizeof text, true)) last_read_ = NumberIn(text);
  current_message_ = 0;
  return 1;
}

int32_t TPOP3::Disconnect() {
  int32_t confirmed = 0;
  if (ControlSocket() != nullptr && SendCommand("QUIT", nullptr) > 0) confirmed = GetResponse(nullptr, 0, true);
  TProtocol::Disconnect();
  message_ended_ = true;
  return confirmed;
}

int32_t TPOP3::OpenResource(const char* number, int32_t mode) {
  ClearInfo();
  if (mode != kModeRead) return 0;
  if (SendCommand("RETR", number) <= 0 || !GetResponse(nullptr, 0, true)) return 0;
  // Done only after a positive reply: a refused RETR brings no text, and a message marked open
  // would make the next command wait for an end mark.
  StartMessage();
  ReadHeaderBlock();
  return 1;
}

int32_t TPOP3::OpenCurrent(int32_t mode) {
  char number[kNumberRoom];
  std::snprintf(number, sizeof number, "%d", current_message_);
  return OpenResource(number, mode);
}

int32_t TPOP3::DeleteCurrent() {
  char number[kNumberRoom];
  std::snprintf(number, sizeof number, "%d", current_message_);
  return SendCommand("DELE", number) > 0 && GetResponse(nullptr, 0, true) ? 1 : 0;
}

int32_t TPOP3::GetFirst() {
  current_message_ = 1;
  return GetInfo(current_message_);
}

int32_t TPOP3::GetNext() {
  ++current_message_;
  return GetInfo(current_message_);
}

int32_t TPOP3::GetFirstNew() {
  current_message_ = last_read_ + 1;
  return GetInfo(current_message_);
}

int32_t TPOP3::VerifyMessageIndex(int32_t number, const char* message_id) {
  if (!GetInfo(number)) return 0;
  return std::strcmp(message_id_ != nullptr ? message_id_ : "", message_id != nullptr ? message_id : "") == 0 ? 1 : 0;
}

int32_t TPOP3::GetInfo(int32_t number) {
  ClearInfo();
  char argument[kNumberRoom];
  std::snprintf(argument, sizeof argument, "%d 0", number);
  // With 3 messages, a refusal of number 4 ends the walk silently, while a refusal of 3 is
  // reported.
  if (SendCommand("TOP", argument) <= 0 || !GetResponse(nullptr, 0, number <= message_count_)) return 0;
  StartMessage();
  ReadHeaderBlock();
  // ReadHeaderBlock stops at the empty line, so the end mark may still be unread.
  SkipToMessageEnd();
  return 1;
}

const char* TPOP3::GetContentType() { return content_type_ != nullptr ? content_type_ : ""; }

const char* TPOP3::GetProtocolName() { return "POP3"; }

uint16_t TPOP3::GetDefaultPort() { return 110; }

int32_t TPOP3::SendCommand(const char* command, const char* argument) {
  // What is left of a message read only in part would otherwise be read as
  // the reply to this command.
  SkipToMessageEnd();
  return SendCommandLine(ControlSocket(), command, argument);
}

int32_t TPOP3::GetResponse(char* text, int32_t size, bool report) {
  if (text != nullptr && size > 0) *text = '\0';
  char line[kReplyLineSize];
  if (ReadReplyLine(ControlSocket(), line, sizeof line) <= 0) return 0;
  const char* blank = std::strchr(line, ' ');
  if (line[0] == '+') {
    if (text != nullptr && size > 0) CopySubstring(text, blank != nullptr ? blank + 1 : "", size - 1, 0);
    return 1;
  }
  // "-ERR no such message" is reported as "no such message (POP3)".
  if (line[0] == '-' && report) DisplayHistory("%s (POP3)", blank != nullptr ? blank + 1 : line);
  return 0;
}

int32_t TPOP3::NumberIn(const char* text) {
  int32_t number = 0;
  return std::sscanf(text, "%d", &number) == 1 ? number : 0;
}
