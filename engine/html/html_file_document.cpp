#include "engine/html/html_file_document.h"

#include <charconv>
#include <string>

#include "engine/html/html_element_class.h"
#include "platform/file_operations.h"

namespace {

// The loader's read size: the tokenizer takes any piece, and a template is
// never held whole in memory.
constexpr uint32_t kLoadPiece = 16;
// Save collects the text in pieces of this size before writing them.
constexpr size_t kSaveChunk = 64 * 1024;
// Re-wrapped lines hold at most this many columns.
constexpr int kSaveLineWidth = 79;

// Collects the saved text and writes it to the file in large pieces,
// remembering whether any write fell short.
class SaveWriter {
 public:
  explicit SaveWriter(TFile& file) : file_(file) {}
  void Put(const char* text, size_t length) {
    pending_.append(text, length);
    if (pending_.size() >= kSaveChunk) Flush();
  }
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  // Writes what is pending; false once any write has failed.
  bool Flush() {
    if (!pending_.empty() && file_.Write(pending_.data(), static_cast<uint32_t>(pending_.size())) != pending_.size()) {
      failed_ = true;
    }
    pending_.clear();
    return !failed_;
  }

 private:
  TFile& file_;
  std::string pending_;
  bool failed_ = false;
};

// The element's HTML text, whatever its length.
std::string HtmlText(THTMLElement element) {
  std::string text(static_cast<size_t>(element.GetText(nullptr, 0)), '\0');
  element.GetText(text.data(), static_cast<int>(text.size()));
  return text;
}

// "[%3d] " without the locale: the index right-aligned in three places.
std::string DumpPrefix(int32_t index) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  std::string number(digits, end);
  if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
  return "[" + number + "] ";
}

}  // namespace

THTMLFileDocument::THTMLFileDocument(const char* file_name) { Load(file_name); }

THTMLFileDocument::~THTMLFileDocument() { Clear(); }

int THTMLFileDocument::Load(const char* file_name) {
  Clear();
  if (!file_.Open(file_name, platform::kAccessRead, platform::Disposition::kOpenExisting, platform::kShareRead,
                  platform::kFlagSequentialScan)) {
    return 0;
  }
  loaded_ = 1;
  BeginWrite();
  char piece[kLoadPiece];
  for (uint32_t got; (got = file_.Read(piece, kLoadPiece)) != 0;) Write(piece, static_cast<int>(got));
  EndWrite();
  SetFlags(kFlagOwnLineBreaks);
  file_.Close();
  return 1;
}

int THTMLFileDocument::Save(const char* file_name) {
  if (!file_.Open(file_name, platform::kAccessWrite, platform::Disposition::kCreateAlways, platform::kShareRead,
                  platform::kFlagSequentialScan)) {
    return 0;
  }
  SaveWriter out(file_);
  const int32_t count = ElementCount();
  int previous_kind = 0;
  int column = 0;
  for (int32_t i = 0; i < count; ++i) {
    const THTMLElement element = Element(i);
    const int kind = element.Kind();
    if (flags() & kFlagDebugDump) {
      out.Put(DumpPrefix(i));
      out.Put(kind == kKindLineBreak ? std::string("***LINEFEED***") : HtmlText(element));
      out.Put("\r\n", 2);
    } else if (flags() & kFlagOwnLineBreaks) {
      if (kind == kKindWord && previous_kind == kKindWord) out.Put(" ", 1);
      out.Put(HtmlText(element));
    } else {
      // Re-wrapped: a line break is left out and does not count as the
      // previous element.
      if (kind == kKindLineBreak) continue;
      const std::string text = HtmlText(element);
      const int length = static_cast<int>(text.size());
      if (column + length <= kSaveLineWidth || (length >= kSaveLineWidth && column <= 10)) {
        if (kind == kKindWord && previous_kind == kKindWord && column > 0) {
          out.Put(" ", 1);
          ++column;
        }
        column += length;
      } else {
        out.Put("\r\n", 2);
        column = length;
      }
      out.Put(text);
    }
    previous_kind = kind;
  }
  ClearFlags(kFlagModified);
  const bool written = out.Flush();
  const bool closed = file_.Close() != 0;
  if (written && closed) return 1;
  platform::DeleteFile(file_name);
  return 0;
}
