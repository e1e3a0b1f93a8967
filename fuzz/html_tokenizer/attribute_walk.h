// The attribute half of the tokenizer's fuzz target: walks every start
// tag's attributes, decodes their values, rewrites each tag's first
// attribute with its decoded value, and runs the document-wide link
// operations. Aborts when a span leaves its tag text, a walk does not move
// forward, a decoded value outgrows its text, or a value set into a tag does
// not read back as it was written.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/html/html_attributes.h"
#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"

namespace fuzzwalk {

inline void CheckSpan(THTMLElement element, THTMLSpan span) {
  if (!span.Found()) return;
  if (span.start < 0 || span.start > element.TextLength() || span.end > element.TextLength()) std::abort();
}

// Walks the tag's attributes, checking every span and value; returns the first name.
inline THTMLSpan WalkTag(THTMLElement element) {
  const THTMLSpan tag_name = TagNameSpan(element);
  CheckSpan(element, tag_name);
  THTMLSpan first;
  int32_t previous_start = -1;
  for (THTMLSpan name = NextAttribute(element, tag_name); name.Found(); name = NextAttribute(element, name)) {
    CheckSpan(element, name);
    if (name.start <= previous_start || name.Length() == 0) std::abort();
    previous_start = name.start;
    if (!first.Found()) first = name;
    for (THTMLSpan value : {AttributeValueSpan(element, name), AttachedValueSpan(element, name)}) {
      CheckSpan(element, value);
      std::string decoded(static_cast<size_t>(value.Length()) + 1, '\0');
      if (DecodeAttributeValue(element, value, decoded.data(), static_cast<int32_t>(decoded.size())) != 1) std::abort();
      if (std::strlen(decoded.c_str()) > static_cast<size_t>(value.Length())) std::abort();
    }
  }
  return first;
}

// The stored form of a value set into a tag: its double quotes as "&quot;".
inline std::string StoredForm(const std::string& value) {
  std::string stored;
  for (char c : value) stored += c == '"' ? std::string("&quot;") : std::string(1, c);
  return stored;
}

inline void WalkAndRewriteAttributes(THTMLDocument& document) {
  for (int32_t i = 0; i < document.ElementCount(); ++i) {
    const THTMLElement element = document.Element(i);
    if (element.Kind() != kKindStartTag) continue;
    const THTMLSpan first = WalkTag(element);
    if (!first.Found()) continue;
    const std::string text(element.Text(), static_cast<size_t>(element.TextLength()));
    char value[THTMLDocument::kTokenSize + 1];
    if (document.GetAttributeValue(i, first, value, sizeof value) != 1) std::abort();
    const std::string decoded = value;
    const THTMLElementSpan set = document.SetAttributeValue(i, first, decoded.c_str());
    if (set.index != i || document.Element(i).Kind() != kKindStartTag) std::abort();
    WalkTag(document.Element(i));
    // Read back whenever nothing was cut and no quote in a name can shift the tokens.
    const bool plain = text.find('"') == std::string::npos && text.size() + 6 * decoded.size() < 3000;
    if (!plain) continue;
    const THTMLSpan stored = AttributeValueSpan(document.Element(i), set.span);
    char raw[THTMLDocument::kTokenSize + 1];
    if (document.GetAttributeText(i, stored, raw, sizeof raw) != 1 || StoredForm(decoded) != raw) std::abort();
  }
  document.ReplaceLink("a", "b c");
  document.StripLinkPaths();
  document.RemoveEmptyLinks();
  document.HasLink("");
}

}  // namespace fuzzwalk
