// The parts of the message import that take outside text alone, on random
// input, with their promises checked on every input:
// - the body wrapper: the rendered body begins with the wrapper's table,
//   row and cell, and its end tags are the last three elements: nothing in
//   the mail closes the wrapper early or stands outside it; a background
//   the wrapper carries is a link mail may keep;
// - the saved name of an attachment named by the input: only [A-Za-z0-9._-],
//   one dot, no dot first, at most the room a record leaves, and unchanged
//   when made safe again;
// - the form parser over the input: names and values within their room.
// Aborts on the first breach.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/html/html_attributes.h"
#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/html/sanitizer/mail_attribute_value.h"
#include "engine/html/sanitizer/mail_link_scheme.h"
#include "engine/tasks/attachment_names.h"
#include "engine/tasks/body_wrap.h"
#include "engine/tasks/form_post.h"
#include "platform/text_case.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool IsTag(THTMLElement element, int kind, const char* name) {
  if (element.Kind() != kind) return false;
  const THTMLSpan span = TagNameSpan(element);
  return span.start == 0 && span.Length() == static_cast<int32_t>(std::strlen(name)) &&
         platform::CompareNoCaseN(element.Text(), name, std::strlen(name)) == 0;
}

void CheckBackground(THTMLElement table) {
  for (THTMLSpan attribute = NextAttribute(table, TagNameSpan(table)); attribute.Found();
       attribute = NextAttribute(table, attribute)) {
    if (attribute.Length() != 10 || platform::CompareNoCaseN(table.Text() + attribute.start, "background", 10) != 0) {
      continue;
    }
    const THTMLSpan value = AttachedValueSpan(table, attribute);
    Check(IsAllowedMailLink(DecodeMailAttributeValue(table.Text() + value.start, value.Length(), true)));
  }
}

void CheckWrappedBody(const uint8_t* data, size_t size) {
  THTMLDocument body;
  body.BeginWrite();
  body.Write(reinterpret_cast<const char*>(data), static_cast<int>(size));
  body.EndWrite();
  WrapBodyInTable(body);
  std::string html(static_cast<size_t>(body.RenderText(nullptr, 0)), '\0');
  body.RenderText(html.data(), static_cast<int32_t>(html.size()));
  html.pop_back();

  THTMLDocument rendered;
  rendered.BeginWrite();
  rendered.Write(html.data(), static_cast<int>(html.size()));
  rendered.EndWrite();
  const int32_t count = rendered.ElementCount();
  Check(count >= 6);
  Check(IsTag(rendered.Element(0), kKindStartTag, "table") && IsTag(rendered.Element(1), kKindStartTag, "tr") &&
        IsTag(rendered.Element(2), kKindStartTag, "td"));
  CheckBackground(rendered.Element(0));
  Check(IsTag(rendered.Element(count - 3), kKindEndTag, "td") && IsTag(rendered.Element(count - 2), kKindEndTag, "tr") &&
        IsTag(rendered.Element(count - 1), kKindEndTag, "table"));
  int32_t depth = 0;
  for (int32_t index = 0; index < count; ++index) {
    const THTMLElement element = rendered.Element(index);
    if (IsTag(element, kKindStartTag, "table")) ++depth;
    if (IsTag(element, kKindEndTag, "table")) --depth;
    Check(depth > 0 || index == count - 1);
  }
}

bool IsSavedByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

void CheckSafeName(const uint8_t* data, size_t size) {
  const std::string safe = SafeAttachmentName(std::string(reinterpret_cast<const char*>(data), size));
  Check(!safe.empty() && safe.size() <= kMaxSafeName && safe[0] != '.');
  Check(safe.find('.') == safe.rfind('.') && safe.find('.') != std::string::npos && safe.find('.') > 0);
  for (char c : safe) Check(IsSavedByte(c));
  Check(!HasExtension(safe.c_str(), kBlockedExtensions, kBlockedExtensionCount));
  Check(!HasExtension(safe.c_str(), kHtmlExtensions, kHtmlExtensionCount));
  Check(SafeAttachmentName(safe) == safe);
}

void CheckForm(const uint8_t* data, size_t size) {
  TFormParser parser([](const char* name, const char* value) {
    Check(std::strlen(name) <= TFormParser::kNameRoom && std::strlen(value) <= TFormParser::kValueRoom);
  });
  parser.Feed(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  parser.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckWrappedBody(data, size);
  CheckSafeName(data, size);
  CheckForm(data, size);
  return 0;
}
