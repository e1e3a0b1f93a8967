#include "engine/html/html_saved_form.h"

#include <charconv>

#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"

namespace {

// The saved form is handed on in pieces of at least this size.
constexpr size_t kPieceSize = 64 * 1024;
// Re-wrapped lines hold at most this many columns.
constexpr int kLineWidth = 79;

// The element's HTML text, whatever its length.
void AppendHtmlText(THTMLElement element, std::string& out) {
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(element.GetText(nullptr, 0)));
  element.GetText(out.data() + at, static_cast<int>(out.size() - at));
}

// "[%3d] " without the locale: the index right-aligned in three places.
void AppendDumpPrefix(int32_t index, std::string& out) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  out += '[';
  if (end - digits < 3) out.append(static_cast<size_t>(3 - (end - digits)), ' ');
  out.append(digits, end);
  out += "] ";
}

}  // namespace

void WriteSavedForm(THTMLDocument& document, const std::function<void(const std::string& piece)>& put) {
  const int flags = document.flags();
  const int32_t count = document.ElementCount();
  std::string pending;
  std::string text;
  int previous_kind = 0;
  int column = 0;
  for (int32_t i = 0; i < count; ++i) {
    const THTMLElement element = document.Element(i);
    const int kind = element.Kind();
    if (flags & THTMLDocument::kFlagDebugDump) {
      AppendDumpPrefix(i, pending);
      if (kind == kKindLineBreak) pending += "***LINEFEED***";
      else AppendHtmlText(element, pending);
      pending += "\r\n";
    } else if (flags & THTMLDocument::kFlagOwnLineBreaks) {
      if (kind == kKindWord && previous_kind == kKindWord) pending += ' ';
      AppendHtmlText(element, pending);
    } else {
      // Re-wrapped: a line break is left out and does not count as the
      // previous element.
      if (kind == kKindLineBreak) continue;
      text.clear();
      AppendHtmlText(element, text);
      const int length = static_cast<int>(text.size());
      if (column + length <= kLineWidth || (length >= kLineWidth && column <= 10)) {
        if (kind == kKindWord && previous_kind == kKindWord && column > 0) {
          pending += ' ';
          ++column;
        }
        column += length;
      } else {
        pending += "\r\n";
        column = length;
      }
      pending += text;
    }
    previous_kind = kind;
    if (pending.size() >= kPieceSize) {
      put(pending);
      pending.clear();
    }
  }
  if (!pending.empty()) put(pending);
}

std::string SavedForm(THTMLDocument& document) {
  std::string form;
  WriteSavedForm(document, [&form](const std::string& piece) { form += piece; });
  return form;
}
