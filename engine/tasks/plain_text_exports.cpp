// The editor's plain text of an item (<brontel/plain_text.h>).
#include <brontel/plain_text.h>

#include "engine/html/html_document.h"
#include "engine/html/html_escape.h"
#include "engine/tasks/message_plain_text.h"

BRONTEL_C char* _GetPlainTextContent(TMail* message) {
  if (message == nullptr) return nullptr;
  THTMLDocument document;
  LoadMessageBody(*message, document);
  int32_t length = 0;
  std::unique_ptr<char[]> text = RenderPlainText(document, &length);
  if (!text) return nullptr;
  // Message text, not a link: a "?" in it stops nothing.
  DecodeEntities(text.get(), EntityScope::kWholeText);
  return text.release();
}

BRONTEL_C void _FreePlainTextContent(char* text) { delete[] text; }
