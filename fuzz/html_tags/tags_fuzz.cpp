// Runs ProcessTag on random tag texts (cut to the 256 bytes the tokenizer
// hands on), in text and inside markup, against the tag tests' content, and
// expands whatever repetitions they asked for.
#include <brontel/setup.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_processor.h"
#include "tests/tag_support/probe_tags.h"
#include "tests/tag_support/tag_content.h"

namespace {

// The folder, settings and tag processor that the inputs share. Setup aborts on failure, since
// runs without the content would test little.
struct Content {
  Content() {
    // An array, not a pointer to a literal, because mkdtemp writes the final name into it.
    char folder_template[] = "/tmp/qv-tags-fuzz-XXXXXX";
    const char* made = mkdtemp(folder_template);
    if (!made) std::abort();
    folder = made;
    if (!tagtest::MakeTagContent(folder + "/")) std::abort();
    settings = std::make_unique<TSetup>("tags-fuzz.ini");
    settings->SetString("Data Directory", (folder + "/").c_str());
    SetTagSettings(settings.get());
    tagtest::AddProbeTags(processor);
  }
  ~Content() {
    // Withdraws the global pointer while settings still exists; the members are destroyed only
    // after this body.
    SetTagSettings(nullptr);
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  std::unique_ptr<TSetup> settings;
  TTagProcessor processor;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once, at the first input, because creating the content for each one would be slow.
  static Content content;
  const int length = static_cast<int>(size > 256 ? 256 : size);
  const char* text = reinterpret_cast<const char*>(data);
  for (bool in_markup : {false, true}) {
    THTMLDocument document;
    document.set_resolver(&content.processor);
    document.BeginWrite();
    // The lengths are those of the literals without the NUL: 9 and 3 here, 8 and 5 after the tag.
    document.Write(in_markup ? "<A HREF=\"" : "<P>", in_markup ? 9 : 3);
    ProcessTag(content.processor, document, text, length);
    document.Write(in_markup ? "\">x</A>\n" : "</P>\n", in_markup ? 8 : 5);
    document.EndWrite();
    document.ExpandRepeatBlocks();
  }
  // These contexts outlive the document, so they are reset to keep one input from affecting the
  // next.
  ResetMessageContext();
  ResetObjectContext();
  ResetTagEngine();
  return 0;
}
