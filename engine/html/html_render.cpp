// The two memory renderings of THTMLDocument. Both are two-pass: a call
// without a buffer measures, a call with the measured room writes exactly
// that; with less room, elements that do not fit are left out and nothing is
// written beyond the room.
#include <algorithm>
#include <cstring>

#include "engine/html/html_document.h"
#include "engine/html/html_element_class.h"
#include "engine/store/files/tfile.h"

namespace {

// The column past which plain text starts a new line.
constexpr uint32_t kPlainLineWidth = 60;

// A word of one punctuation character takes no blank before it.
bool IsPunctuationWord(THTMLElement element) {
  if (element.TextLength() != 1) return false;
  const char c = element.Text()[0];
  return c != '\0' && std::strchr(",.;?!:", c) != nullptr;
}

// Where a rendering writes: a buffer with room for the text and its NUL, or
// nothing (measuring). `total` counts what was written, or would be.
class Output {
 public:
  Output(char* buffer, int32_t room) : buffer_(buffer), room_(room) {}

  // Room left for text, keeping one byte for the terminator.
  int32_t Left() const { return room_ - 1 - total_; }
  char* At() const { return buffer_ != nullptr ? buffer_ + total_ : nullptr; }
  void Put(const char* text, int32_t length) {
    if (buffer_ != nullptr) {
      if (length > Left()) return;
      std::memcpy(buffer_ + total_, text, static_cast<size_t>(length));
    }
    total_ += length;
  }
  void Advance(int32_t length) { total_ += length; }
  int32_t Finish() {
    if (buffer_ != nullptr && room_ > 0) buffer_[total_] = '\0';
    return total_ + 1;
  }
  int32_t total() const { return total_; }

 private:
  char* buffer_;
  int32_t room_;
  int32_t total_ = 0;
};

// The range a rendering covers: first -1 is the whole document; any other
// range is cut to the elements there are (an empty range renders nothing).
void ClampRange(int32_t count, int32_t& first, int32_t& last) {
  if (first == -1) {
    first = 0;
    last = count;
  }
  first = std::max(first, 0);
  last = std::min(last, count);
}

}  // namespace

int32_t THTMLDocument::GetText(int32_t first, int32_t last, int flags, char* buffer, int32_t room) {
  ClampRange(ElementCount(), first, last);
  Output out(buffer, room);
  int previous_kind = 0;
  for (int32_t i = first; i < last; ++i) {
    const THTMLElement element = Element(i);
    const int kind = element.Kind();
    if (((flags & 2) && (kind & kKindTag)) || ((flags & 1) && kind == kKindLineBreak)) continue;
    if (kind == kKindWord && previous_kind == kKindWord && !IsPunctuationWord(element)) out.Put(" ", 1);
    out.Advance(element.GetText(out.At(), out.Left()));
    previous_kind = kind;
  }
  return out.Finish();
}

int32_t THTMLDocument::GetPlainText(int32_t first, int32_t last, int /*flags*/, char* buffer, int32_t room) {
  ClampRange(ElementCount(), first, last);
  Output out(buffer, room);
  int previous_kind = 0;
  uint32_t column = 0;
  for (int32_t i = first; i < last; ++i) {
    const THTMLElement element = Element(i);
    int kind = element.Kind();
    if (kind == kKindWord && previous_kind == kKindWord && !IsPunctuationWord(element)) {
      out.Put(" ", 1);
      ++column;
    }
    // Measured first: a line end may have to go before the element's form.
    const uint32_t code = element.GetPlainText(nullptr, 0);
    uint32_t bytes = PlainCodeBytes(code);
    if (code & kPlainNewLine) {
      if (out.total() == 0 && PlainCodeColumn(code) == 0) {
        bytes = 0;  // no empty line at the very start of the text
      } else {
        column = PlainCodeColumn(code);
        kind = 0;  // no blank after a line end
      }
    } else {
      column += bytes;
    }
    if (bytes == 0) continue;
    if (column > kPlainLineWidth) {
      out.Put("\r\n", 2);
      column = bytes;
    }
    // A tag's form is written only when the room exceeds it (it keeps a byte
    // for the terminator itself); a word needs only its length.
    const int32_t room_for_form = kind == kKindWord ? out.Left() : out.Left() + 1;
    out.Advance(static_cast<int32_t>(PlainCodeBytes(element.GetPlainText(out.At(), room_for_form))));
    previous_kind = kind;
  }
  return out.Finish();
}

int THTMLDocument::DumpSection(int32_t first, int32_t last) {
  char text[4096];
  const int32_t length = GetText(first, last, 0, text, sizeof text) - 1;
  TFile file;
  if (!file.Open("section.htm", platform::kAccessWrite, platform::Disposition::kCreateAlways, platform::kShareRead,
                 0)) {
    return 0;
  }
  const bool written = file.Write(text, static_cast<uint32_t>(length)) == static_cast<uint32_t>(length);
  return file.Close() && written ? 1 : 0;
}
