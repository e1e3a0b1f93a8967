// Fuzzes the document's write path: any bytes, with a resolver that resolves
// some variables (one value holding a variable of its own) and refuses the
// others. The text is written at once and again in pieces whose size the
// first input byte chooses; both must give the same records, and no element
// may hold more than the token's 4096 bytes. Both renderings must write
// exactly what they measured, within the room measured. Without a resolver,
// as a page is loaded, the saved form of the text tokenized again must save
// as the same bytes (unless that second pass had to drop bytes of a tag
// that the escapes made longer than a token). Then every tag's attributes
// are walked and rewritten (attribute_walk.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/html/html_document.h"
#include "engine/html/html_element.h"
#include "engine/html/html_resolver.h"
#include "engine/html/html_saved_form.h"
#include "fuzz/html_tokenizer/attribute_walk.h"

namespace {

class FuzzResolver : public THTMLResolver {
 public:
  int Resolve(THTMLDocument& document, const char* name, int length) override {
    const std::string key(name, static_cast<size_t>(length));
    const char* value = key == "A" ? "a b" : key == "N" ? "<$A$>" : key == "L" ? "x\ny" : nullptr;
    if (value == nullptr) return 0;
    document.Write(value, static_cast<int>(std::strlen(value)));
    return 1;
  }
};

// Measures, then renders into exactly the measured room.
template <typename Render>
void CheckTwoPass(Render render) {
  const int32_t room = render(nullptr, 0);
  if (room < 1) std::abort();
  std::string buffer(static_cast<size_t>(room), '#');
  if (render(buffer.data(), room) != room || buffer[static_cast<size_t>(room) - 1] != '\0') std::abort();
  if (std::strlen(buffer.c_str()) > static_cast<size_t>(room) - 1) std::abort();
}

// The saved form of text loaded the way a page is: no variables, its own
// line breaks kept.
std::string SavedFormOf(const char* text, int length, THTMLDocument& document) {
  document.BeginWrite();
  document.Write(text, length);
  document.EndWrite();
  document.SetFlags(THTMLDocument::kFlagOwnLineBreaks);
  return SavedForm(document);
}

std::string Records(const THTMLDocument& document) {
  const TPackedRecordList& list = document.Elements();
  return std::string(reinterpret_cast<const char*>(list.Block()), static_cast<size_t>(list.Used()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 32;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  FuzzResolver resolver;

  THTMLDocument whole;
  whole.set_resolver(&resolver);
  whole.BeginWrite();
  whole.Write(text, length);
  whole.EndWrite();

  THTMLDocument pieces;
  pieces.set_resolver(&resolver);
  pieces.BeginWrite();
  for (int at = 0; at < length; at += static_cast<int>(piece)) {
    pieces.Write(text + at, std::min(static_cast<int>(piece), length - at));
  }
  pieces.EndWrite();

  if (Records(whole) != Records(pieces)) std::abort();
  for (int32_t i = 0; i < whole.ElementCount(); ++i) {
    if (whole.Element(i).TextLength() > THTMLDocument::kTokenSize) std::abort();
  }
  CheckTwoPass([&](char* buffer, int32_t room) { return whole.GetText(-1, 0, 0, buffer, room); });
  CheckTwoPass([&](char* buffer, int32_t room) { return whole.GetPlainText(-1, 0, 0, buffer, room); });

  THTMLDocument loaded, reloaded;
  const std::string saved = SavedFormOf(text, length, loaded);
  const std::string saved_again = SavedFormOf(saved.data(), static_cast<int>(saved.size()), reloaded);
  if (reloaded.dropped_bytes() == 0 && saved_again != saved) std::abort();
  fuzzwalk::WalkAndRewriteAttributes(whole);
  return 0;
}
