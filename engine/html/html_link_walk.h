// The walk over a document's link values that every link operation shares:
// the attributes "HREF", "SRC", "BACKGROUND" and "CODEBASE", in that order,
// each over the document's start tags in document order.
#pragma once

#include <cstdint>

#include "engine/html/html_document.h"
#include "engine/html/html_finder.h"

// Link values are read decoded into this many bytes; a longer one is
// passed over.
inline constexpr int32_t kLinkRoom = 1024;

// Calls visit(found, value) for the first attribute of each link name in
// every start tag that has one, in attribute order and then document order;
// `value` is the decoded value (a buffer of kLinkRoom bytes that visit may
// change). visit returns the index after which the search goes on, so it
// may rebuild or remove the tag it was given.
template <typename Visit>
void ForEachLink(THTMLDocument& document, Visit visit) {
  static constexpr const char* kLinkAttributes[] = {"HREF", "SRC", "BACKGROUND", "CODEBASE"};
  THTMLFinder finder(document);
  char value[kLinkRoom];
  for (const char* attribute : kLinkAttributes) {
    for (THTMLElementSpan found = finder.FindNextAttribute(attribute, -1); found.Found();) {
      int32_t previous = found.index;
      if (document.GetAttributeValue(found.index, found.span, value, kLinkRoom)) previous = visit(found, value);
      found = finder.FindNextAttribute(attribute, previous);
    }
  }
}
