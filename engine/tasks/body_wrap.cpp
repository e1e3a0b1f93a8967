#include "engine/tasks/body_wrap.h"

#include <string>

#include "engine/html/html_finder.h"
#include "engine/html/link_path.h"
#include "engine/html/sanitizer/mail_attribute_value.h"
#include "engine/html/sanitizer/mail_html_sanitizer.h"
#include "engine/html/sanitizer/mail_link_scheme.h"
#include "engine/tasks/item_fields.h"

namespace {

// The body tag's background value as the table will carry it (decoded, a
// local one reduced to its file name, control bytes dropped); "" for none
// and for a link that mail may not keep.
std::string BodyBackground(THTMLDocument& document) {
  const THTMLElementSpan background = THTMLFinder(document).FindTagAttribute("body", "background", -1);
  char value[256];
  if (!background.Found() || !document.GetAttributeValue(background.index, background.span, value, sizeof value)) {
    return "";
  }
  if (IsLocalLink(value)) StripLinkPath(value);
  const std::string kept = WithoutControlBytes(value);
  return IsAllowedMailLink(kept) ? kept : "";
}

void WriteAt(THTMLDocument& document, int32_t insertion_point, const std::string& html) {
  document.set_insertion_point(insertion_point);
  document.BeginWrite();
  document.Write(html.data(), static_cast<int>(html.size()));
  document.EndWrite();
  document.set_insertion_point(-1);
}

}  // namespace

void WrapBodyInTable(THTMLDocument& document) {
  const std::string background = BodyBackground(document);
  const THTMLBlock body = THTMLFinder(document).FindTagPair("body", {}, {}, true);
  if (body.Found()) {
    document.RemoveElements(body.end, document.ElementCount());
    document.RemoveElements(0, body.first);
  }
  SanitizeMailHtml(document);
  std::string start = "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"";
  if (!background.empty()) start += " background=\"" + EncodeMailAttributeValue(background) + "\"";
  start += "><tr><td width=\"100%\">";
  WriteAt(document, 0, start);
  WriteAt(document, -1, "</td></tr></table>");
}
