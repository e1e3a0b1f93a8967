/*
 * Has the page of the open object or message generated, then writes that page's name into the
 * document. Both tags work out the name, save the current positions, move them to the open entry,
 * call WriteGeneratedPage and put the positions back. The positions belong to the one shared
 * TTagEngine, so a repetition under way continues correctly only if they are restored after a
 * failure as well.
 */
#include "engine/html/tags/file_name_tags.h"

#include <brontel/forum.h>

#include <string>

#include "engine/html/tags/page_names.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_value.h"
#include "engine/store/files/reporting.h"

namespace {

// Generates the page and writes its name: 1, or 0 with the reason.
int WriteGeneratedPage(THTMLDocument& document, const TPageGenerator& generator, const std::string& page,
                       const char* page_type) {
  // Generation comes first, so that a failure leaves the document without the name of a page that
  // was not made.
  if (!generator.Generate(page.c_str(), page_type)) {
    SetTagError("Cannot open template %s", page_type);
    return 0;
  }
  WriteTagValue(document, page, true);
  return 1;
}

}  // namespace

int TObjectFileNameTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  TObjectContext& objects = TTagEngine::Instance().objects();
  const std::string page = ObjectPageName(*objects.open_object());
  const int32_t saved = objects.current();
  objects.cursor().set_current(objects.open_index());
  const int result = WriteGeneratedPage(document, generator_, page, page_type_);
  // The result is held in a variable rather than returned at once, so that this line runs whether
  // or not the page was generated.
  objects.cursor().set_current(saved);
  return result;
}

int TMessageFileNameTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  TTagEngine& engine = TTagEngine::Instance();
  TObjectContext& objects = engine.objects();
  TMessageContext& messages = engine.messages();
  TForum& object = *objects.open_object();
  if (messages.current() == 0) VisualStatus("Processing [%s]", object.String("Name"));
  const std::string page = MessagePageName(object, messages.open_entry()->number);
  const int32_t saved_object = objects.current();
  const int32_t saved_message = messages.current();
  // The linked page may build the list of another object.
  const auto listed = static_cast<int32_t>(messages.entries().size());
  objects.cursor().set_current(objects.open_index());
  messages.cursor().set_current(messages.open_index());
  const int result = WriteGeneratedPage(document, generator_, page, page_type_);
  objects.cursor().set_current(saved_object);
  messages.cursor().set_current(saved_message);
  // Positions count from 0, so position 2 in a list of 10 reports 3 of 10; a negative position
  // reports nothing.
  if (saved_message >= 0) VisualProgress(saved_message + 1, listed);
  return result;
}
