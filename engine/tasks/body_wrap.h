// How an HTML body from mail is made to sit inside a page of the site.
#pragma once

#include "engine/html/html_document.h"

// Keeps only the content of the document's first "body" (the elements after
// its start tag up to the next "body" tag, or to the end; the whole document
// when it has no "body" start tag), passes it through the mail-HTML
// sanitizer (so it is balanced and harmless) and wraps it in a one-cell
// table:
//   <table border="0" cellpadding="0" cellspacing="0" width="100%"[ background="B"]><tr><td width="100%">
//   ... </td></tr></table>
// B is the body tag's "background" value (at most 255 characters, decoded),
// reduced to its file name when it is a local link, kept only when mail may
// keep such a link (IsAllowedMailLink) and written escaped. The body tag's
// other attributes are lost. The document must be complete (not between
// BeginWrite and EndWrite).
void WrapBodyInTable(THTMLDocument& document);
