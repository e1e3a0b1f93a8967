#include "engine/net/smtp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/net/protocol_command.h"
#include "engine/net/security_info.h"
#include "engine/net/socket_dotted_address.h"
#include "engine/store/text/strings.h"

namespace {

constexpr int32_t kReplyLineSize = 256;

void ReplaceCopy(char** field, const char* text) {
  delete[] *field;
  *field = StrDup(text);
}

void FreeCopy(char** field) {
  delete[] *field;
  *field = nullptr;
}

// The envelope form of an address text: the part between "<" and ">" when
// the text has one ("Anna <anna@example.org>"), else the whole text; always
// in angle brackets, with no blank, tab or angle bracket left inside, so
// that nothing of a stranger's address can close it early and read as a
// parameter of the command ("a@example.org> NOTIFY=NEVER"). A text that
// holds a line break is kept whole, so that the command carrying it is
// refused.
std::string EnvelopeAddress(const char* text) {
  std::string address = text;
  const std::size_t open = address.find('<');
  if (open != std::string::npos && address.find_first_of("\r\n") == std::string::npos) {
    const std::size_t close = address.find('>', open + 1);
    address = address.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }
  address.erase(std::remove_if(address.begin(), address.end(),
                               [](char c) { return c == ' ' || c == '\t' || c == '<' || c == '>'; }),
                address.end());
  return "<" + address + ">";
}

}  // namespace

TSMTP::TSMTP() = default;

TSMTP::~TSMTP() {
  FreeCopy(&sender_);
  EndMessage();
}

void TSMTP::From(const char* sender) { ReplaceCopy(&sender_, sender); }
void TSMTP::Subject(const char* subject) { ReplaceCopy(&subject_, subject); }
void TSMTP::ReplyTo(const char* reply_to) { ReplaceCopy(&reply_to_, reply_to); }
void TSMTP::BBS(const char* name) { ReplaceCopy(&bbs_name_, name); }

void TSMTP::EndMessage() {
  sender_accepted_ = data_started_ = 0;
  transparency_.Reset();
  FreeCopy(&subject_);
  FreeCopy(&reply_to_);
  FreeCopy(&bbs_name_);
}

int32_t TSMTP::Connect(const char* host, uint16_t port) {
  const TSecurityInfo no_log_on(nullptr, nullptr);
  if (!TProtocol::Connect(host, &no_log_on, port)) return 0;
  if (GetResponse(nullptr, 0) != 220) return 0;
  return Login();
}

int32_t TSMTP::Login() {
  TDestination local;
  if (ControlSocket() == nullptr || !ControlSocket()->GetLocalAddress(&local)) return 0;
  char address[32];
  FormatDottedAddress(local.address, address, sizeof address);
  if (SendCommand("Helo", address) <= 0) return 0;
  return GetResponse(nullptr, 0) == 250 ? 1 : 0;
}

int32_t TSMTP::Disconnect() {
  if (ControlSocket() != nullptr && SendCommand("QUIT", nullptr) > 0) GetResponse(nullptr, 0);
  TProtocol::Disconnect();
  FreeCopy(&sender_);
  EndMessage();
  return 0;
}

int32_t TSMTP::OpenResource(const char* recipient, int32_t mode) {
  if (mode != kModeWrite || recipient == nullptr) return 0;
  if (!sender_accepted_) {
    const std::string sender = EnvelopeAddress(sender_ != nullptr ? sender_ : "anonymous");
    if (SendCommand("Mail From:", sender.c_str()) > 0 && GetResponse(nullptr, 0) == 250) sender_accepted_ = 1;
  }
  if (SendCommand("Rcpt To:", EnvelopeAddress(recipient).c_str()) <= 0) return 0;
  const int32_t code = GetResponse(nullptr, 0);
  return code == 250 || code == 251 ? 1 : 0;
}

int32_t TSMTP::Abort() {
  if (data_started_) return 0;
  if (SendCommand("RSET", nullptr) <= 0 || GetResponse(nullptr, 0) != 250) return 0;
  EndMessage();
  return 1;
}

const char* TSMTP::GetProtocolName() { return "SMTP"; }

uint16_t TSMTP::GetDefaultPort() { return 25; }

int32_t TSMTP::SendCommand(const char* command, const char* argument) {
  // "Mail From:" and "Rcpt To:" take their argument right after the colon.
  const std::size_t length = std::strlen(command);
  if (argument != nullptr && length > 0 && command[length - 1] == ':') {
    const std::string joined = std::string(command) + argument;
    return SendCommandLine(ControlSocket(), joined.c_str(), nullptr);
  }
  return SendCommandLine(ControlSocket(), command, argument);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t TSMTP::GetResponse(char* text, int32_t size) {
  if (text != nullptr && size > 0) *text = '\0';
  char line[kReplyLineSize];
  const int32_t length = ReadReplyLine(ControlSocket(), line, sizeof line);
  if (length < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return 0;
  const int32_t code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  if (text != nullptr && size > 0) {
    const char* blank = std::strchr(line, ' ');
    CopySubstring(text, blank != nullptr ? blank + 1 : "", size - 1, 0);
  }
  // A multi-line reply: every line but the last has a '-' after the code.
  bool more = length > 3 && line[3] == '-';
  while (more) {
    const int32_t next = ReadReplyLine(ControlSocket(), line, sizeof line);
    more = next > 3 && line[3] == '-';
  }
  return code;
}
