#include "engine/html/tags/message_tag.h"

#include <algorithm>
#include <string>

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_engine.h"

int TMessageTag::OpenMessage(const char* const* prefixes, int prefix_count) const {
  if (prefix_count > 2) {
    SetTagError("Invalid identifier");
    return 0;
  }
  const char* object = prefix_count == 2 ? prefixes[0] : "";
  const char* message = prefix_count == 0 ? "" : prefixes[prefix_count - 1];
  const int opened = OpenObject(object);
  if (opened != 1) return opened;
  TTagEngine& engine = TTagEngine::Instance();
  TMessageContext& messages = engine.messages();
  return messages.OpenAt(messages.Resolve(message, engine.objects()), engine.objects());
}

int TMessageTag::Evaluate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
                          const char* const* arguments, int argument_count) {
  int result = OpenMessage(prefixes, prefix_count);
  if (result != 1) return result;
  result = WriteValue(document, arguments, argument_count);
  TMail* message = TTagEngine::Instance().messages().open_message();
  // The item's storage time as read when it was opened, in full (a time
  // in whole seconds would pass over a change within the second a page was
  // written in).
  if (result == 1 && message) document.UpdateNewestTime(message->Storage().ModificationTime());
  return result;
}

int TMessageTag::Iterate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
                         const char* const* arguments, int argument_count) {
  TTagEngine& engine = TTagEngine::Instance();
  TForum* object = engine.objects().open_object();
  if (!object) return TObjectTag::Iterate(document, prefixes, prefix_count, arguments, argument_count);
  const std::string marker = std::string(object->String("Name")) + ".*." + NameWithArguments(arguments, argument_count);
  // The rows go no further than the list: a "Message Count" above it would
  // only give rows of error marks.
  const int32_t listed = static_cast<int32_t>(engine.messages().entries().size());
  const int32_t count = std::min(object->Number("Message Count"), listed);
  return AddRepetition(document, marker, true, count);
}
