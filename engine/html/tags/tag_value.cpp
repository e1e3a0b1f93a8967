#include "engine/html/tags/tag_value.h"

#include "engine/html/html_document.h"
#include "engine/html/html_escape.h"

std::string EscapeTagDollars(const std::string& text, bool in_markup) {
  const char* dollar = in_markup ? "%24" : "&#36;";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '$') {
      escaped += dollar;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void WriteTagHtml(THTMLDocument& document, const std::string& text) {
  const std::string escaped = EscapeTagDollars(text, document.InTag());
  document.Write(escaped.data(), static_cast<int>(escaped.size()));
}

void WriteTagText(THTMLDocument& document, const std::string& text) {
  std::string encoded = text;
  EncodeEntities(encoded);
  WriteTagHtml(document, encoded);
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
