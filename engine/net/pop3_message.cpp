// Reading one message of TPOP3: its lines as the server sends them, its
// header block and its body.
#include <cstring>

#include "engine/net/pop3.h"
#include "engine/store/text/strings.h"
#include "platform/text_case.h"

namespace {

// Room for a header line of 1023 characters and the NUL; the line end of a
// line this long is read and dropped.
constexpr int32_t kHeaderLineSize = 1024;
constexpr int32_t kSkipLineSize = 1024;

bool EndsLine(const char* buffer, int32_t count) {
  return count > 0 && (buffer[count - 1] == '\n' || buffer[count - 1] == '\r');
}

// A line of a single '.' and its line end: the end of a message.
bool IsEndMark(const char* buffer, int32_t count) {
  return (count == 2 && (buffer[1] == '\n' || buffer[1] == '\r')) ||
         (count == 3 && buffer[1] == '\r' && buffer[2] == '\n');
}

int32_t WithoutLineEnd(char* buffer, int32_t count) {
  while (count > 0 && (buffer[count - 1] == '\n' || buffer[count - 1] == '\r')) --count;
  buffer[count] = '\0';
  return count;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void TPOP3::StartMessage() {
  at_line_start_ = true;
  message_ended_ = false;
  message_cut_off_ = false;
}

int32_t TPOP3::ReadMessageLine(char* buffer, int32_t size) {
  if (message_ended_) return 0;
  const int32_t count = ControlSocket() != nullptr ? ControlSocket()->ReadLine(buffer, size, true) : -1;
  if (count < 0) {
    message_ended_ = true;  // nothing more will come of this message
    message_cut_off_ = true;
    return -1;
  }
  const bool begins_line = at_line_start_;
  at_line_start_ = EndsLine(buffer, count);
  if (!begins_line || buffer[0] != '.') return count;
  if (at_line_start_ && IsEndMark(buffer, count)) {
    message_ended_ = true;
    buffer[0] = '\0';
    return 0;
  }
  std::memmove(buffer, buffer + 1, static_cast<std::size_t>(count));  // the NUL moves too
  return count - 1;
}

int32_t TPOP3::ReadHeaderLine(char* buffer, int32_t size) {
  const int32_t count = ReadMessageLine(buffer, size);
  if (count <= 0) return -1;
  if (!at_line_start_) {
    char rest[kSkipLineSize];
    while (!at_line_start_ && ReadMessageLine(rest, sizeof rest) > 0) {
    }
  }
  return WithoutLineEnd(buffer, count);
}

void TPOP3::SkipToMessageEnd() {
  char line[kSkipLineSize];
  while (ReadMessageLine(line, sizeof line) > 0) {
  }
}

int32_t TPOP3::Read(char* buffer, int32_t size) {
  const bool begins_line = at_line_start_;
  const int32_t count = ReadMessageLine(buffer, size);
  if (begins_line && count == 3 && std::memcmp(buffer, " \r\n", 3) == 0) {
    std::memcpy(buffer, "\r\n", 3);
    return 2;
  }
  return count;
}

void TPOP3::ReadHeaderBlock() {
  char name[kHeaderNameSize];
  char value[kHeaderValueSize];
  while (GetObjectInfo(name, value, sizeof value)) ProcessObjectInfo(name, value);
}

int32_t TPOP3::GetObjectInfo(char* name, char* value, int32_t value_size) {
  if (value_size < 1) return 0;
  char line[kHeaderLineSize];
  for (;;) {
    const int32_t length = ReadHeaderLine(line, sizeof line);
    if (length <= 0) return 0;  // the empty line ends the block; so do the message's end and a failure
    // A header is a name of visible characters, a colon, and its value.
    const int32_t colon = static_cast<int32_t>(std::strcspn(line, ": \t"));
    if (colon == 0 || line[colon] != ':') continue;
    if (colon < kHeaderNameSize) {
      CopySubstring(name, line, colon, 0);
    } else {
      name[0] = '\0';
    }
    const char* text = line + colon + 1;
    while (IsBlankOrTab(*text)) ++text;
    CopySubstring(value, text, value_size - 1, 0);
    break;
  }
  // Continuation lines: a line that begins with a blank or a tab goes on the
  // value before it, joined with one blank. A value that begins on the next
  // line (a writer may fold right after the colon) begins at its first
  // visible character, as on the name's own line.
  char peeked;
  while (!message_ended_ && ControlSocket()->Peek(&peeked, 1) == 1 && IsBlankOrTab(peeked)) {
    const int32_t length = ReadHeaderLine(line, sizeof line);
    if (length <= 0) break;
    line[0] = ' ';
    const int32_t used = static_cast<int32_t>(std::strlen(value));
    const char* text = line;
    while (used == 0 && IsBlankOrTab(*text)) ++text;
    CopySubstring(value + used, text, value_size - 1 - used, 0);
  }
  return 1;
}

int32_t TPOP3::ProcessObjectInfo(const char* name, const char* value) {
  struct Kept {
    const char* name;
    char** copy;
  };
  const Kept kept[] = {{"From", &from_},
                       {"To", &to_},
                       {"Reply-to", &reply_to_},
                       {"Cc", &cc_},
                       {"Subject", &subject_},
                       {"Content-Type", &content_type_},
                       {"Message-Id", &message_id_},
                       {"BBS", &bbs_}};
  for (const Kept& header : kept) {
    if (!platform::EqualsNoCase(name, header.name)) continue;
    delete[] *header.copy;
    *header.copy = StrDup(value);
    return 1;
  }
  if (platform::EqualsNoCase(name, "Date")) {
    resource_time_ = ParseDateHeader(value);
    return 1;
  }
  return 0;
}
