/*
 * Renders and searches one element straight from its record, with the class code deciding the
 * form. The HTML form is measured in full before a byte is written, so a null buffer and one that
 * is too small both leave before the writing starts. For tags that may need escaping, the counting
 * and the writing pass must agree on what lies inside quotes. The plain form is looked up by tag
 * id and returned as a code that also carries the column.
 */
#include "engine/html/html_element.h"

#include <cstring>

#include "engine/html/html_element_class.h"
#include "engine/html/packed_record.h"
#include "engine/store/text/strings.h"

namespace {

// How a class writes its HTML text.
enum class TextForm { kSpace, kLineBreak, kStored, kQuotedTag, kQuotedEndTag, kRawTag };

// Comments and fragment markers are picked out before the default, which would otherwise treat
// them as ordinary tags and escape control bytes in them.
TextForm TextFormOf(uint8_t code) {
  switch (code) {
    case kClassSpace: return TextForm::kSpace;
    case kClassLineBreak: return TextForm::kLineBreak;
    case kClassWord: return TextForm::kStored;
    case kClassStartTag + kTagComment:
    case kClassStartTag + kTagFragment:
    case kClassEndTag + kTagFragment: return TextForm::kRawTag;
    default: return code >= kClassEndTag ? TextForm::kQuotedEndTag : TextForm::kQuotedTag;
  }
}

// A byte that a tag writes as %XX inside double quotes: the control bytes.
// 128-159 are printable in Windows-1252 (quotes, dashes, the euro sign) and
// are written as they are.
bool IsQuotedControl(unsigned char b) { return b <= 31 || b == 127; }

// Whether a double quote occurs and a control byte follows the first one.
bool HasQuotedControls(const unsigned char* text, int length) {
  // A tag without a double quote is settled by this one search. The answer may be true for a
  // control byte that stands behind a closed quote; the count is then 0 and the text is copied
  // unchanged.
  const void* quote = std::memchr(text, '"', static_cast<size_t>(length));
  if (quote == nullptr) return false;
  for (const unsigned char* p = static_cast<const unsigned char*>(quote) + 1; p < text + length; ++p) {
    if (IsQuotedControl(*p)) return true;
  }
  return false;
}

// The number of control bytes between a double quote and the next.
int CountQuotedControls(const unsigned char* text, int length) {
  // Toggles at each quote exactly as WriteQuoted does, because the buffer is sized from this
  // count. A quote that is never closed reaches to the end of the text.
  int count = 0;
  bool inside = false;
  for (int i = 0; i < length; ++i) {
    if (text[i] == '"') inside = !inside;
    else if (inside && IsQuotedControl(text[i])) ++count;
  }
  return count;
}

// Copies the tag text with the control bytes inside double quotes as %XX.
void WriteQuoted(const unsigned char* text, int length, char* out) {
  bool inside = false;
  for (int i = 0; i < length; ++i) {
    const unsigned char b = text[i];
    if (b == '"') inside = !inside;
    if (inside && IsQuotedControl(b)) {
      *out++ = '%';
      *out++ = HexDigit(b >> 4);
      *out++ = HexDigit(b & 0x0F);
    } else {
      *out++ = static_cast<char>(b);
    }
  }
}

// The plain-text forms of start tags with one.
struct PlainForm {
  const char* text;
  // What GetPlainText returns; 0 marks a tag without a plain form.
  uint32_t code;
};

constexpr char kRule[] = "\r\n---------------------------------------------------";
static_assert(sizeof kRule - 1 == 53, "a rule is a line end and 51 dashes");

PlainForm PlainFormOfStartTag(int tag_id) {
  switch (tag_id) {
    case kTagIMG: return {"[IMAGE]", 7};
    case kTagP: return {"\r\n\r\n", PlainNewLineCode(4, 0)};
    case kTagBR:
    case kTagBLOCKQUOTE:
    case kTagUL:
    case kTagOL:
    case kTagTABLE:
    case kTagTR: return {"\r\n", PlainNewLineCode(2, 0)};
    // 53 bytes leaving the line at column 51, since CR and LF take no column: the code is
    // 0x80330035.
    case kTagHR: return {kRule, PlainNewLineCode(53, 51)};
    case kTagLI: return {"\r\n* ", PlainNewLineCode(4, 2)};
    default: return {"", 0};
  }
}

}  // namespace

