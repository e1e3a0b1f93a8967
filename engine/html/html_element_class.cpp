#include "engine/html/html_element_class.h"

#include <cstring>

#include "platform/text_case.h"

namespace {

struct NamedTag {
  const char* name;
  THTMLTagId id;
};

constexpr NamedTag kNamedTags[] = {
    {"P", kTagP},         {"A", kTagA},         {"IMG", kTagIMG},     {"LI", kTagLI},    {"UL", kTagUL},
    {"OL", kTagOL},       {"TITLE", kTagTITLE}, {"CITE", kTagCITE},   {"TABLE", kTagTABLE},
    {"TR", kTagTR},       {"BR", kTagBR},       {"HR", kTagHR},       {"BLOCKQUOTE", kTagBLOCKQUOTE},
};

constexpr const char kFragmentStartName[] = "!--StartFragment--";
constexpr const char kFragmentEndName[] = "!--EndFragment--";

// The length of the tag name: the bytes before the first blank. A text that
// begins with a blank has an empty name and so never matches one.
int NameLength(const char* text, int length) {
  const void* blank = std::memchr(text, ' ', static_cast<size_t>(length));
  return blank != nullptr ? static_cast<int>(static_cast<const char*>(blank) - text) : length;
}

bool NameIs(const char* name, int length, const char* candidate) {
  return std::strlen(candidate) == static_cast<size_t>(length) &&
         platform::CompareNoCaseN(name, candidate, static_cast<size_t>(length)) == 0;
}

// The id of one of the thirteen recognised names, or kTagGeneric.
int NamedTagId(const char* name, int length) {
  for (const NamedTag& tag : kNamedTags) {
    if (NameIs(name, length, tag.name)) return tag.id;
  }
  return kTagGeneric;
}

}  // namespace

uint8_t StartTagClass(const char* text, int length) {
  const int name_length = NameLength(text, length);
  const int id = NamedTagId(text, name_length);
  if (id != kTagGeneric || length == 0 || text[0] != '!') return static_cast<uint8_t>(kClassStartTag + id);
  if (NameIs(text, name_length, kFragmentStartName)) return kClassStartTag + kTagFragment;
  // Written as a start tag, "<!--EndFragment-->" closes a fragment.
  if (NameIs(text, name_length, kFragmentEndName)) return kClassEndTag + kTagFragment;
  return kClassStartTag + kTagComment;
}

uint8_t EndTagClass(const char* text, int length) {
  return static_cast<uint8_t>(kClassEndTag + NamedTagId(text, NameLength(text, length)));
}
