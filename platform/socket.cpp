/*
 * Accept, Send and the buffered reads try the non-blocking system call first, go to WaitFor only
 * when it would block, and then try again. A cancelled wait or a set stop flag latches cancelled_,
 * which Usable tests before the next operation starts. Received bytes pass through one buffer,
 * allocated on first use: FillBuffer reads from the system only once begin_ has caught up with
 * end_, and Receive, Peek and Buffered all serve from it.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/socket_wait.h"

namespace platform {
namespace {

sockaddr_in ToSystem(const SocketAddress& address) {
  sockaddr_in system{};
  system.sin_family = AF_INET;
  // The port is already in network order, so htons here would swap it back on a little-endian
  // machine.
  system.sin_port = address.port.NetworkOrder();
  std::memcpy(&system.sin_addr, address.address, 4);
  return system;
}

void FromSystem(const sockaddr_in& system, SocketAddress* address) {
  *address = SocketAddress{};
  address->port = NetworkPort::FromNetworkOrder(system.sin_port);
  std::memcpy(address->address, &system.sin_addr, 4);
}

}  // namespace

bool StartSockets() { return true; }
void StopSockets() {}

StreamSocket StreamSocket::Create() {
  return StreamSocket(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

StreamSocket::StreamSocket(int fd) : fd_(fd) {}

StreamSocket::~StreamSocket() { Close(); }

// The member initialisers have set fd_ to -1 by now, so the Close inside the assignment finds
// nothing to close.
StreamSocket::StreamSocket(StreamSocket&& other) noexcept { *this = std::move(other); }

StreamSocket& StreamSocket::operator=(StreamSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    cancelled_ = std::exchange(other.cancelled_, false);
    stop_ = std::exchange(other.stop_, nullptr);
    // The buffer moves together with its two offsets, so bytes read but not yet consumed stay
    // available in the new owner.
    buffer_ = std::move(other.buffer_);
    begin_ = std::exchange(other.begin_, 0);
    end_ = std::exchange(other.end_, 0);
  }
  return *this;
}

void StreamSocket::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool StreamSocket::Usable() {
  // The flag is copied into cancelled_, so clearing the stop flag later does not revive the
  // socket.
  if (stop_ != nullptr && stop_->load()) cancelled_ = true;
  return fd_ >= 0 && !cancelled_;
}

bool StreamSocket::WaitFor(short events) {
  switch (WaitForDescriptor(fd_, events, stop_)) {
    case WaitResult::kReady: return true;
    case WaitResult::kFailed: return false;
    case WaitResult::kCancelled:
      cancelled_ = true;
      // Gives callers a definite errno for a cancelled wait, since no system call need have
      // failed.
      errno = EINTR;
      return false;
  }
  return false;
}

bool StreamSocket::Connect(const SocketAddress& remote) {
  if (!Usable()) return false;
  const sockaddr_in system = ToSystem(remote);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&system), sizeof system) == 0) return true;
  // After either error the handshake goes on in the kernel, so the code waits for its end instead
  // of calling connect again.
  if (errno != EINPROGRESS && errno != EINTR) return false;
  if (!WaitFor(POLLOUT)) return false;
  // POLLOUT also fires when the handshake fails, so the outcome is read from SO_ERROR. A refused
  // connection yields ECONNREFUSED there, which goes into errno and makes the result false.
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
  errno = error;
  return error == 0;
}

bool StreamSocket::Bind(SocketAddress* local) {
  if (!Usable()) return false;
  const sockaddr_in system = ToSystem(*local);
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&system), sizeof system) != 0) return false;
  return LocalAddress(local);
}

bool StreamSocket::Listen(int backlog) { return Usable() && listen(fd_, backlog) == 0; }

StreamSocket StreamSocket::Accept() {
  while (Usable()) {
    const int accepted = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted >= 0) {
      StreamSocket connection(accepted);
      // The accepted connection starts with no flag of its own; without this line the owner's stop
      // would not end its waits.
      connection.stop_ = stop_;
      return connection;
    }
    // ECONNABORTED concerns one peer that left before it was accepted; the listener is still good,
    // so the next connection is tried.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    if (!WaitFor(POLLIN)) break;
  }
  return StreamSocket();
}

namespace {

// One end's address as getsockname or getpeername reads it.
bool QueryAddress(int fd, int (*query)(int, sockaddr*, socklen_t*), SocketAddress* address) {
  if (fd < 0) return false;
  sockaddr_in system{};
  socklen_t size = sizeof system;
  if (query(fd, reinterpret_cast<sockaddr*>(&system), &size) != 0) return false;
  FromSystem(system, address);
  return true;
}

}  // namespace

bool StreamSocket::LocalAddress(SocketAddress* local) const { return QueryAddress(fd_, &getsockname, local); }

bool StreamSocket::PeerAddress(SocketAddress* peer) const { return QueryAddress(fd_, &getpeername, peer); }

int StreamSocket::FillBuffer() {
  if (begin_ < end_) return static_cast<int>(end_ - begin_);
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  // Everything buffered has been consumed, so filling restarts at the front. If recv then returns
  // 0, both offsets stay 0 and the caller sees the end of the stream.
  begin_ = end_ = 0;
  while (Usable()) {
    const ssize_t got = recv(fd_, buffer_.get(), kBufferSize, 0);
    if (got >= 0) {
      end_ = static_cast<std::size_t>(got);
      return static_cast<int>(got);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    if (!WaitFor(POLLIN)) break;
  }
  return -1;
}

// Serves at most what is buffered and does not read again to fill the request. With 10 bytes
// buffered and a length of 4, it returns 4, and begin_ advances by 4 only when consume is set; a
// following Receive of 20 then returns the other 6.
int StreamSocket::TakeBuffered(void* buffer, int length, bool consume) {
  if (!Usable() || length < 0) return -1;
  if (length == 0) return 0;
  const int available = FillBuffer();
  if (available <= 0) return available;
  const int count = std::min(available, length);
  std::memcpy(buffer, buffer_.get() + begin_, static_cast<std::size_t>(count));
  if (consume) begin_ += static_cast<std::size_t>(count);
  return count;
}

int StreamSocket::Buffered(const char** bytes) {
  if (!Usable()) return -1;
  const int available = FillBuffer();
  if (available > 0) *bytes = buffer_.get() + begin_;
  return available;
}

int StreamSocket::Receive(void* buffer, int length) { return TakeBuffered(buffer, length, true); }

int StreamSocket::Peek(void* buffer, int length) { return TakeBuffered(buffer, length, false); }

int StreamSocket::Send(const void* buffer, int length) {
  if (!Usable() || length < 0) return -1;
  const char* next = static_cast<const char*>(buffer);
  std::size_t remaining = static_cast<std::size_t>(length);
  while (remaining > 0) {
    const ssize_t sent = send(fd_, next, remaining, MSG_NOSIGNAL);
    // The system may take only part: if 3000 of 5000 bytes go out, next moves on 3000 and the loop
    // continues with the remaining 2000.
    if (sent >= 0) {
      next += sent;
      remaining -= static_cast<std::size_t>(sent);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!WaitFor(POLLOUT)) return -1;
  }
  return length;
}

// Makes a single attempt and never waits, unlike Send: a full system buffer or an interrupted call
// returns -1, and the count may be below length.
int StreamSocket::SendTo(const void* buffer, int length, const SocketAddress& remote) {
  if (!Usable() || length < 0) return -1;
  const sockaddr_in system = ToSystem(remote);
  const ssize_t sent = sendto(fd_, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL,
                              reinterpret_cast<const sockaddr*>(&system), sizeof system);
  return sent < 0 ? -1 : static_cast<int>(sent);
}

}  // namespace platform
