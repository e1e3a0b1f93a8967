// Non-blocking IPv4 stream sockets whose waits are bounded by the process-wide
// deadline (deadline.h, socket_wait.h).
//
// A call that would block waits in the one wait loop; when the deadline
// passes, the call fails and the socket is marked cancelled: from then on
// every call on it fails at once, so that a late reply is never taken for the
// answer to a later request. Only destruction is left to do with it.
//
// A socket may carry its owner's stop flag (socket_wait.h): while it is set,
// every call fails at once and a waiting call is cancelled within one wait
// slice, with the same result as a passed deadline.
//
// Thread rule: a socket is used by one thread at a time. Other threads never
// touch it; to end a blocked call they move the deadline (MoveDeadlineToNow)
// or set the stop flag it carries.
//
// Failure values: false, -1, or a socket that is not open; errno is left as
// the system set it, and nothing is reported.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/socket_address.h"
#include "platform/socket_wait.h"

namespace platform {

// Start and stop of the socket layer for the process. Nothing needs starting
// here: StartSockets always succeeds and StopSockets does nothing; both may be
// called any number of times.
bool StartSockets();
void StopSockets();

class StreamSocket {
 public:
  // A new IPv4 stream socket, or one that is not open when the system refused.
  static StreamSocket Create();

  StreamSocket() = default;  // not open
  ~StreamSocket();           // closes the descriptor
  StreamSocket(StreamSocket&& other) noexcept;
  StreamSocket& operator=(StreamSocket&& other) noexcept;
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Makes every further call fail, as after a cancelled wait. For owners
  // whose own wait (a name lookup) on behalf of this socket was cancelled.
  void MarkCancelled() { cancelled_ = true; }
  // The stop flag this socket's calls test (null: none). It must outlive the
  // socket. A socket that Accept returns carries the listener's.
  void SetStopFlag(const StopFlag* stop) { stop_ = stop; }

  // Connects to the end point; waits for the handshake.
  bool Connect(const SocketAddress& remote);
  // Binds to the end point, then reads the bound address back into it (so a
  // port 0 becomes the port the system chose).
  bool Bind(SocketAddress* local);
  bool Listen(int backlog);
  // Waits for one incoming connection; a socket that is not open on failure.
  StreamSocket Accept();
  // Fills *local with the address this socket is bound to.
  bool LocalAddress(SocketAddress* local) const;
  // Fills *peer with the address of the other end of the connection.
  bool PeerAddress(SocketAddress* peer) const;

  // Up to length bytes: what is buffered, else what one read of the system
  // brings (waiting for it). Returns the count, 0 when the peer closed the
  // connection and nothing is buffered, -1 on failure.
  int Receive(void* buffer, int length);
  // As Receive, but the bytes stay to be received again.
  int Peek(void* buffer, int length);

  // The buffered bytes, reading more first (waiting for them) when none are
  // buffered: *bytes points at them until the next call on this socket.
  // Returns their count, 0 when the peer closed and nothing is buffered, -1
  // on failure. Consume(n) then takes the first n of them (n <= the count).
  int Buffered(const char** bytes);
  void Consume(int count) { begin_ += static_cast<std::size_t>(count); }

  // Sends all length bytes, waiting while the system's buffer is full.
  // Returns length, or -1 when the connection failed or the wait was
  // cancelled (some bytes may have gone out). Never raises SIGPIPE.
  int Send(const void* buffer, int length);
  // One send of the bytes addressed to an end point, as for a datagram.
  // Returns the count the system took, or -1.
  int SendTo(const void* buffer, int length, const SocketAddress& remote);

 private:
  explicit StreamSocket(int fd);
  // False once cancelled; a set stop flag cancels the socket for good.
  bool Usable();
  // Waits for a poll event; false when the wait failed or was cancelled.
  bool WaitFor(short events);
  // Makes sure bytes are buffered: returns the count buffered, 0 at the end
  // of the stream, -1 on failure.
  int FillBuffer();
  int TakeBuffered(void* buffer, int length, bool consume);
  void Close();

  static constexpr std::size_t kBufferSize = 16 * 1024;

  int fd_ = -1;
  bool cancelled_ = false;
  const StopFlag* stop_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last buffered byte
};

}  // namespace platform
