// The allow-list of HTML that comes from mail: the formatting elements and
// attributes that survive the sanitizer (mail_html_sanitizer.h), and the
// elements whose content is code and goes with them.
//
// Elements carry the structure the sanitizer keeps balanced: the group an
// element belongs to, which open groups a new one closes first (as a
// browser would close them implicitly), and which group must be open for it
// to be kept at all (a table cell only inside a table of the same mail).
// Names compare without regard to case; the tables hold them in lower case,
// the form the sanitizer writes.
#pragma once

#include <cstdint>

// Groups of elements, as bits.
enum TMailGroup : uint32_t {
  kMailGroupNone = 0,
  kMailGroupParagraph = 1u << 0,  // p
  kMailGroupList = 1u << 1,       // ul, ol
  kMailGroupListItem = 1u << 2,   // li
  kMailGroupDefList = 1u << 3,    // dl
  kMailGroupDefItem = 1u << 4,    // dt, dd
  kMailGroupTable = 1u << 5,      // table
  kMailGroupSection = 1u << 6,    // thead, tbody, tfoot
  kMailGroupRow = 1u << 7,        // tr
  kMailGroupCell = 1u << 8,       // td, th
  kMailGroupHeading = 1u << 9,    // h1 to h6
  kMailGroupAnchor = 1u << 10,    // a
};

struct TMailElementRule {
  const char* name;
  bool is_void;         // has no content and no end tag (br, hr, img)
  uint32_t group;       // the element's own group
  // Before the element opens, the outermost open element of these groups
  // that lies above the nearest open element of a `stops_at` group is
  // closed, with everything inside it.
  uint32_t closes;
  uint32_t stops_at;
  // When not none: the nearest open element of `needs` or `needs_within`
  // must be one of `needs`, else the tag is dropped (its content stays).
  uint32_t needs;
  uint32_t needs_within;
  // A formatting element (b, font, ...): a browser keeps at most three
  // alike of them open to reopen after a misnested end tag, and forgets the
  // oldest when a fourth opens, after which an end tag can close one of the
  // page around the mail. So no more than kMaxAlikeFormatting of one name
  // stay open inside one table cell (or outside any); a further one is
  // dropped and its content stays.
  bool is_formatting = false;
};

inline constexpr int kMaxAlikeFormatting = 3;

// The rule of an allowed element, or null. `name` holds `length` bytes.
const TMailElementRule* FindMailElement(const char* name, int32_t length);

// Whether the element's content is code (script, style) or head matter
// (title), dropped together with the element.
bool IsMailCodeElement(const char* name, int32_t length);

// Whether an attribute may stay, and whether its value is a link whose
// scheme is checked (mail_link_scheme.h).
bool IsMailAttribute(const char* name, int32_t length);
bool IsMailLinkAttribute(const char* name, int32_t length);
