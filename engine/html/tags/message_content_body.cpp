/*
 * Pulls a message's stored body out of TMail in small pieces and passes finished HTML to the page.
 * ReadBody and TBodyLines both read on from where the message stands, so a caller seeks first and
 * uses one of them per pass.
 */
#include "engine/html/tags/message_content_body.h"

#include <brontel/mail.h>

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_value.h"

std::string ReadBody(TMail& message) {
  std::string body;
  char piece[kBodyPiece];
  for (int32_t got; (got = message.Read(piece, kBodyPiece)) > 0;) body.append(piece, static_cast<size_t>(got));
  return body;
}

bool TBodyLines::Next(std::string& line) {
  // Enough bytes to see a full line and the line end behind it.
  while (!at_end_ && pending_.size() < kBodyLineRoom + 2) {
    char piece[kBodyPiece];
    const int32_t got = message_.Read(piece, kBodyPiece);
    if (got > 0) pending_.append(piece, static_cast<size_t>(got));
    else at_end_ = true;
  }
  if (pending_.empty()) return false;
  const size_t feed = pending_.find('\n');
  size_t length = pending_.size() < kBodyLineRoom ? pending_.size() : kBodyLineRoom;
  size_t taken = length;
  // For 255 bytes followed by CR LF, feed is 256, so the second case keeps length at 255 and takes
  // 257 bytes. Without it the next call would return an empty line that the body does not have.
  if (feed != std::string::npos && feed <= kBodyLineRoom) {
    taken = feed + 1;
    length = feed > 0 && pending_[feed - 1] == '\r' ? feed - 1 : feed;
  } else if (feed == kBodyLineRoom + 1 && pending_[kBodyLineRoom] == '\r') {
    taken = feed + 1;  // a full line and its carriage return and line feed
  }
  line.assign(pending_, 0, length);
  pending_.erase(0, taken);
  return true;
}

void WriteMessageHtml(THTMLDocument& document, const std::string& html) {
  if (document.InTag()) WriteTagText(document, html);
  else WriteTagHtml(document, html);
}
