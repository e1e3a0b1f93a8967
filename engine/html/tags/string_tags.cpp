/*
 * Fetches a stored text from the open object or message, or the back page name, and passes it to
 * WriteTagValue. The object or message must already be open when WriteValue runs, since none of
 * these methods tests for null.
 */
#include "engine/html/tags/string_tags.h"

#include <brontel/forum.h>
#include <brontel/mail.h>

#include "engine/html/tags/tag_engine.h"
#include "engine/html/html_document.h"
#include "engine/html/tags/tag_value.h"
#include "engine/html/tags/value_checks.h"

int TObjectStringTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  // TObjectTag::Evaluate calls this only after OpenObject gave 1, which ensures an open object.
  WriteTagValue(document, TTagEngine::Instance().objects().open_object()->String(key_), url_flag_);
  return 1;
}

int TMessageStringTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  const char* value = TTagEngine::Instance().messages().open_message()->String(key_);
  WriteTagValue(document, check_ != nullptr ? check_(value) : std::string(value), url_flag_);
  return 1;
}

int TMessageOtherTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  // Without a key nothing is written, yet the tag counts as written rather than failed.
  if (argument_count == 0) return 1;
  const char* value = TTagEngine::Instance().messages().open_message()->String(arguments[0]);
  // Inside markup the value is written as a link: it may not be a script.
  WriteTagValue(document, document.InTag() ? SafeLinkAddress(value) : std::string(value), true);
  return 1;
}

int TBackTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  // Only a null pointer suppresses the output; the string is read at each call, so a later change
  // of the page name shows.
  if (back_page_ != nullptr) WriteTagValue(document, *back_page_, true);
  return 1;
}
