// Reading and rewriting the attribute values of a document's start tags.
#include <cstring>
#include <string>

#include "engine/html/html_attributes.h"
#include "engine/html/html_creators.h"
#include "engine/html/html_document.h"
#include "engine/html/token_overflow.h"

namespace {

// The text of a rebuilt tag, kept within the token's size: a piece that does
// not fit is dropped whole and its bytes counted.
class RebuiltTag {
 public:
  void Put(const char* text, int32_t length) {
    if (static_cast<int32_t>(text_.size()) + length <= THTMLDocument::kTokenSize) text_.append(text, static_cast<size_t>(length));
    else dropped_ += length;
  }
  void Put(const char* text) { Put(text, static_cast<int32_t>(std::strlen(text))); }
  // A given value, its double quotes written as "&quot;".
  void PutValue(const char* value) {
    for (const char* quote; (quote = std::strchr(value, '"')) != nullptr; value = quote + 1) {
      Put(value, static_cast<int32_t>(quote - value));
      Put("&quot;");
    }
    Put(value);
  }
  int32_t size() const { return static_cast<int32_t>(text_.size()); }
  const std::string& text() const { return text_; }
  int32_t dropped() const { return dropped_; }

 private:
  std::string text_;
  int32_t dropped_ = 0;
};

}  // namespace

int THTMLDocument::GetAttributeValue(int32_t index, THTMLSpan name, char* buffer, int32_t room) {
  const THTMLElement element = Element(index);
  const THTMLSpan value = AttributeValueSpan(element, name);
  if (value.Found()) return DecodeAttributeValue(element, value, buffer, room);
  if (room <= 0) return 0;
  buffer[0] = '\0';
  return 1;
}

int THTMLDocument::GetAttributeText(int32_t index, THTMLSpan span, char* buffer, int32_t room) {
  return CopySpan(Element(index), span, buffer, room);
}

THTMLElementSpan THTMLDocument::SetAttributeValue(int32_t index, THTMLSpan name, const char* value) {
  return RebuildTag(index, name, value);
}

int THTMLDocument::RemoveAttribute(int32_t index, THTMLSpan name) {
  return RebuildTag(index, name, nullptr).Found() ? 1 : 0;
}

THTMLElementSpan THTMLDocument::RebuildTag(int32_t index, THTMLSpan name, const char* value) {
  RebuiltTag tag;
  THTMLSpan rebuilt_name;
  {
    // The element view is valid until the list changes below.
    const THTMLElement element = Element(index);
    const char* text = element.Text();
    const THTMLSpan tag_name = TagNameSpan(element);
    tag.Put(text + tag_name.start, tag_name.Length());
    for (THTMLSpan attribute = NextAttribute(element, tag_name); attribute.Found();
         attribute = NextAttribute(element, attribute)) {
      const bool chosen = attribute == name;
      if (chosen && value == nullptr) continue;  // removed
      tag.Put(" ");
      const int32_t name_start = tag.size();
      tag.Put(text + attribute.start, attribute.Length());
      if (chosen) {
        rebuilt_name = {name_start, tag.size()};
        tag.Put("=\"");
        tag.PutValue(value);
        tag.Put("\"");
        continue;
      }
      // A bare name stays bare, also when another attribute follows it.
      const THTMLSpan stored = AttachedValueSpan(element, attribute);
      if (!stored.Found()) continue;
      tag.Put("=\"");
      tag.Put(text + stored.start, stored.Length());
      tag.Put("\"");
    }
  }
  if (tag.dropped() > 0) ReportTokenOverflow(tag.dropped());
  if (elements_.Replace(index, THTMLTagCreator(tag.text().data(), tag.size())) == -1) return {};
  flags_ |= kFlagModified;
  return {index, rebuilt_name};
}
