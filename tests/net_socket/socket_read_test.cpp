// Reading from a peer: lines across split segments, the line-end rules,
// peek, and a peer that closes in the middle of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/socket.h"
#include "tests/net_socket/scripted_peer.h"
#include "tests/net_socket/socket_test_support.h"

namespace {

using qvtest::ScriptedPeer;

// Reads lines until ReadLine reports -1; each result as text, or "<-1>".
std::vector<std::string> ReadAllLines(TSocket& socket, int size, bool keep) {
  std::vector<std::string> lines;
  // Eight extra bytes beyond the size told to ReadLine act as a guard: the '#' at index size must
  // survive each call, including one that fills the buffer.
  std::vector<char> buffer(static_cast<std::size_t>(size) + 8, '#');
  for (;;) {
    const int count = socket.ReadLine(buffer.data(), size, keep);
    // An empty line gives 0 and does not end the loop; only -1 does. The peer therefore has to
    // close its end, or the loop would wait until the deadline.
    if (count < 0) {
      lines.push_back("<-1>");
      return lines;
    }
    // The count leaves out the terminator, so it is also the index of the terminating zero and is
    // at most size - 1.
    EXPECT_EQ(buffer[static_cast<std::size_t>(count)], '\0');
    EXPECT_EQ(buffer[static_cast<std::size_t>(size)], '#') << "wrote past the buffer";
    lines.emplace_back(buffer.data(), static_cast<std::size_t>(count));
  }
}

TEST(SocketReadLine, SplitsLinesAsTheLineEndRulesSay) {
  // A size of 4 leaves room for three characters and the zero. "abcdef" thus comes as "abc" and
  // "def", and the line end left over then reads as an empty line. When line ends are kept, "ab"
  // and CR fill the buffer, and the LF that did not fit is not delivered as a line of its own.
  struct Case {
    const char* name;
    std::vector<std::string> segments;  // sent with a pause between them
    int size;
    bool keep;
    std::vector<std::string> lines;
  } cases[] = {
      {"crlf split between segments", {"+OK hel", "lo\r", "\nsecond\r\n"}, 64, false, {"+OK hello", "second", "<-1>"}},
      {"kept crlf", {"one\r\n", "\r\n"}, 64, true, {"one\r\n", "\r\n", "<-1>"}},
      {"lone lf", {"a\nb\n\n"}, 64, false, {"a", "b", "", "<-1>"}},
      {"lone cr leaves the next byte", {"a\rb\r\n"}, 64, true, {"a\r", "b\r\n", "<-1>"}},
      {"long line in pieces", {"abcdef\r\nnext\r\n"}, 4, false, {"abc", "def", "", "nex", "t", "<-1>"}},
      {"kept line end that does not fit", {"ab\r\n"}, 4, true, {"ab\r", "<-1>"}},
      {"peer closes mid-line", {"+OK one\r\npart"}, 64, false, {"+OK one", "part", "<-1>"}},
      {"peer closes before any byte", {}, 64, false, {"<-1>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pauses give each segment time to arrive separately, so a line end can really be split
    // between two reads. No Hold step follows, so the connection closes after the last segment and
    // the final -1 is reached.
    std::vector<ScriptedPeer::Step> script;
    for (const std::string& segment : c.segments) {
      script.push_back(ScriptedPeer::Send(segment));
      script.push_back(ScriptedPeer::Pause(30));
    }
    ScriptedPeer peer(script);
    auto socket = qvtest::ConnectedSocket(peer.port());
    EXPECT_EQ(ReadAllLines(*socket, c.size, c.keep), c.lines);
  }
}

TEST(SocketReadLine, SizeOneOrLessReadsNothing) {
  ScriptedPeer peer({ScriptedPeer::Send("x\r\n"), ScriptedPeer::Hold()});
  auto socket = qvtest::ConnectedSocket(peer.port());
  // Filled with a visible letter so that the zero found after the call with size 1 must have been
  // written by it. With size 0 there is no room even for that.
  char buffer[4] = "zz";
  EXPECT_EQ(socket->ReadLine(buffer, 1, false), -1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(socket->ReadLine(buffer, 0, false), -1);
  // Neither refused call may take anything from the connection, so the whole line is still there.
  EXPECT_EQ(socket->ReadLine(buffer, 4, false), 1);
  EXPECT_STREQ(buffer, "x");
}

TEST(SocketReceive, PeekLeavesTheBytesAndReceiveTakesThem) {
  ScriptedPeer peer({ScriptedPeer::Send("+OK 2 messages\r\n"), ScriptedPeer::Hold()});
  auto socket = qvtest::ConnectedSocket(peer.port());
  char buffer[64];
  ASSERT_EQ(socket->Peek(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "+OK");
  ASSERT_EQ(socket->Peek(buffer, 1), 1);
  EXPECT_EQ(buffer[0], '+');
  ASSERT_EQ(socket->Receive(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "+OK ");
  // Receive took the first four bytes, blank included, so the rest of the line is "2 messages":
  // ten characters without the line end.
  EXPECT_EQ(socket->ReadLine(buffer, sizeof buffer, false), 10);
  EXPECT_STREQ(buffer, "2 messages");
}

TEST(SocketReceive, ReturnsZeroOnceThePeerClosed) {
  ScriptedPeer peer({ScriptedPeer::Send("bye")});
  auto socket = qvtest::ConnectedSocket(peer.port());
  char buffer[16];
  std::string got;
  // A stream keeps no message boundaries, so even three bytes may come in more than one piece; the
  // loop joins whatever arrives.
  int count;
  while ((count = socket->Receive(buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(got, "bye");
  // The end of the stream is lasting: a further call reports 0 again and does not wait.
  EXPECT_EQ(socket->Peek(buffer, 1), 0);
}

}  // namespace
