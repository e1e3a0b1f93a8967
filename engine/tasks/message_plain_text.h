// A message's HTML body rendered as plain text, shared by the dispatch task
// (which sends the text as it renders) and the editor's export (which also
// decodes the entities).
#pragma once

#include <brontel/mail.h>

#include <cstdint>
#include <memory>

class THTMLDocument;

// Reads the body of message from its start, in pieces of at most 256 bytes
// until a read gives nothing or fails, through document's write path
// (BeginWrite ... EndWrite). Returns false when a read failed: document then
// holds what came before.
bool LoadMessageBody(TMail& message, THTMLDocument& document);

// The whole plain-text rendering of document in a new buffer of exactly the
// room it needs, NUL included; *length is the text's length without the
// NUL. Null (and *length 0) when the buffer cannot be allocated.
std::unique_ptr<char[]> RenderPlainText(THTMLDocument& document, int32_t* length);
