/*
 * Answers questions about tag and attribute names by searching constant tables, with SameName as
 * the one comparison behind each lookup. An element name leads to a rule whose group bits are
 * matched against the sanitizer's stack of open elements, to find what closes first and whether
 * the tag may stand there. Attribute and code element names get a plain yes or no. Nothing here
 * changes at run time, so calls may come in any order.
 */
#include "engine/html/sanitizer/mail_allow_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/text_case.h"

namespace {

// As needs_within, these bits keep an item from reaching a list outside its own table: with ul,
// li, table, tr, td open, a new li meets the td before the ul, so HasContext returns false and the
// tag is dropped.
constexpr uint32_t kTableParts = kMailGroupTable | kMailGroupSection | kMailGroupRow | kMailGroupCell;
// A paragraph ends where a block begins, but not beyond the table cell it
// stands in.
constexpr uint32_t kBlockStops = kMailGroupTable | kMailGroupCell;

constexpr TMailElementRule Inline(const char* name) { return {name, false, kMailGroupNone, 0, 0, 0, 0}; }
constexpr TMailElementRule Formatting(const char* name) { return {name, false, kMailGroupNone, 0, 0, 0, 0, true}; }
constexpr TMailElementRule Block(const char* name, uint32_t group = kMailGroupNone) {
  return {name, false, group, kMailGroupParagraph, kBlockStops, 0, 0};
}
// Headings do not nest: "<h1>a<h2>b" gets its </h1> written before the h2 opens.
constexpr TMailElementRule Heading(const char* name) {
  return {name, false, kMailGroupHeading, kMailGroupParagraph | kMailGroupHeading, kBlockStops, 0, 0};
}

// The bits work on the open stack from the inside out. With table, tbody, tr, td, p open, a new tr
// marks p, td and tr for closing and stops at tbody, so </p></td></tr> is written and the section
// stays open. An li stops at the nearest list in the same way, which leaves the outer item open
// around a nested list.
constexpr TMailElementRule kElements[] = {
    {"a", false, kMailGroupAnchor, kMailGroupAnchor, kBlockStops, 0, 0, true},
    Inline("abbr"), Inline("acronym"), Block("address"), Formatting("b"), Formatting("big"), Block("blockquote"),
    {"br", true, kMailGroupNone, 0, 0, 0, 0},
    Block("center"), Inline("cite"), Formatting("code"),
    {"dd", false, kMailGroupDefItem, kMailGroupParagraph | kMailGroupDefItem,
     kMailGroupDefList | kBlockStops, kMailGroupDefList, kTableParts},
    Inline("del"), Inline("dfn"), Block("div"), Block("dl", kMailGroupDefList),
    {"dt", false, kMailGroupDefItem, kMailGroupParagraph | kMailGroupDefItem,
     kMailGroupDefList | kBlockStops, kMailGroupDefList, kTableParts},
    Formatting("em"), Formatting("font"),
    Heading("h1"), Heading("h2"), Heading("h3"), Heading("h4"), Heading("h5"), Heading("h6"),
    {"hr", true, kMailGroupNone, kMailGroupParagraph, kBlockStops, 0, 0},
    Formatting("i"),
    {"img", true, kMailGroupNone, 0, 0, 0, 0},
    Inline("ins"), Inline("kbd"),
    {"li", false, kMailGroupListItem, kMailGroupParagraph | kMailGroupListItem,
     kMailGroupList | kBlockStops, kMailGroupList, kTableParts},
    Block("ol", kMailGroupList), {"p", false, kMailGroupParagraph, kMailGroupParagraph, kBlockStops, 0, 0},
    Block("pre"), Inline("q"), Formatting("s"), Inline("samp"), Formatting("small"), Inline("span"), Formatting("strike"),
    Formatting("strong"), Inline("sub"), Inline("sup"),
    {"table", false, kMailGroupTable, kMailGroupParagraph | kMailGroupTable, kMailGroupCell, 0, 0},
    {"tbody", false, kMailGroupSection, kMailGroupParagraph | kMailGroupSection | kMailGroupRow | kMailGroupCell,
     kMailGroupTable, kMailGroupTable, kTableParts},
    {"td", false, kMailGroupCell, kMailGroupParagraph | kMailGroupCell, kMailGroupTable | kMailGroupSection | kMailGroupRow,
     kMailGroupTable | kMailGroupSection | kMailGroupRow, kTableParts},
    {"tfoot", false, kMailGroupSection, kMailGroupParagraph | kMailGroupSection | kMailGroupRow | kMailGroupCell,
     kMailGroupTable, kMailGroupTable, kTableParts},
    {"th", false, kMailGroupCell, kMailGroupParagraph | kMailGroupCell, kMailGroupTable | kMailGroupSection | kMailGroupRow,
     kMailGroupTable | kMailGroupSection | kMailGroupRow, kTableParts},
    {"thead", false, kMailGroupSection, kMailGroupParagraph | kMailGroupSection | kMailGroupRow | kMailGroupCell,
     kMailGroupTable, kMailGroupTable, kTableParts},
    {"tr", false, kMailGroupRow, kMailGroupParagraph | kMailGroupRow | kMailGroupCell,
     kMailGroupTable | kMailGroupSection, kMailGroupTable | kMailGroupSection, kTableParts},
    Formatting("tt"), Formatting("u"), Block("ul", kMailGroupList), Inline("var"),
};

// These names must stay out of kElements too: a stray end tag such as </script> then finds no rule
// and is dropped.
constexpr const char* kCodeElements[] = {"script", "style", "title"};

constexpr const char* kLinkAttributes[] = {"background", "href", "src"};
// One list serves all elements, so a name added here is kept on every allowed tag. Names whose
// values are links belong in kLinkAttributes instead, or their scheme goes unchecked.
constexpr const char* kAttributes[] = {
    "align", "alt", "bgcolor", "border", "cellpadding", "cellspacing", "clear", "color", "colspan", "compact",
    "dir", "face", "height", "hspace", "lang", "noshade", "nowrap", "rowspan", "size", "start", "title", "type",
    "valign", "vspace", "width",
};

// The name is a piece of a longer text without an ending null, so lengths are compared first; that
// also keeps "b" from matching "big".
bool SameName(const char* known, const char* name, int32_t length) {
  return std::strlen(known) == static_cast<size_t>(length) &&
         platform::CompareNoCaseN(known, name, static_cast<size_t>(length)) == 0;
}

template <typename Names>
bool Contains(const Names& names, const char* name, int32_t length) {
  return std::any_of(std::begin(names), std::end(names), [&](const char* known) { return SameName(known, name, length); });
}

}  // namespace

// Each spelling of a name ("TD", "td") yields the same pointer into kElements, which the sanitizer
// relies on when it compares and counts open elements by address.
const TMailElementRule* FindMailElement(const char* name, int32_t length) {
  for (const TMailElementRule& rule : kElements) {
    if (SameName(rule.name, name, length)) return &rule;
  }
  return nullptr;
}

bool IsMailCodeElement(const char* name, int32_t length) { return Contains(kCodeElements, name, length); }

bool IsMailAttribute(const char* name, int32_t length) {
  return Contains(kAttributes, name, length) || IsMailLinkAttribute(name, length);
}

bool IsMailLinkAttribute(const char* name, int32_t length) { return Contains(kLinkAttributes, name, length); }
