// The plain text of a message or link for the control center's editor,
// which shows an HTML body as the text a reader sees.
//
//   char* text = _GetPlainTextContent(message);  // message: an open item
//   if (text != nullptr) show(text);
//   _FreePlainTextContent(text);
//
// The body ("CONTENT") is read from its start, whatever "Document Type"
// says (the caller decides whether the item is HTML), and rendered as plain
// text: no tags, line ends as CR LF where the markup breaks lines, long lines
// wrapped. Entities are decoded in the whole text ("&amp;" becomes "&", also
// behind a "?"). The item is not changed, except that its body position is
// left at the end of the body.
#pragma once

#include <brontel/export.h>
#include <brontel/mail.h>

// A new NUL-terminated text, the caller's until it is given to
// _FreePlainTextContent; null when message is null or memory runs out. An
// empty body gives the empty text.
BRONTEL_C char* _GetPlainTextContent(TMail* message);

// Releases a text returned by _GetPlainTextContent; null is ignored.
BRONTEL_C void _FreePlainTextContent(char* text);
