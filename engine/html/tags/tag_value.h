// Writing a tag's value into the page. A tag writes with the document's
// literal flag set (the processor sets it), so its own text is no tag; but a
// repeat row is cut out as HTML and written again, and then every "$" of a
// value would start a tag. These writers therefore never let a "$" of a
// value through.
#pragma once

#include <string>

class THTMLDocument;

// `text` with every "$" as "&#36;", which a browser reads back as "$" in
// text and in every attribute value alike (a link, but also a title or the
// value a form sends).
std::string EscapeTagDollars(const std::string& text);
// Writes the text, its "$" escaped (EscapeTagDollars); the rest as it is, so
// a value that is HTML stays HTML.
void WriteTagHtml(THTMLDocument& document, const std::string& text);
// Writes plain text: entity-escaped (EncodeEntities, and "'" as "&#39;"),
// then its "$" escaped. Inside markup but not inside a double-quoted
// attribute value (THTMLDocument::PlaceInMarkup) blanks, control bytes, "`"
// and "=" are written as numeric references too, and an empty text right
// after "=" as "&#32;", so that the text can neither end the attribute
// value it stands in nor start another attribute. No text grows through a
// fixed buffer.
void WriteTagText(THTMLDocument& document, const std::string& text);
// A content or settings value: inside markup, when url_escape is true,
// URL-escaped first (EncodeURL), so that a link keeps its "%" escapes; then
// written as plain text (WriteTagText).
void WriteTagValue(THTMLDocument& document, const std::string& text, bool url_escape);
// The error mark of a failed tag: "***ERROR: " + reason + "***", the reason
// written as plain text (WriteTagText), or "***ERROR***" for an empty one.
void WriteTagErrorMark(THTMLDocument& document, const char* reason);
