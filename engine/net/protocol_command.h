// The command line and the reply line of the text protocols (SMTP, POP3,
// FTP): what their clients share below their own dialogue.
#pragma once

#include <cstdint>
#include <string>

#include "engine/net/socket.h"

// Builds "command", or "command argument" with one blank between, and CR LF
// into *line. Returns false, and leaves *line empty, when the command or the
// argument holds a CR or a LF: such a text would end the command early and
// smuggle in one of its own, so the caller sends nothing. (A NUL cannot be
// inside a NUL-terminated text; what follows one is never read.) A null
// argument gives the command alone.
bool BuildCommandLine(const char* command, const char* argument, std::string* line);

// Sends the command line built as above in one Send. Returns Send's result,
// or -1 without sending when the line was refused or there is no socket.
int32_t SendCommandLine(TSocket* socket, const char* command, const char* argument);

// Reads one reply line into buffer (size bytes, at least 1) without its line
// end. A line longer than size - 1 characters is cut there and the rest of
// it read and dropped, so the next read starts at the next line. Returns the
// count stored, or -1 when not one byte came (or there is no socket).
int32_t ReadReplyLine(TSocket* socket, char* buffer, int32_t size);
