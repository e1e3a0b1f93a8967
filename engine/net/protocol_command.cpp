/*
 * Builds and sends one command line and reads one reply line for the text clients. A refused
 * command never reaches the socket. Each read uses up its whole line, which keeps later replies in
 * step with their commands.
 */
#include "engine/net/protocol_command.h"

#include <cstring>

namespace {

bool HoldsLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

}  // namespace

bool BuildCommandLine(const char* command, const char* argument, std::string* line) {
  line->clear();
  // The null tests come first because strpbrk needs a real text.
  if (command == nullptr || HoldsLineBreak(command) || (argument != nullptr && HoldsLineBreak(argument))) {
    return false;
  }
  line->append(command);
  if (argument != nullptr) line->append(" ").append(argument);
  line->append("\r\n");
  return true;
}

int32_t SendCommandLine(TSocket* socket, const char* command, const char* argument) {
  std::string line;
  if (socket == nullptr || !BuildCommandLine(command, argument, &line)) return -1;
  return socket->Send(line.data(), static_cast<int32_t>(line.size()));
}

int32_t ReadReplyLine(TSocket* socket, char* buffer, int32_t size) {
  if (socket == nullptr || size < 1) return -1;
  // Read with the line end kept, to know whether the line ended; the end
  // itself is taken off again.
  const int32_t count = socket->ReadLine(buffer, size, true);
  if (count < 0) return -1;
  int32_t length = count;
  const bool ended = length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r');
  while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) --length;
  buffer[length] = '\0';
  // A full buffer without a line end means the line goes on: with size 8, "1234567" is stored and
  // the rest is drained. A shorter unended text means input stopped, so nothing more is read.
  if (!ended && count == size - 1) {
    char rest[256];
    for (int32_t piece; (piece = socket->ReadLine(rest, sizeof rest, true)) > 0;) {
      const char last = rest[piece - 1];
      if (last == '\n' || last == '\r') break;
    }
  }
  return length;
}
