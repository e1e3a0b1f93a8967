/*
 * Writes links to neighbouring pages by stepping from the open message or object through the list
 * it belongs to. The tags read the engine's open items without checking them, so they depend on
 * the base class having opened these before WriteValue runs. A step past either end writes nothing
 * and still counts as success.
 */
#include "engine/html/tags/neighbour_tags.h"

#include <brontel/forum.h>
#include <brontel/setup.h>

#include <string>

#include "engine/html/tags/page_names.h"
#include "engine/html/tags/tag_engine.h"
#include "engine/html/tags/tag_value.h"
#include "platform/case_fallback.h"
#include "platform/file_status.h"

namespace {

// The page of the message list's entry `step` places from the open one.
void WriteMessageNeighbour(THTMLDocument& document, int32_t step) {
  TTagEngine& engine = TTagEngine::Instance();
  const TMessageList& entries = engine.messages().entries();
  // With entry 3 of 5 open, a step of 1 gives 4, the last entry; from entry 4 it gives 5, which
  // the range check drops.
  const int32_t index = engine.messages().open_index() + step;
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return;
  WriteTagValue(document, MessagePageName(*engine.objects().open_object(), entries[static_cast<size_t>(index)].number),
                true);
}

// The page of the object list's name `step` places from the open object.
void WriteObjectNeighbour(THTMLDocument& document, int32_t kind, int32_t step) {
  const TObjectContext& objects = TTagEngine::Instance().objects();
  const int32_t index = objects.open_index() + step;
  if (index < 0 || index >= static_cast<int32_t>(objects.names().size())) return;
  // A neighbour in range may still have no page name, and then nothing is written.
  if (const auto page = NeighbourPageName(objects.names()[static_cast<size_t>(index)].c_str(), kind))
    WriteTagValue(document, *page, true);
}

// A directory that bears the page's name does not count as the page.
bool IsFile(const std::string& path) {
  platform::FileStatus status;
  return platform::GetFileStatus(platform::ResolveExistingName(path).c_str(), &status) && !status.is_directory;
}

}  // namespace

int TMessagePrevTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  // The list starts from newer messages, so the previous message lies at a higher index. The
  // object tags below use the opposite signs.
  WriteMessageNeighbour(document, 1);
  return 1;
}

int TMessageNextTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  WriteMessageNeighbour(document, -1);
  return 1;
}

int TMessageOriginalTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  TTagEngine& engine = TTagEngine::Instance();
  const uint32_t original = engine.messages().open_entry()->link_id;
  // 0 marks a message that replies to none, which is a normal case and not a failure.
  if (original == 0) return 1;
  const std::string page = MessagePageName(*engine.objects().open_object(), original);
  const bool listed = FindMessageByNumber(engine.messages().entries(), original) >= 0;
  TSetup* settings = engine.settings();
  // Without a site folder there is no page to find (and no current folder
  // is looked in).
  const std::string site = settings != nullptr ? settings->String("Local directory") : "";
  // A listed message is linked without looking at the disk. The file check serves originals that
  // are no longer in the list, and it runs only when a site folder is set.
  if (listed || (!site.empty() && IsFile(site + page))) WriteTagValue(document, page, true);
  return 1;
}

int TObjectPrevTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  WriteObjectNeighbour(document, kind(), -1);
  return 1;
}

int TObjectNextTag::WriteValue(THTMLDocument& document, const char* const*, int) {
  WriteObjectNeighbour(document, kind(), 1);
  return 1;
}
