// Test helpers: a document made from a text, and its HTML text back.
#pragma once

#include <memory>
#include <string>

#include "engine/html/html_document.h"
#include "tests/html_support/document_dump.h"

namespace htmltest {

// A complete document written from the text in one pass.
inline std::unique_ptr<THTMLDocument> DocumentOf(const std::string& text) {
  auto document = std::make_unique<THTMLDocument>();
  WriteInPieces(*document, text);
  return document;
}

// The document's HTML text (GetText), measured and written.
inline std::string HtmlOf(THTMLDocument& document, int32_t first = -1, int32_t last = 0) {
  std::string text(static_cast<size_t>(document.GetText(first, last, 0, nullptr, 0)), '\0');
  document.GetText(first, last, 0, text.data(), static_cast<int32_t>(text.size()));
  text.pop_back();
  return text;
}

}  // namespace htmltest
