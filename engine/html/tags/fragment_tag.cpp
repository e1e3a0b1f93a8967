#include "engine/html/tags/fragment_tag.h"

#include <string>

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_engine.h"

int TFragmentTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  TTagEngine& engine = TTagEngine::Instance();
  if (engine.expanding_fragment()) return 0;
  THTMLDocument& scratch = engine.scratch();
  scratch.Clear();
  // The rows of an earlier fragment are gone: so are their repetitions.
  scratch.ClearRepeatBlocks();
  scratch.set_resolver(document.resolver());
  engine.set_expanding_fragment(true);
  scratch.BeginWrite();
  if (fragment_.View()) scratch.Write(reinterpret_cast<const char*>(fragment_.View()), static_cast<int>(fragment_.Size()));
  scratch.EndWrite();
  // A fragment that repeats its own row (a table row, list item, paragraph
  // or the part between fragment comments) shows every item; a repetition
  // asked for outside such a row stays a tag, for the page's row around
  // the fragment to resolve.
  scratch.ExpandRepeatBlocks();
  engine.set_expanding_fragment(false);

  std::string html(static_cast<size_t>(scratch.GetText(-1, 0, 0, nullptr, 0)), '\0');
  scratch.GetText(-1, 0, 0, html.data(), static_cast<int32_t>(html.size()));
  html.pop_back();
  scratch.Clear();
  scratch.set_resolver(nullptr);
  document.Write(html.data(), static_cast<int>(html.size()));
  return 1;
}
