#include "engine/html/html_element_class.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/text_case.h"

namespace {

struct NamedTag {
  std::string_view name;
  THTMLTagId id;
};

// Grouped by first letter, for kNamesByFirstLetter.
constexpr NamedTag kNamedTags[] = {
    {"A", kTagA},   {"BR", kTagBR},       {"BLOCKQUOTE", kTagBLOCKQUOTE}, {"CITE", kTagCITE}, {"HR", kTagHR},
    {"IMG", kTagIMG}, {"LI", kTagLI},     {"OL", kTagOL},                 {"P", kTagP},       {"TITLE", kTagTITLE},
    {"TABLE", kTagTABLE}, {"TR", kTagTR}, {"UL", kTagUL},
};

// For each letter, the names of kNamedTags that begin with it.
struct NameGroup {
  uint8_t first = 0;
  uint8_t count = 0;
};

constexpr std::array<NameGroup, 26> GroupNamesByFirstLetter() {
  std::array<NameGroup, 26> groups{};
  for (uint8_t i = 0; i < std::size(kNamedTags); ++i) {
    NameGroup& group = groups[static_cast<size_t>(kNamedTags[i].name[0] - 'A')];
    if (group.count == 0) group.first = i;
    ++group.count;
  }
  return groups;
}

constexpr std::array<NameGroup, 26> kNamesByFirstLetter = GroupNamesByFirstLetter();

constexpr std::string_view kFragmentStartName = "!--StartFragment--";
constexpr std::string_view kFragmentEndName = "!--EndFragment--";

// Whether the tag's name (the bytes before the first blank, or the whole
// text) is `name`, ignoring case. A text that begins with a blank has an
// empty name and so never matches one.
bool NameIs(const char* text, int length, std::string_view name) {
  const auto size = static_cast<int>(name.size());
  return length >= size && (length == size || text[size] == ' ') &&
         platform::CompareNoCaseN(text, name.data(), name.size()) == 0;
}

// The id of the tag whose name is one of the thirteen recognised names, or
// kTagGeneric.
int NamedTagId(const char* text, int length) {
  if (length == 0) return kTagGeneric;
  // The names are upper-case ASCII letters, and only ASCII letters fold to
  // them: the first byte without its case bit picks the names to compare.
  const unsigned letter = (static_cast<unsigned char>(text[0]) & 0xDFu) - 'A';
  if (letter >= kNamesByFirstLetter.size()) return kTagGeneric;
  const NameGroup group = kNamesByFirstLetter[letter];
  for (const NamedTag& tag : std::span(kNamedTags).subspan(group.first, group.count)) {
    if (NameIs(text, length, tag.name)) return tag.id;
  }
  return kTagGeneric;
}

}  // namespace

uint8_t StartTagClass(const char* text, int length) {
  const int id = NamedTagId(text, length);
  if (id != kTagGeneric || length == 0 || text[0] != '!') return static_cast<uint8_t>(kClassStartTag + id);
  if (NameIs(text, length, kFragmentStartName)) return kClassStartTag + kTagFragment;
  // Written as a start tag, "<!--EndFragment-->" closes a fragment.
  if (NameIs(text, length, kFragmentEndName)) return kClassEndTag + kTagFragment;
  return kClassStartTag + kTagComment;
}

uint8_t EndTagClass(const char* text, int length) {
  return static_cast<uint8_t>(kClassEndTag + NamedTagId(text, length));
}
