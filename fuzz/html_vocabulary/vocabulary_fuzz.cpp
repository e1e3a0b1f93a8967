// Writes random templates (cut to 4096 bytes) through a tag processor that
// holds the whole vocabulary, fragments included, against the tag tests'
// content, and expands whatever repetitions they asked for. The file-name
// tags' pages count as generated.
#include <brontel/setup.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_processor.h"
#include "engine/html/tags/tag_vocabulary.h"
#include "tests/tag_support/tag_content.h"

namespace {

int PageMade(void*, const char*, const char*) { return 1; }

struct Content {
  Content() {
    char folder_template[] = "/tmp/qv-vocabulary-fuzz-XXXXXX";
    const char* made = mkdtemp(folder_template);
    if (!made) std::abort();
    folder = made;
    if (!tagtest::MakeTagContent(folder + "/")) std::abort();
    settings = std::make_unique<TSetup>("vocabulary-fuzz.ini");
    settings->SetString("Data Directory", (folder + "/").c_str());
    settings->SetString("Local directory", (folder + "/").c_str());
    settings->SetString("Program directory", QV_FRAGMENT_DIR);
    RegisterTags(processor, *settings, {&PageMade, nullptr}, &back_page);
  }
  ~Content() {
    SetTagSettings(nullptr);
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  std::string back_page = "index.htm";
  std::unique_ptr<TSetup> settings;
  TTagProcessor processor;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Content content;
  THTMLDocument document;
  document.set_resolver(&content.processor);
  document.BeginWrite();
  document.Write(reinterpret_cast<const char*>(data), static_cast<int>(size > 4096 ? 4096 : size));
  document.EndWrite();
  document.ExpandRepeatBlocks();
  ResetMessageContext();
  ResetObjectContext();
  ResetTagEngine();
  return 0;
}
