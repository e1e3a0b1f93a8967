/*
 * Wraps a platform stream socket so that calls which may wait first push the process-wide deadline
 * on, and turns most outcomes into 1, 0 or null. A host name goes through ResolveHost into
 * host_entry_, from which a caller takes the address for Connect. ReadLine works directly on the
 * platform socket's buffer, looking with Buffered and taking with Consume. The bits in flags_ are
 * only ever added, so kConnected tells that a connection was made, not that it still stands.
 */
#include "engine/net/socket.h"

#include <array>
#include <cstring>
#include <utility>

#include "engine/net/socket_dotted_address.h"
#include "platform/deadline.h"

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

// The address bytes are copied as they are, already in network order; only the port is converted
// from host order.
TDestination MakeRecord(const uint8_t address[4], uint16_t port) {
  TDestination record;
  record.port = platform::NetworkPort::FromHostOrder(port);
  std::memcpy(record.address, address, 4);
  return record;
}

}  // namespace

int32_t StartWinsock() { return platform::StartSockets() ? 1 : 0; }

void StopWinsock() { platform::StopSockets(); }

TSocket::TSocket() {
  ExtendDeadline();
  socket_ = platform::StreamSocket::Create();
  if (socket_.IsOpen()) flags_ |= kHandleOpen;
}

// kConnected is not set here; Accept adds it to the object it makes.
TSocket::TSocket(platform::StreamSocket accepted) : socket_(std::move(accepted)) {
  if (socket_.IsOpen()) flags_ |= kHandleOpen;
}

// The flag is kept twice: socket_ tests it in its own calls, and interrupt_flag_ is for the name
// lookup, which does not go through socket_.
void TSocket::SetInterruptFlag(const TInterruptFlag* flag) {
  interrupt_flag_ = flag;
  socket_.SetStopFlag(flag);
}

void TSocket::ExtendDeadline() const { platform::ExtendDeadline(timeout_ms_); }

int32_t TSocket::Connect(const uint8_t address[4], uint16_t port) {
  // The record is stored before the attempt, so after a failure Connect() without arguments tries
  // the same end point again.
  address_ = MakeRecord(address, port);
  return Connect();
}

int32_t TSocket::Connect() {
  ExtendDeadline();
  if (!socket_.Connect(address_)) return 0;
  flags_ |= kConnected;
  return 1;
}

int32_t TSocket::Bind(TDestination* local) {
  ExtendDeadline();
  return socket_.Bind(local) ? 1 : 0;
}

int32_t TSocket::Bind(const uint8_t address[4], uint16_t port) {
  // The record is local, so a port the system chose for port 0 is not handed back here;
  // GetLocalAddress can read it.
  TDestination record = MakeRecord(address, port);
  return Bind(&record);
}

int32_t TSocket::Listen(int32_t backlog) { return socket_.Listen(backlog) ? 1 : 0; }

std::unique_ptr<TSocket> TSocket::Accept() {
  ExtendDeadline();
  platform::StreamSocket accepted = socket_.Accept();
  if (!accepted.IsOpen()) return nullptr;
  auto connection = std::make_unique<TSocket>(std::move(accepted));
  connection->interrupt_flag_ = interrupt_flag_;  // the platform socket carries it already
  connection->flags_ |= kConnected;
  return connection;
}

int32_t TSocket::GetLocalAddress(TDestination* local) const { return socket_.LocalAddress(local) ? 1 : 0; }

int32_t TSocket::GetPeerAddress(TDestination* peer) const { return socket_.PeerAddress(peer) ? 1 : 0; }

int32_t TSocket::Receive(char* buffer, int32_t length) {
  ExtendDeadline();
  return socket_.Receive(buffer, length);
}

int32_t TSocket::Peek(char* buffer, int32_t length) {
  ExtendDeadline();
  return socket_.Peek(buffer, length);
}

int32_t TSocket::Send(const char* buffer, int32_t length) {
  ExtendDeadline();
  return socket_.Send(buffer, length);
}

int32_t TSocket::SendTo(const char* buffer, int32_t length, const uint8_t address[4], uint16_t port) {
  ExtendDeadline();
  return socket_.SendTo(buffer, length, MakeRecord(address, port));
}

int32_t TSocket::ReadLine(char* buffer, int32_t size, bool keep_line_end) {
  // A size below 1 leaves the buffer untouched. A size of 1 has room for the NUL only: the loop
  // never runs and the result is -1 with an empty text.
  if (size < 1) return -1;
  ExtendDeadline();
  // The bytes are taken from the socket's buffer a run at a time; the result
  // is that of receiving them one by one and peeking after a CR.
  int32_t stored = 0;
  bool received = false;
  bool line_ended = false;
  // One place stays free for the NUL. With size 4, "abc\r\n" fills the buffer before the line end
  // is seen: this call returns 3, and the next one finds only the line end and returns 0.
  while (!line_ended && stored < size - 1) {
    const char* bytes;
    const int available = socket_.Buffered(&bytes);
    // Bytes stored before the input stopped are still returned, as a line without its end.
    if (available < 1) break;
    received = true;
    int taken = 0;
    while (taken < available && stored < size - 1) {
      const char byte = bytes[taken++];
      if (byte == kCarriageReturn || byte == kLineFeed) {
        if (keep_line_end) buffer[stored++] = byte;
        line_ended = true;
        break;
      }
      buffer[stored++] = byte;
    }
    socket_.Consume(taken);
    // The order of the tests matters: bytes[taken - 1] must be read before Buffered points bytes
    // at the next run. When no further byte comes, the CR alone ended the line.
    if (line_ended && bytes[taken - 1] == kCarriageReturn && socket_.Buffered(&bytes) >= 1 &&
        bytes[0] == kLineFeed) {
      // The LF is taken even if it no longer fits, or the next call would report an extra empty
      // line. With size 4 and keep_line_end, "ab\r\n" gives "ab\r".
      socket_.Consume(1);
      if (keep_line_end && stored < size - 1) buffer[stored++] = kLineFeed;
    }
  }
  buffer[stored] = '\0';
  // 0 is an empty line, -1 means that nothing arrived.
  return received ? stored : -1;
}

int32_t TSocket::ResolveHost(const char* host) {
  // Text of digits and three or more dots ends in this branch, so "1.2.3.4.5" fails without a
  // lookup, while "1.2.3" goes on to the lookup. Null is not dotted and is caught below.
  if (IsDottedAddress(host)) {
    std::array<uint8_t, 4> address;
    if (!ParseDottedAddress(host, address.data())) return 0;
    host_entry_ = THostEntry{host, {}, {address}};
    return 1;
  }
  if (host == nullptr) return 0;
  ExtendDeadline();
  // The lookup fills a local entry, which keeps host_entry_ intact when it fails.
  THostEntry found;
  switch (platform::LookUpHostName(host, &found, interrupt_flag_)) {
    case platform::LookupResult::kFound:
      host_entry_ = std::move(found);
      return 1;
    case platform::LookupResult::kCancelled:
      // The lookup ran outside socket_, so the socket has to be told of the cancellation for its
      // later calls to fail too.
      socket_.MarkCancelled();
      return 0;
    case platform::LookupResult::kNotFound:
      return 0;
  }
  return 0;
}

int32_t TSocket::Interrupt() {
  platform::MoveDeadlineToNow();
  return 1;
}

int32_t TSocket::GetServiceByName(const char* service, const char* protocol) {
  return platform::ServicePortByName(service, protocol);
}

std::string TSocket::GetServiceByPort(uint16_t port, const char* protocol) {
  return platform::ServiceNameByPort(port, protocol);
}
