#include "engine/html/tags/string_tags.h"

#include <brontel/forum.h>
#include <brontel/mail.h>

#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_value.h"

int TObjectStringTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  WriteTagValue(document, TTagEngine::Instance().objects().open_object()->String(key_), url_flag_);
  return 1;
}

int TMessageStringTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  const char* value = TTagEngine::Instance().messages().open_message()->String(key_);
  WriteTagValue(document, check_ != nullptr ? check_(value) : std::string(value), url_flag_);
  return 1;
}

int TMessageOtherTag::WriteValue(THTMLDocument& document, const char* const* arguments, int argument_count) {
  if (argument_count == 0) return 1;
  WriteTagValue(document, TTagEngine::Instance().messages().open_message()->String(arguments[0]), true);
  return 1;
}

int TBackTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  if (back_page_ != nullptr) WriteTagValue(document, *back_page_, true);
  return 1;
}
