/*
 * Escapes values on their way into the page, in layers: WriteTagValue may URL-escape, WriteTagText
 * then fits the text to its place in the markup, and WriteTagHtml replaces each "$" last. The
 * order matters, since the later steps add "&" references that entity encoding must not see again.
 */
#include "engine/html/tags/tag_value.h"

#include "engine/html/html_document.h"
#include "engine/html/html_escape.h"

std::string EscapeTagDollars(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '$') {
      escaped += "&#36;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void WriteTagHtml(THTMLDocument& document, const std::string& text) {
  const std::string escaped = EscapeTagDollars(text);
  document.Write(escaped.data(), static_cast<int>(escaped.size()));
}

namespace {

// The bytes that end an unquoted attribute value or start another
// attribute, besides those EncodeEntities already takes.
bool EndsUnquotedValue(unsigned char c) { return c <= ' ' || c == '`' || c == '=' || c == 0x7F; }

}  // namespace

void WriteTagText(THTMLDocument& document, const std::string& text) {
  std::string encoded = text;
  EncodeEntities(encoded);
  using Place = THTMLDocument::MarkupPlace;
  const Place place = document.PlaceInMarkup();
  // True at kValueStart as well, so the blank put in for an empty text becomes "&#32;" in the
  // loop.
  const bool unquoted = place != Place::kText && place != Place::kDoubleQuotedValue;
  // An empty unquoted value would take what follows as its value.
  if (encoded.empty() && place == Place::kValueStart) encoded = " ";
  std::string safe;
  safe.reserve(encoded.size());
  for (const char c : encoded) {
    // Unsigned, so that bytes from 0x80 up do not compare as negative and pass for control bytes.
    const auto b = static_cast<unsigned char>(c);
    if (c == '\'') {
      safe += "&#39;";
    } else if (unquoted && EndsUnquotedValue(b)) {
      safe += "&#" + std::to_string(b) + ";";
    } else {
      safe += c;
    }
  }
  WriteTagHtml(document, safe);
}

void WriteTagValue(THTMLDocument& document, const std::string& text, bool url_escape) {
  // Outside markup the text is shown and not followed as a link, so url_escape has no effect
  // there.
  if (!url_escape || !document.InTag()) {
    WriteTagText(document, text);
    return;
  }
  std::string escaped = text;
  EncodeURL(escaped);
  WriteTagText(document, escaped);
}

void WriteTagErrorMark(THTMLDocument& document, const char* reason) {
  if (reason[0] == '\0') {
    document.Write("***ERROR***", 11);
    return;
  }
  document.Write("***ERROR: ", 10);
  WriteTagText(document, reason);
  document.Write("***", 3);
}
