#include "platform/single_instance.h"

#include <errno.h>
#include <poll.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace platform {
namespace {

// Names longer than this (after encoding) are replaced by a hash, so the
// socket name stays within the limit of sockaddr_un.
constexpr std::size_t kMaxEncodedName = 64;

// The 64-bit FNV-1a hash of `text`, in 16 hex digits.
std::string HexHash(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  std::string hex;
  for (int shift = 60; shift >= 0; shift -= 4) hex += kHex[(hash >> shift) & 15];
  return hex;
}

// A name form of any byte string: letters, digits, "_" and "-" stay,
// every other byte becomes "%" and two hex digits. A form longer than
// kMaxEncodedName becomes "+" and a 64-bit FNV-1a hash in hex; neither form
// can be mistaken for the other.
std::string EncodeName(const std::string& name) {
  static const char kHex[] = "0123456789abcdef";
  std::string encoded;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  if (encoded.size() <= kMaxEncodedName) return encoded;
  return "+" + HexHash(name);
}

// Fills `address` and `length` for the abstract socket name `name`.
void AbstractAddress(const std::string& name, sockaddr_un* address, socklen_t* length) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path + 1, name.data(), name.size());
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// True when the connected peer runs under our own user id.
bool PeerIsOwnUser(int fd) {
  struct ucred peer;
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == geteuid();
}

// How long an accepted peer may take to send its signal byte.
constexpr int kSignalByteWaitMs = 200;
// The byte a signal sends; a connection that sends nothing (the look of a
// Create at a held name) is no signal.
constexpr char kSignalByte = 'S';

// True when the accepted connection `peer` sends the signal byte.
bool SentSignal(int peer) {
  pollfd ready = {peer, POLLIN, 0};
  if (poll(&ready, 1, kSignalByteWaitMs) <= 0) return false;
  char byte = 0;
  return recv(peer, &byte, 1, MSG_DONTWAIT) == 1 && byte == kSignalByte;
}

enum class Holder { kOwnUser, kOtherUser, kUnknown };

// Who listens on the held name: connects and asks for the listener's
// credentials, sending nothing. kUnknown while nobody accepts (the holder is
// between its bind and its listen, has just ended, or its backlog is full).
Holder HolderOf(const sockaddr_un& address, socklen_t length) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Holder::kUnknown;
  Holder holder = Holder::kUnknown;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
    holder = PeerIsOwnUser(fd) ? Holder::kOwnUser : Holder::kOtherUser;
  }
  ::close(fd);
  return holder;
}

// How long Create keeps looking at a name that is held by nobody it can ask.
constexpr int kHolderWaitMs = 2000;

}  // namespace

SingleInstanceEvent::~SingleInstanceEvent() { Close(); }

std::string SingleInstanceEvent::SocketName(const std::string& name) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  const std::string session = runtime != nullptr && runtime[0] == '/' ? runtime : "";
  return "quorvane/" + std::to_string(geteuid()) + "/" + HexHash(session) + "/" + EncodeName(name);
}

SingleInstanceEvent::Outcome SingleInstanceEvent::Create(const std::string& name) {
  sockaddr_un address;
  socklen_t length = 0;
  AbstractAddress(SocketName(name), &address, &length);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHolderWaitMs);
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Outcome::kFailed;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      if (listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return Outcome::kFailed;
      }
      listen_fd_ = fd;
      return Outcome::kCreated;
    }
    const int error = errno;
    ::close(fd);
    if (error != EADDRINUSE) return Outcome::kFailed;
    switch (HolderOf(address, length)) {
      case Holder::kOwnUser:
        return Outcome::kAlreadyExists;
      case Holder::kOtherUser:
        return Outcome::kFailed;
      case Holder::kUnknown:
        break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return Outcome::kFailed;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool SingleInstanceEvent::Wait(int timeout_ms) {
  if (listen_fd_ < 0) return false;
  pollfd ready = {listen_fd_, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) <= 0) return false;
  bool signalled = false;
  for (;;) {
    const int peer = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) break;
    if (PeerIsOwnUser(peer) && SentSignal(peer)) signalled = true;
    ::close(peer);
  }
  return signalled;
}

void SingleInstanceEvent::Close() {
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
}

bool SingleInstanceEvent::Signal(const std::string& name, int timeout_ms) {
  sockaddr_un address;
  socklen_t length = 0;
  AbstractAddress(SocketName(name), &address, &length);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Non-blocking, so a full backlog of a busy owner is retried, not waited
    // on forever.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      // Only an owner of our own user hears from us. The owner may already
      // have taken and dropped the connection: never SIGPIPE.
      const bool delivered =
          PeerIsOwnUser(fd) && send(fd, &kSignalByte, 1, MSG_NOSIGNAL) == 1;
      ::close(fd);
      return delivered;
    }
    const int error = errno;
    ::close(fd);
    // Not listening yet (the owner is between its bind and its listen), or
    // the backlog is full: try again until the deadline.
    const bool retry = error == ECONNREFUSED || error == EAGAIN;
    if (!retry || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace platform
