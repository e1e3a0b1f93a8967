#include "platform/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace platform {
namespace {

// Names longer than this (after encoding) are replaced by a hash, so the
// socket path stays within the limit of sockaddr_un.
constexpr std::size_t kMaxEncodedName = 64;

// The user's own folder for event names, created when missing; empty when it
// cannot be made or is not safe (not a real folder, another owner, or open
// to group or others).
std::string InstanceFolder() {
  std::string folder;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    folder = std::string(runtime) + "/quorvane";
  } else {
    folder = "/tmp/quorvane-" + std::to_string(geteuid());
  }
  mkdir(folder.c_str(), 0700);
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0) return {};
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0) return {};
  return folder;
}

// A file-name form of any byte string: letters, digits, "_" and "-" stay,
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
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  std::string hashed = "+";
  for (int shift = 60; shift >= 0; shift -= 4) hashed += kHex[(hash >> shift) & 15];
  return hashed;
}

// Fills `address` for `path`; false when the path does not fit.
bool SocketAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.data(), path.size());
  return true;
}

// True when the connected peer runs under our own user id.
bool PeerIsOwnUser(int fd) {
  struct ucred peer;
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == geteuid();
}

}  // namespace

SingleInstanceEvent::~SingleInstanceEvent() { Close(); }

SingleInstanceEvent::Outcome SingleInstanceEvent::Create(const std::string& name) {
  const std::string folder = InstanceFolder();
  if (folder.empty()) return Outcome::kFailed;
  const std::string base = folder + "/" + EncodeName(name);

  const int lock_fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return Outcome::kFailed;
  if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(lock_fd);
    return held ? Outcome::kAlreadyExists : Outcome::kFailed;
  }

  // We own the name: a socket file left by a crashed owner is stale.
  const std::string socket_path = base + ".sock";
  sockaddr_un address;
  const int listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_fd < 0 || !SocketAddress(socket_path, &address)) {
    if (listen_fd >= 0) ::close(listen_fd);
    ::close(lock_fd);
    return Outcome::kFailed;
  }
  unlink(socket_path.c_str());
  if (bind(listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listen_fd, SOMAXCONN) != 0) {
    ::close(listen_fd);
    unlink(socket_path.c_str());
    ::close(lock_fd);
    return Outcome::kFailed;
  }
  lock_fd_ = lock_fd;
  listen_fd_ = listen_fd;
  socket_path_ = socket_path;
  return Outcome::kCreated;
}

bool SingleInstanceEvent::Wait(int timeout_ms) {
  if (listen_fd_ < 0) return false;
  pollfd ready = {listen_fd_, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) <= 0) return false;
  bool signalled = false;
  for (;;) {
    const int peer = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) break;
    if (PeerIsOwnUser(peer)) signalled = true;
    ::close(peer);
  }
  return signalled;
}

void SingleInstanceEvent::Close() {
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    // Removed while the lock is still held, so a new owner's socket is never
    // the one removed.
    unlink(socket_path_.c_str());
    listen_fd_ = -1;
  }
  if (lock_fd_ >= 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
  }
  socket_path_.clear();
}

bool SingleInstanceEvent::Signal(const std::string& name, int timeout_ms) {
  const std::string folder = InstanceFolder();
  sockaddr_un address;
  if (folder.empty() || !SocketAddress(folder + "/" + EncodeName(name) + ".sock", &address)) {
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Non-blocking, so a full backlog of a busy owner is retried, not waited
    // on forever.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      // The owner may already have taken and dropped the connection: never
      // SIGPIPE. The connection is the signal; the byte is a courtesy.
      const char signal_byte = 'S';
      (void)!send(fd, &signal_byte, 1, MSG_NOSIGNAL);
      ::close(fd);
      return true;
    }
    const int error = errno;
    ::close(fd);
    // Not listening yet (the owner is between its lock and its listen), or
    // the backlog is full: try again until the deadline.
    const bool retry = error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
    if (!retry || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace platform
