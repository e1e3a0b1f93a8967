#include "engine/html/tags/object_tag.h"

#include "engine/html/html_document.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_value.h"

int TObjectTag::OpenObject(const char* identifier) const {
  TTagEngine& engine = TTagEngine::Instance();
  TObjectContext& objects = engine.objects();
  const char* folder = engine.DataFolder();
  const int32_t index = objects.Resolve(identifier, kind_, folder);
  // The open message belongs to the open object: it goes first.
  if (objects.open_object() && (objects.open_index() != index || objects.open_kind() != kind_)) {
    engine.messages().CloseMessage();
  }
  return objects.OpenAt(index, kind_, folder);
}

bool TObjectTag::ObjectIdentifier(const char* const* prefixes, int prefix_count, const char** identifier) {
  if (prefix_count > 1) {
    SetTagError("Invalid identifiers");
    return false;
  }
  *identifier = prefix_count == 1 ? prefixes[0] : "";
  return true;
}

int TObjectTag::Evaluate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
                         const char* const* arguments, int argument_count) {
  const char* identifier = "";
  int result = ObjectIdentifier(prefixes, prefix_count, &identifier) ? OpenObject(identifier) : 0;
  if (result == 1) {
    result = WriteValue(document, arguments, argument_count);
    TForum* object = TTagEngine::Instance().objects().open_object();
    if (result == 1 && object) document.UpdateNewestTime(object->Storage().ModificationTime());
    return result;
  }
  if (result == 0) SetTagError("Cannot open resource");
  return result;
}

std::string TObjectTag::NameWithArguments(const char* const* arguments, int argument_count) const {
  std::string text = name();
  if (argument_count == 0) return text;
  text += '(';
  for (int i = 0; i < argument_count; ++i) {
    if (i > 0) text += ',';
    text += arguments[i];
  }
  return text + ')';
}

int TObjectTag::AddRepetition(THTMLDocument& document, const std::string& text, bool over_messages,
                              int32_t count) {
  // A "$" that an entity or escape in the tag text gave would end the
  // marker's tag when the row is written again.
  const std::string marker = EscapeTagDollars(text);
  // The row is found by the marker with its "$" signs: a value that shows
  // the marker's text has its "$" escaped, so it cannot be taken for the
  // marker and have its row written again.
  const std::string found_by = "$" + marker + "$";
  TTagEngine& engine = TTagEngine::Instance();
  TRepeatCursor& cursor = over_messages ? engine.messages().cursor() : engine.objects().cursor();
  const int added = document.AddRepeatBlock(
      found_by.c_str(), [&cursor](int32_t* saved, int32_t rows) { return cursor.Begin(saved, rows); },
      [&cursor](int32_t rows_left) { return cursor.Next(rows_left); },
      [&cursor](int32_t saved) { cursor.End(saved); }, count);
  if (!added) return 0;
  document.Write(found_by.data(), static_cast<int>(found_by.size()));
  return 1;
}

int TObjectTag::Iterate(THTMLDocument& document, const char* const* prefixes, int prefix_count,
                        const char* const* arguments, int argument_count) {
  std::string marker;
  for (int i = 0; i < prefix_count; ++i) marker += std::string(prefixes[i]) + ".";
  if (prefix_count == 0) marker = "*.";
  marker += NameWithArguments(arguments, argument_count);
  TTagEngine& engine = TTagEngine::Instance();
  TObjectContext& objects = engine.objects();
  objects.EnsureList(kind_, engine.DataFolder());
  return AddRepetition(document, marker, false, static_cast<int32_t>(objects.names().size()));
}
