/*
 * Moves a message body into an HTML document piece by piece, and renders a document as text by
 * measuring first and then filling a buffer of that size.
 */
#include "engine/tasks/message_plain_text.h"

#include <new>

#include "engine/html/html_document.h"

namespace {

constexpr int32_t kPieceSize = 256;

}  // namespace

bool LoadMessageBody(TMail& message, THTMLDocument& document) {
  message.Seek(0);
  document.BeginWrite();
  char piece[kPieceSize];
  int32_t count = 0;
  while ((count = message.Read(piece, kPieceSize)) > 0) document.Write(piece, count);
  document.EndWrite();
  // Zero is the end of the body; a negative count is a failed read.
  return count == 0;
}

std::unique_ptr<char[]> RenderPlainText(THTMLDocument& document, int32_t* length) {
  *length = 0;
  const int32_t room = document.RenderPlainText(nullptr, 0);
  std::unique_ptr<char[]> text(new (std::nothrow) char[room]);
  if (!text) return nullptr;
  *length = document.RenderPlainText(text.get(), room) - 1;
  return text;
}
