// Test helpers: a document's elements as short readable texts, so a table of
// cases can state the element sequence it expects.
#pragma once

#include <string>
#include <vector>

#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"

namespace htmltest {

// "w:TEXT" word, "s" space, "b" line break, "t:TEXT" start tag and "e:TEXT"
// end tag, with "#id" behind a tag whose id is not the generic 1.
inline std::string Describe(THTMLElement element) {
  const std::string text(element.Text(), static_cast<size_t>(element.TextLength()));
  std::string id = element.TagId() > 1 ? "#" + std::to_string(element.TagId()) : "";
  switch (element.Kind()) {
    case kKindWord: return "w:" + text;
    case kKindSpace: return "s";
    case kKindLineBreak: return "b";
    case kKindStartTag: return "t:" + text + id;
    case kKindEndTag: return "e:" + text + id;
  }
  return "?";
}

inline std::vector<std::string> Describe(THTMLDocument& document) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < document.ElementCount(); ++i) out.push_back(Describe(document.Element(i)));
  return out;
}

// The record bytes of a document, for byte-exact comparisons of two documents.
inline std::string RecordBytes(const THTMLDocument& document) {
  const TPackedRecordList& list = document.Elements();
  return std::string(reinterpret_cast<const char*>(list.Block()), static_cast<size_t>(list.Used()));
}

// Writes text in one pass, in pieces of `piece` bytes (0: all at once).
inline void WriteInPieces(THTMLDocument& document, const std::string& text, size_t piece = 0) {
  document.BeginWrite();
  if (piece == 0) piece = text.size();
  for (size_t at = 0; at < text.size(); at += piece) {
    document.Write(text.data() + at, static_cast<int>(std::min(piece, text.size() - at)));
  }
  document.EndWrite();
}

}  // namespace htmltest