THTMLElement::THTMLElement(const unsigned char* payload) : payload_(payload) {}

// The payload size includes the class code byte.
int THTMLElement::TextLength() const { return html_record::PayloadSize(payload_) - 1; }

int THTMLElement::Kind() const {
  const uint8_t code = ClassCode();
  switch (code) {
    case kClassSpace: return kKindSpace;
    case kClassLineBreak: return kKindLineBreak;
    case kClassWord: return kKindWord;
    default: return code >= kClassEndTag ? kKindEndTag : kKindStartTag;
  }
}

int THTMLElement::TagId() const {
  const uint8_t code = ClassCode();
  // End tags are tested first because their codes also lie above kClassStartTag: 0x47 gives 7, not
  // 0x27.
  if (code >= kClassEndTag) return code - kClassEndTag;
  if (code >= kClassStartTag) return code - kClassStartTag;
  return 0;
}

int THTMLElement::GetText(char* buffer, int room) const {
  const TextForm form = TextFormOf(ClassCode());
  const auto* text = reinterpret_cast<const unsigned char*>(Text());
  const int length = TextLength();
  int needed = 0;
  bool quoted = false;
  switch (form) {
    case TextForm::kSpace: needed = 1; break;
    case TextForm::kLineBreak: needed = 2; break;
    case TextForm::kStored: needed = length; break;
    case TextForm::kRawTag: needed = length + 2; break;
    case TextForm::kQuotedTag:
    case TextForm::kQuotedEndTag:
      quoted = HasQuotedControls(text, length);
      // Each escaped byte grows from one character to three, hence two more. A HREF="a, tab, b" is
      // 12 bytes with one control byte: 12 + 2 + 2 brackets = 16.
      needed = length + 2 * (quoted ? CountQuotedControls(text, length) : 0) +
               (form == TextForm::kQuotedEndTag ? 3 : 2);
      break;
  }
  if (buffer == nullptr) return needed;
  // Nothing has been written yet, so a failure leaves the buffer as it was. An empty word also
  // returns 0.
  if (needed > room) return 0;
  char* out = buffer;
  switch (form) {
    case TextForm::kSpace: *out = ' '; break;
    case TextForm::kLineBreak: std::memcpy(out, "\r\n", 2); break;
    case TextForm::kStored: std::memcpy(out, text, static_cast<size_t>(length)); break;
    case TextForm::kRawTag:
    case TextForm::kQuotedTag:
    case TextForm::kQuotedEndTag:
      *out++ = '<';
      if (form == TextForm::kQuotedEndTag) *out++ = '/';
      if (quoted) WriteQuoted(text, length, out);
      else std::memcpy(out, text, static_cast<size_t>(length));
      // Placed by the measured length, since out still points at the start of the text.
      buffer[needed - 1] = '>';
      break;
  }
  return needed;
}

uint32_t THTMLElement::GetPlainText(char* buffer, int room) const {
  const int kind = Kind();
  if (kind == kKindWord) {
    const int length = TextLength();
    if (buffer == nullptr) return static_cast<uint32_t>(length);
    if (length > room) return 0;
    std::memcpy(buffer, Text(), static_cast<size_t>(length));
    return static_cast<uint32_t>(length);
  }
  // End tags, spaces and line breaks have no plain form here.
  if (kind != kKindStartTag) return 0;
  const PlainForm form = PlainFormOfStartTag(TagId());
  if (buffer == nullptr || form.code == 0) return form.code;
  const uint32_t bytes = PlainCodeBytes(form.code);
  // A negative room is caught before the cast would turn it into a huge one. The test is strict:
  // the two bytes of a BR need a room of 3.
  if (room < 0 || static_cast<uint32_t>(room) <= bytes) return 0;
  std::memcpy(buffer, form.text, bytes);
  return form.code;
}

bool THTMLElement::Match(const char* text, int length) const {
  const int kind = Kind();
  if (kind == kKindSpace || kind == kKindLineBreak) return false;
  return FindTextNoCaseCounted(Text(), TextLength(), text, length) != nullptr;
}
