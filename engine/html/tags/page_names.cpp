/*
 * Builds page file names from a prefix stored in the object, so an object's page and its messages'
 * pages differ only by the message number. NeighbourPageName opens an object of its own to read
 * that prefix and leaves the engine's open object as it is.
 */
#include "engine/html/tags/page_names.h"

#include <brontel/forum.h>

#include "engine/html/tags/content_kind.h"
#include "engine/html/tags/tag_engine.h"

std::string ObjectPageName(TForum& object) { return std::string(object.String("HTML filename prefix")) + ".htm"; }

std::string MessagePageName(TForum& object, uint32_t number) {
  return std::string(object.String("HTML filename prefix")) + std::to_string(number) + ".htm";
}

std::optional<std::string> NeighbourPageName(const char* name, int32_t kind) {
  const char* folder = TTagEngine::Instance().DataFolder();
  TContentObjectPtr object = NewContentObject(kind);
  if (folder == nullptr || !object || !object->Open(name, folder, TForum::kReadWrite, 0, TForum::kShareExclusive))
    return std::nullopt;
  return ObjectPageName(*object);
}
