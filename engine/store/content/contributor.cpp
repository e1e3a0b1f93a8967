#include <brontel/contributor.h>
#include <brontel/mail.h>

#include "engine/store/content/content_item_name.h"
#include "engine/store/content/content_object_destroy.h"
#include "engine/store/content/record_layout.h"
#include "engine/store/content/record_message_index.h"
#include "platform/text_case.h"

namespace layout = record_layout;

namespace {

// The two element names a replacement passes through. Neither is a decimal
// index, so neither is ever taken for an item.
constexpr char kReplacementName[] = "Replacement item";
constexpr char kReplacedName[] = "Replaced item";

}  // namespace

void TContributor::Destroy(int32_t flags) { DestroyContentObject(this, flags); }

const char* TContributor::Extension() { return layout::kContributorExtension; }

int32_t TContributor::FindMessage(const char* subject) {
  if (!StartMessageSearch()) return -1;
  return FindMessageInfoBySubject(MessageIndex(), subject, SubjectIndex());
}

uint32_t TContributor::InsertMessage(TMail& source) {
  const int32_t found = FindMessage(source.String(layout::kSubject));
  if (found <= 0) return AppendMessage(source, true);
  const uint32_t index = static_cast<uint32_t>(found);
  if (!ReplaceMessage(index, source)) return 0;
  WriteMessageInfo(index, static_cast<uint32_t>(source.Number(layout::kLinkId)), source.String(layout::kSubject));
  const int32_t previous = GetPrevMessageIndex(index);
  if (previous >= 0) TouchElement(static_cast<uint32_t>(previous));
  const int32_t next = GetNextMessageIndex(index);
  if (next >= 0) TouchElement(static_cast<uint32_t>(next));
  return index;
}

int32_t TContributor::ReplaceMessage(uint32_t index, TMail& source) {
  const ContentItemName name(index);
  TStorage& storage = Storage();
  storage.DeleteElement(kReplacedName);  // left by an earlier replacement that was cut short
  if (!CopyItemInto(kReplacementName, source)) return 0;
  // The old item steps aside only once the copy is complete, and comes back
  // when the copy cannot take its place.
  const bool old_moved = storage.RenameElement(name.c_str(), kReplacedName) != 0;
  if (!storage.RenameElement(kReplacementName, name.c_str())) {
    if (old_moved) storage.RenameElement(kReplacedName, name.c_str());
    storage.DeleteElement(kReplacementName);
    return 0;
  }
  if (old_moved) storage.DeleteElement(kReplacedName);
  return 1;
}
