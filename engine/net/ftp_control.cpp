// The control connection: commands, replies, log-on, type and site commands.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/net/ftp.h"
#include "engine/net/ftp_paths.h"
#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

// Room for one reply line, as the server's lines are read.
constexpr int32_t kReplyLine = 256;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One line of the control connection without its line end; the rest of a
// line longer than the buffer is read and dropped, so that the next read
// starts at a line's beginning. The length, or -1 when nothing came.
int32_t ReadReplyLine(TSocket* socket, char* line, int32_t size) {
  const int32_t count = socket->ReadLine(line, size, true);
  if (count < 0) return -1;
  int32_t length = count;
  bool ended = length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r');
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
  char rest[kReplyLine];
  int32_t more = count;
  while (!ended && more == size - 1) {
    more = socket->ReadLine(rest, kReplyLine, true);
    ended = more <= 0 || rest[more - 1] == '\n' || rest[more - 1] == '\r';
  }
  return length;
}

bool IsReplyLine(const char* line, int32_t length) {
  return length >= 4 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]) && (line[3] == ' ' || line[3] == '-');
}

}  // namespace

TFTP::TFTP() { directory_list_.reserve(17); }

TFTP::~TFTP() {
  DisconnectDataStream();
  delete[] host_;
}

int32_t TFTP::SendCommand(const char* command, const char* argument) {
  TSocket* socket = ControlSocket();
  if (socket == nullptr || RefusesArgument(command, argument)) return -1;
  // One send for the whole line: pieces would wait on each other's
  // acknowledgement (Nagle), some 40 ms a command.
  std::string line = command;
  if (argument != nullptr) line.append(" ").append(argument);
  line += "\r\n";
  return socket->Send(line.data(), static_cast<int32_t>(line.size()));
}

bool TFTP::RefusesArgument(const char* command, const char* argument) {
  if (argument == nullptr || std::strpbrk(argument, "\r\n") == nullptr) return false;
  // A line break would end the command early and make the rest another
  // command of the stranger's choosing.
  DisplayHistory("Cannot send the FTP command %s: its argument holds a line break", command);
  return true;
}

int32_t TFTP::GetStatus(char code[4], char* text, int32_t size, bool report) {
  code[0] = '\0';
  if (text != nullptr && size > 0) text[0] = '\0';
  TSocket* socket = ControlSocket();
  if (socket == nullptr) return 0;
  char line[kReplyLine];
  int32_t length = ReadReplyLine(socket, line, kReplyLine);
  if (!IsReplyLine(line, length)) return 0;
  std::memcpy(code, line, 3);
  code[3] = '\0';
  if (text != nullptr && size > 0) {
    std::strncpy(text, line + 4, static_cast<std::size_t>(size - 1));
    text[size - 1] = '\0';
  }
  if (report && (code[0] == '4' || code[0] == '5')) DisplayHistory("%s (FTP:%d)", line + 4, std::atoi(code));
  // A multi-line reply ends at the line that begins with its code and a
  // blank; the lines before it may begin with anything.
  if (line[3] == '-') {
    do {
      length = ReadReplyLine(socket, line, kReplyLine);
    } while (length >= 0 && !(length >= 4 && std::strncmp(line, code, 3) == 0 && line[3] == ' '));
  }
  return 1;
}

int32_t TFTP::Exchange(const char* command, const char* argument) {
  if (SendCommand(command, argument) < 0) return 0;
  char code[4];
  if (!GetStatus(code, nullptr, 0, true)) return 0;
  return std::atoi(code);
}

int32_t TFTP::ExchangeExpecting(const char* command, const char* argument, char wanted_class) {
  const int32_t code = Exchange(command, argument);
  if (code / 100 == wanted_class - '0') return 1;
  last_reply_code_ = code;
  return 0;
}

int32_t TFTP::Connect(const char* host, const TSecurityInfo* security, uint16_t port) {
  if ((status_ & kStatusConnected) != 0 && (host_ == nullptr || host == nullptr || !platform::EqualsNoCase(host_, host))) Disconnect();
  if (!TFileProtocol::Connect(host, security, port)) {
    TFileProtocol::Disconnect();
    return 0;
  }
  char code[4];
  if (!GetStatus(code, nullptr, 0, true) || code[0] != '2') {
    last_reply_code_ = std::atoi(code);
    Disconnect();
    return 0;
  }
  if (!Login(security)) {
    Disconnect();
    return 0;
  }
  delete[] host_;
  host_ = StrDup(host);
  return 1;
}

int32_t TFTP::Login(const TSecurityInfo* security) {
  const char* user = security != nullptr ? security->UserName() : nullptr;
  const char* password = security != nullptr ? security->Password() : nullptr;
  const int32_t code = Exchange("USER", user != nullptr ? user : "anonymous");
  if (code == 331) return ExchangeExpecting("PASS", password != nullptr ? password : kAnonymousPassword, '2');
  if (code / 100 == 2) return 1;
  last_reply_code_ = code;
  return 0;
}

int32_t TFTP::Disconnect() {
  DisconnectDataStream();
  reply_due_ = false;
  if (ControlSocket() != nullptr) SendCommand("QUIT", nullptr);
  delete[] host_;
  host_ = nullptr;
  return TFileProtocol::Disconnect();
}

int32_t TFTP::SetType(const char* type) {
  if (!ExchangeExpecting("TYPE", type, '2')) return 0;
  type_ = type;
  return 1;
}

int32_t TFTP::ExecuteCommand(const char* text) { return ExchangeExpecting("SITE", text, '2'); }

int32_t TFTP::RenameResource(const char* old_name, const char* new_name) {
  return ExchangeExpecting("RNFR", WirePath(old_name).c_str(), '3') &&
         ExchangeExpecting("RNTO", WirePath(new_name).c_str(), '2');
}
