// TSocket: the TCP socket of the protocol clients, with the common time-out.
//
// Every call that may block first extends the process-wide deadline to at
// least now + 60 s (platform/deadline.h) and fails when the deadline passes
// before it could finish. Interrupt, from any thread, moves the deadline to
// the present and so ends whichever call is blocked in the process at that
// moment; it never touches a socket. The next call extends the deadline
// again, so a moved deadline does not stop what comes after: an owner that
// must stop for good gives its sockets an interrupt flag (SetInterruptFlag)
// and sets it. A socket whose call was cancelled fails every further call;
// its owner destroys it.
//
// Thread rule: a TSocket is used by one thread (the one running the task that
// owns the protocol client). Only the static Interrupt may be called from
// another thread.
//
// Failure values: 0, -1 or null, nothing reported; the protocol clients word
// the messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/socket.h"
#include "platform/socket_address.h"
#include "platform/socket_lookup.h"
#include "platform/socket_wait.h"

// An IPv4 end point in the socket address layout: family 2, 16-bit port,
// four address bytes, eight zero bytes. The port is always in network byte
// order, whoever filled it (Bind, GetLocalAddress, or a client from a
// passive reply); it is a platform::NetworkPort, set and read as a number
// only through FromHostOrder and HostOrder:
//   destination.port = platform::NetworkPort::FromHostOrder(port_from_reply);
//   uint16_t port = local.port.HostOrder();  // for the PORT command
using TDestination = platform::SocketAddress;

// A client's sticky stop: once set, every call of the sockets that carry it
// fails at once, and one that waits ends within one wait slice. Any thread
// may set it; the owner clears it.
using TInterruptFlag = platform::StopFlag;

// The result of the last successful ResolveHost: official name, other names,
// addresses (network byte order, the first one is the one to connect to).
using THostEntry = platform::HostAddresses;

// Process-wide start and stop of the socket layer, called by the engine's
// initialize and uninitialize. StartWinsock returns 1 on success, else 0.
int32_t StartWinsock();
void StopWinsock();

class TSocket {
 public:
  enum : uint32_t {
    kHandleOpen = 1,  // the socket was made, or an accepted one taken over
    kConnected = 2,   // connected or accepted
  };
  // Milliseconds every blocking call gets at least, from its start.
  static constexpr uint32_t kTimeoutMs = 60000;

  // Makes a new stream socket; kHandleOpen stays clear when that failed.
  TSocket();
  // Takes over a socket that Accept received (connected).
  explicit TSocket(platform::StreamSocket accepted);
  // Closes the socket. This is the only place a socket is closed.
  ~TSocket() = default;
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;

  uint32_t Flags() const { return flags_; }

  // The flag this socket's calls test from now on (null: none). It must
  // outlive the socket; a socket that Accept returns carries it too.
  void SetInterruptFlag(const TInterruptFlag* flag);

  // Connects to a 4-byte address in network byte order (as THostEntry holds
  // it) and a port in host byte order. 1 and kConnected on success, else 0.
  int32_t Connect(const uint8_t address[4], uint16_t port);
  // Connects to the address record kept by the last Connect.
  int32_t Connect();

  // Binds to the record and reads the bound address back into it (port 0
  // becomes the port the system chose; the record's port is in network
  // order either way). 1 or 0.
  int32_t Bind(TDestination* local);
  // The same to an address (network order) and a port (host order).
  int32_t Bind(const uint8_t address[4], uint16_t port);
  int32_t Listen(int32_t backlog);
  // Waits for one connection; the new socket (kHandleOpen | kConnected) is
  // the caller's. Null on failure.
  std::unique_ptr<TSocket> Accept();
  // Fills the record with this socket's local address. 1 or 0.
  int32_t GetLocalAddress(TDestination* local) const;
  // Fills the record with the address of the connection's other end. 1 or 0.
  int32_t GetPeerAddress(TDestination* peer) const;

  // One receive: the byte count, 0 when the peer closed, negative on failure
  // or cancellation. Peek leaves the bytes to be received again.
  int32_t Receive(char* buffer, int32_t length);
  int32_t Peek(char* buffer, int32_t length);
  // Sends all bytes; length, or negative on failure or cancellation.
  int32_t Send(const char* buffer, int32_t length);
  // One datagram-style send to an address (network order) and port (host
  // order); the count sent or negative.
  int32_t SendTo(const char* buffer, int32_t length, const uint8_t address[4], uint16_t port);

  // Reads one text line into the buffer of size bytes, NUL-terminated, under
  // one deadline extension. A line ends at LF, CR LF or a lone CR (the byte
  // after a lone CR stays unread); the line end is stored only when
  // keep_line_end. A line longer than size - 1 comes back in pieces. Returns
  // the count stored, or -1 when not one byte could be received (peer
  // closed, failure, cancellation, or size < 1).
  int32_t ReadLine(char* buffer, int32_t size, bool keep_line_end);

  // Resolves a host name or a dotted address into HostEntry(). A dotted
  // address is taken as it stands and never looked up; one whose parts are
  // not all 0-255 fails. 1 or 0; on 0 HostEntry() keeps what it held.
  int32_t ResolveHost(const char* host);
  const THostEntry& HostEntry() const { return host_entry_; }

  // Moves the process-wide deadline to the present, ending the blocked call
  // of any thread. Any thread may call it. Returns 1. It does not outlast
  // the call it ends; see SetInterruptFlag.
  static int32_t Interrupt();

  // The service database: a service's port (host order) or -1, and a port's
  // service name or the empty text. "tcp" is the usual protocol.
  static int32_t GetServiceByName(const char* service, const char* protocol);
  static std::string GetServiceByPort(uint16_t port, const char* protocol);

 private:
  void ExtendDeadline() const;

  platform::StreamSocket socket_;
  TDestination address_;
  THostEntry host_entry_;
  const TInterruptFlag* interrupt_flag_ = nullptr;
  uint32_t flags_ = 0;
  uint32_t timeout_ms_ = kTimeoutMs;
};
