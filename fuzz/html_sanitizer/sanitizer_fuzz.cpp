// Sanitizes random HTML and checks, on every input, that tokenizing the
// result finds nothing that HTML from mail may not bring into a page:
// - no element outside the allow-list, so no script, style, frame, object,
//   form or meta element, no comment or declaration;
// - no attribute outside the allow-list, so no "on..." handler and no style;
// - no link attribute whose value, read as a browser reads it, names a
//   scheme other than http, https, ftp, mailto or cid (so no javascript:,
//   vbscript: or data:), and every value in the one form whose browser
//   reading is the text that was checked;
// - balanced tags: every end tag closes the innermost open element, and
//   nothing is left open;
// - sanitizing the result again changes nothing but what writing it into a
//   document and reading it back changes (a blank before a lone comma).
// Aborts on the first breach.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/html/html_attributes.h"
#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/html/sanitizer/mail_allow_list.h"
#include "engine/html/sanitizer/mail_attribute_value.h"
#include "engine/html/sanitizer/mail_html_sanitizer.h"
#include "platform/text_case.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

std::string Lower(const char* text, int32_t length) {
  std::string lower(text, static_cast<size_t>(length));
  for (char& c : lower) c = static_cast<char>(platform::FoldCase(static_cast<unsigned char>(c)));
  return lower;
}

// The scheme a browser sees at the start of a decoded link, in lower case,
// or "" for none (every blank and control byte left out, which finds more
// schemes than a browser does, never fewer).
std::string SchemeOf(const std::string& link) {
  std::string scheme;
  for (unsigned char c : link) {
    if (c <= ' ' || c == 127) continue;
    if (c == ':') return scheme;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && (scheme.empty() || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return "";
    scheme += static_cast<char>(platform::FoldCase(c));
  }
  return "";
}

void CheckStartTag(THTMLElement element, const std::string& name) {
  Check(FindMailElement(name.data(), static_cast<int32_t>(name.size())) != nullptr);
  for (THTMLSpan attribute = NextAttribute(element, TagNameSpan(element)); attribute.Found();
       attribute = NextAttribute(element, attribute)) {
    const std::string attribute_name = Lower(element.Text() + attribute.start, attribute.Length());
    Check(attribute_name.rfind("on", 0) != 0 && attribute_name != "style");
    Check(IsMailAttribute(attribute_name.data(), static_cast<int32_t>(attribute_name.size())));
    const THTMLSpan value = AttachedValueSpan(element, attribute);
    if (!value.Found()) continue;
    const std::string stored(element.Text() + value.start, static_cast<size_t>(value.Length()));
    const bool is_link = IsMailLinkAttribute(attribute_name.data(), static_cast<int32_t>(attribute_name.size()));
    const std::string decoded = DecodeMailAttributeValue(stored.data(), value.Length(), is_link);
    Check(EncodeMailAttributeValue(decoded) == stored);
    if (!is_link) continue;
    const std::string scheme = SchemeOf(decoded);
    Check(scheme.empty() || scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto" ||
          scheme == "cid");
  }
}

// Checks the tokens of the sanitized text and returns the text as its
// document renders it.
std::string CheckSanitized(const std::string& html) {
  THTMLDocument document;
  document.BeginWrite();
  document.Write(html.data(), static_cast<int>(html.size()));
  document.EndWrite();
  std::vector<std::string> open;
  for (int32_t i = 0; i < document.ElementCount(); ++i) {
    const THTMLElement element = document.Element(i);
    if (element.Kind() != kKindStartTag && element.Kind() != kKindEndTag) continue;
    const THTMLSpan span = TagNameSpan(element);
    Check(span.start == 0 && span.Length() > 0);
    const std::string name = Lower(element.Text(), span.Length());
    if (element.Kind() == kKindEndTag) {
      Check(span.Length() == element.TextLength() && !open.empty() && open.back() == name);
      open.pop_back();
      continue;
    }
    CheckStartTag(element, name);
    if (!FindMailElement(name.data(), static_cast<int32_t>(name.size()))->is_void) open.push_back(name);
  }
  Check(open.empty());
  std::string rendered(static_cast<size_t>(document.GetText(-1, 0, 0, nullptr, 0)), '\0');
  document.GetText(-1, 0, 0, rendered.data(), static_cast<int32_t>(rendered.size()));
  rendered.pop_back();
  return rendered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string sanitized = SanitizeMailHtml(reinterpret_cast<const char*>(data), size);
  Check(SanitizeMailHtml(sanitized) == CheckSanitized(sanitized));
  return 0;
}
