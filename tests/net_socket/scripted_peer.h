// A scripted TCP peer on 127.0.0.1 for socket and protocol tests.
//
// It listens on a port the system chooses (or on a given one, inside a
// network namespace of the test's own), accepts connections one after
// the other (as many as asked for) and plays the same script on each on its
// own thread: send bytes, pause, read until a marker, hold the connection
// open, or close it. Everything the client sent is collected. Destroying the
// peer ends any step that waits and joins the thread.
//
// Header only, with no test framework in it, so that benchmarks use it too.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qvtest {

class ScriptedPeer {
 public:
  struct Step {
    enum Kind { kSend, kPause, kReadUntil, kHold, kClose } kind;
    std::string bytes;  // kSend: what to send; kReadUntil: the marker
    int ms = 0;         // kPause
  };
  static Step Send(std::string bytes) { return {Step::kSend, std::move(bytes)}; }
  static Step Pause(int ms) { return {Step::kPause, {}, ms}; }
  // Reads until the client has sent the marker (since the start of this
  // connection), closed the connection, or the peer is destroyed.
  static Step ReadUntil(std::string marker) { return {Step::kReadUntil, std::move(marker)}; }
  // Keeps the connection open, reading what comes, until the client closes it
  // or the peer is destroyed.
  static Step Hold() { return {Step::kHold, {}}; }
  static Step Close() { return {Step::kClose, {}}; }

  explicit ScriptedPeer(std::vector<Step> script, int connections = 1, uint16_t port = 0)
      : script_(std::move(script)) {
    if (pipe(stop_) != 0) throw std::runtime_error("pipe");
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A fixed port may still hold connections of an earlier server that
    // wait out their closing time.
    const int reuse = 1;
    if (port != 0) setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, connections] {
      for (int i = 0; i < connections && Serve(); ++i) {
      }
    });
  }

  ~ScriptedPeer() {
    const char stop = 1;
    (void)!write(stop_[1], &stop, 1);
    thread_.join();
    close(listener_);
    close(stop_[0]);
    close(stop_[1]);
  }

  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  uint16_t port() const { return port_; }

  // The bytes every connection received so far, one after the other.
  std::string received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  int accepted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
  }
  // Waits (up to about ten seconds) until `count` connections have played
  // their script to the end; false when they did not.
  bool WaitUntilFinished(int count) const {
    for (int i = 0; i < 1000; ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_ >= count) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  // Waits for the descriptor; false when the peer is being destroyed.
  bool WaitFor(int fd, short events) {
    pollfd entries[2] = {{stop_[0], POLLIN, 0}, {fd, events, 0}};
    return poll(entries, 2, -1) > 0 && entries[0].revents == 0;
  }
  // True when the peer is destroyed within the time (ms).
  bool StopWithin(int ms) {
    pollfd entry{stop_[0], POLLIN, 0};
    return poll(&entry, 1, ms) > 0;
  }

  // Reads what is there; false when the client closed or the peer stops.
  bool ReadSome(int connection, std::string* seen) {
    if (!WaitFor(connection, POLLIN)) return false;
    char chunk[4096];
    const ssize_t got = read(connection, chunk, sizeof chunk);
    if (got <= 0) return false;
    seen->append(chunk, static_cast<std::size_t>(got));
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  bool SendAll(int connection, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      if (!WaitFor(connection, POLLOUT)) return false;
      const ssize_t sent = send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
    return true;
  }

  // Plays the script on one accepted connection; false when stopped.
  bool Serve() {
    if (!WaitFor(listener_, POLLIN)) return false;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++accepted_;
    }
    bool go_on = true;
    std::string seen;
    for (const Step& step : script_) {
      if (!go_on || step.kind == Step::kClose) break;
      switch (step.kind) {
        case Step::kSend: go_on = SendAll(connection, step.bytes); break;
        case Step::kPause: go_on = !StopWithin(step.ms); break;
        case Step::kReadUntil:
          while (seen.find(step.bytes) == std::string::npos && (go_on = ReadSome(connection, &seen))) {
          }
          break;
        case Step::kHold:
          while (ReadSome(connection, &seen)) {
          }
          break;
        case Step::kClose: break;
      }
    }
    close(connection);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++finished_;
    }
    return !StopWithin(0);
  }

  std::vector<Step> script_;
  int stop_[2] = {-1, -1};
  int listener_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::string received_;
  int accepted_ = 0;
  int finished_ = 0;
  std::thread thread_;
};

}  // namespace qvtest
