/*
 * Evaluates tags that need no content object: Evaluate passes over the prefixes, leaves the
 * writing to the derived class's WriteValue and then dates the page.
 */
#include "engine/html/tags/global_tag.h"

#include <brontel/setup.h>

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_engine.h"

int TGlobalTag::Evaluate(THTMLDocument& document, const char* const*, int, const char* const* arguments,
                         int argument_count) {
  const int result = WriteValue(document, arguments, argument_count);
  TSetup* settings = TTagEngine::Instance().settings();
  // A tag that failed does not touch the page's time, and without settings there is no time to
  // take.
  if (result == 1 && settings) document.UpdateNewestTime(settings->LastModifyTime());
  return result;
}

int TGlobalTag::Iterate(THTMLDocument&, const char* const*, int, const char* const*, int) { return 1; }
