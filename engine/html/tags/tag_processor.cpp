/*
 * Turns one tag text into output: SplitTagText cuts it up, the dictionary finds the tag by its
 * name, and the tag writes into the document while the literal flag is on. An unknown name returns
 * before the flag is touched.
 */
#include "engine/html/tags/tag_processor.h"

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_text.h"
#include "engine/html/tags/tag_value.h"

int TTagProcessor::Resolve(THTMLDocument& document, const char* text, int length) {
  return ProcessTag(*this, document, text, length);
}

int ProcessTag(const TTagDictionary& dictionary, THTMLDocument& document, const char* text, int length) {
  TTagGeneration generation;
  TTagText parts;
  SplitTagText(text, length, document.InTag(), parts);
  TTag* tag = dictionary.FindTag(parts.name, parts.name_length);
  if (!tag) return 0;

  TTagEngine& engine = TTagEngine::Instance();
  document.SetFlags(THTMLDocument::kFlagLiteral);
  const int result = tag->Evaluate(document, parts.prefixes, parts.prefix_count, parts.arguments, parts.argument_count);
  if (result == -1) {
    // The same parts can be passed again, as they still point into the buffer of parts, which
    // lives until the return.
    tag->Iterate(document, parts.prefixes, parts.prefix_count, parts.arguments, parts.argument_count);
  } else if (result != 1) {
    WriteTagErrorMark(document, engine.error());
    engine.ClearError();
  }
  document.ClearFlags(THTMLDocument::kFlagLiteral);
  return 1;
}
