// Data connections: PORT and PASV, opening a data connection with its
// attempts, reading and writing it, and ending a transfer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/net/ftp.h"

namespace {

constexpr int kDataAttempts = 3;
// Foreign connections an active-mode listener turns away before it gives up.
constexpr int kForeignConnections = 4;
// The numbers of a passive reply's "(h1,h2,h3,h4,p1,p2)": at most 23
// characters between the parentheses.
constexpr std::size_t kPassiveNumbersLength = 23;

// Reads "(h1,h2,h3,h4,p1,p2)" from a 227 reply's text: six decimal numbers
// of 0 to 255. The opening parenthesis must not be the text's first
// character.
bool ParsePassiveReply(const char* text, uint8_t address[4], uint16_t* port) {
  const char* open = std::strchr(text, '(');
  const char* close = std::strchr(text, ')');
  if (open == nullptr || open == text || close == nullptr || close < open ||
      static_cast<std::size_t>(close - open - 1) > kPassiveNumbersLength) {
    return false;
  }
  int values[6];
  const char* p = open + 1;
  for (int i = 0; i < 6; ++i) {
    if (*p < '0' || *p > '9') return false;
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      value = value * 10 + (*p - '0');
      if (value > 255) return false;
    }
    values[i] = value;
    if (*p != (i < 5 ? ',' : ')')) return false;
    ++p;
  }
  for (int i = 0; i < 4; ++i) address[i] = static_cast<uint8_t>(values[i]);
  *port = static_cast<uint16_t>(values[4] * 256 + values[5]);
  return true;
}

}  // namespace

bool TFTP::ControlPeer(uint8_t address[4]) const {
  const TSocket* control = ControlSocket();
  if (control == nullptr || control->HostEntry().addresses.empty()) return false;
  std::memcpy(address, control->HostEntry().addresses.front().data(), 4);
  return true;
}

int32_t TFTP::SetPort(const TDestination& destination) {
  if (ControlSocket() == nullptr) return 0;
  const uint16_t port = destination.port.HostOrder();
  const uint8_t* a = destination.address;
  char argument[32];
  std::snprintf(argument, sizeof argument, "%d,%d,%d,%d,%d,%d", a[0], a[1], a[2], a[3], port >> 8, port & 0xFF);
  return ExchangeExpecting("PORT", argument, '2');
}

int32_t TFTP::GetDataStreamAddress(TDestination* destination) {
  if (SendCommand("PASV", nullptr) < 0) return 0;
  char code[4];
  char text[256];
  if (!GetStatus(code, text, sizeof text, true)) return 0;
  if (std::atoi(code) != 227) {
    last_reply_code_ = std::atoi(code);
    return 0;
  }
  uint16_t port;
  if (!ParsePassiveReply(text, destination->address, &port)) return 0;
  destination->port = platform::NetworkPort::FromHostOrder(port);
  return 1;
}

int32_t TFTP::OpenPassiveData(const char* command, const char* argument) {
  TDestination named;
  uint8_t peer[4];
  if (!GetDataStreamAddress(&named) || !ControlPeer(peer)) return last_reply_code_;
  std::unique_ptr<TSocket> socket = MakeSocket();
  // The address the reply names is not used: a server cannot send us to
  // another host.
  if (!socket || (socket->Flags() & TSocket::kHandleOpen) == 0 || !socket->Connect(peer, named.port.HostOrder())) {
    return 227;
  }
  const int32_t code = Exchange(command, argument);
  if (code / 100 == 1) data_ = std::move(socket);
  return code;
}

int32_t TFTP::OpenActiveData(const char* command, const char* argument) {
  std::unique_ptr<TSocket> listener = MakeSocket();
  TDestination local;
  uint8_t peer[4];
  if (!listener || (listener->Flags() & TSocket::kHandleOpen) == 0 || !ControlPeer(peer) ||
      !ControlSocket()->GetLocalAddress(&local)) {
    return 0;
  }
  local.port = platform::NetworkPort();
  if (!listener->Bind(&local) || !listener->Listen(2)) return 0;
  if (!SetPort(local)) return last_reply_code_;
  const int32_t code = Exchange(command, argument);
  if (code / 100 != 1) return code;
  for (int turned_away = 0; turned_away <= kForeignConnections; ++turned_away) {
    std::unique_ptr<TSocket> accepted = listener->Accept();
    if (!accepted) return code;
    TDestination from;
    if (accepted->GetPeerAddress(&from) && std::memcmp(from.address, peer, 4) == 0) {
      data_ = std::move(accepted);
      return code;
    }
  }
  return code;
}

int32_t TFTP::InitiateDataStream(const char* command, const char* argument) {
  DisconnectDataStream();
  if (RefusesArgument(command, argument)) return 0;
  int32_t code = 0;
  // A transfer whose final reply is still due is finished first, so that
  // the next reply read is the answer to this command.
  if (reply_due_ && !ReadTransferReply(&code) && code == 0) return 0;
  for (int attempt = 0; attempt < kDataAttempts && !Interrupted(); ++attempt) {
    code = (status_ & kStatusPassive) != 0 ? OpenPassiveData(command, argument) : OpenActiveData(command, argument);
    if (data_) {
      data_open_.store(true);
      status_ |= kStatusDataConnection;
      reply_due_ = true;
      return 1;
    }
  }
  last_reply_code_ = code;
  return 0;
}

void TFTP::DisconnectDataStream() {
  data_open_.store(false);
  data_.reset();
  status_ &= ~(kStatusResourceOpen | kStatusDataConnection);
}

bool TFTP::ReadTransferReply(int32_t* code) {
  if (!reply_due_) {
    *code = 226;
    return true;
  }
  reply_due_ = false;
  char text_code[4];
  *code = GetStatus(text_code, nullptr, 0, true) ? std::atoi(text_code) : 0;
  return *code / 100 == 2;
}

int32_t TFTP::CountData(int32_t count) {
  if (count > 0) {
    transferred_ += static_cast<uint32_t>(count);
  } else {
    status_ &= ~(kStatusResourceOpen | kStatusDataConnection);
  }
  return count;
}

int32_t TFTP::Read(char* buffer, int32_t size) { return CountData(data_ ? data_->Receive(buffer, size) : -1); }

int32_t TFTP::Write(const char* bytes, int32_t count) { return CountData(data_ ? data_->Send(bytes, count) : -1); }

int32_t TFTP::Close() {
  DisconnectDataStream();
  int32_t code;
  if (ReadTransferReply(&code)) return 1;
  last_reply_code_ = code;
  return 0;
}

int32_t TFTP::Interrupt() {
  // "ABOR" before the interrupt: a send afterwards would extend the
  // deadline again, and the flag stops every send.
  if (data_open_.load() && ControlSocket() != nullptr) SendCommand("ABOR", nullptr);
  return TFileProtocol::Interrupt();
}
