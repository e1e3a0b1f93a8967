// Writing a tag's value into the page. A tag writes with the document's
// literal flag set (the processor sets it), so its own text is no tag; but a
// repeat row is cut out as HTML and written again, and then every "$" of a
// value would start a tag. These writers therefore never let a "$" of a
// value through.
#pragma once

#include <string>

class THTMLDocument;

// `text` with every "$" as "&#36;", or, when the document stands inside
// markup, as "%24" (an attribute value, usually a link).
std::string EscapeTagDollars(const std::string& text, bool in_markup);
// Writes the text, its "$" escaped (EscapeTagDollars); the rest as it is, so
// a value that is HTML stays HTML.
void WriteTagHtml(THTMLDocument& document, const std::string& text);
// Writes plain text: entity-escaped (EncodeEntities), then its "$" escaped.
void WriteTagText(THTMLDocument& document, const std::string& text);
// The error mark of a failed tag: "***ERROR: " + reason + "***", the reason
// written as plain text (WriteTagText), or "***ERROR***" for an empty one.
void WriteTagErrorMark(THTMLDocument& document, const char* reason);
