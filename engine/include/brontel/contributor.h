// The content files whose items are known by their subject: the contributor
// (articles), the resource list (links) and the survey question (answers).
//
// TContributor is a TForum whose insert replaces the item of the same
// subject (ignoring case) instead of adding a second one; TLinkList and
// TSurveyQuestion are contributors that differ only in their extension.
// None adds fields, and every slot but InsertMessage (9), the destructor
// slot Destroy (16) and Extension (21) is TForum's, so callers reach every
// kind through the one slot layout of <brontel/forum.h>. Each overrides
// Destroy so that an object is destroyed, and freed, as its own kind.
#pragma once

#include <brontel/export.h>
#include <brontel/forum.h>

#include <cstdint>

class BRONTEL_API TContributor : public TForum {
 public:
  TContributor() noexcept = default;

  // Slot 9: when an item carries source's "SUBJECT" (FindMessage), that item
  // is replaced at its index by a copy of source: the old item is kept until
  // the copy is complete and in its place, so a failed copy leaves it as it
  // was. The index record is written with source's "LINK ID" and subject
  // (overwritten in place when the link id is unchanged, else a second
  // record of the index is appended), and the neighbours in the index are
  // touched; the counters do not change. Otherwise the item is added as
  // TForum::InsertMessage adds one. Returns the item's index, 0 on failure.
  uint32_t InsertMessage(TMail& source) override;
  // Slot 16: as TForum::Destroy, for a contributor.
  void Destroy(int32_t flags) override;
  // Slot 21: ".zte".
  const char* Extension() override;

  // The index of the first item whose index record carries subject (equal
  // ignoring case), or -1. A record keeps a subject cut to its room (128
  // bytes less the key "index:link" and two zero bytes), so subject is
  // compared cut to that same room: a subject longer than the room finds
  // the item it was stored as. The object's memory index of the subjects
  // names the records to read, so a long index costs no scan per call once
  // the first call has built it. Moves the item index's position.
  int32_t FindMessage(const char* subject);

 private:
  // Puts a copy of source in place of item index; 1 on success, 0 with the
  // old item as it was.
  int32_t ReplaceMessage(uint32_t index, TMail& source);
};

// Items are links: "Subject", "Address", "Size".
class BRONTEL_API TLinkList final : public TContributor {
 public:
  TLinkList() noexcept = default;
  // Slot 16: as TForum::Destroy, for a resource list.
  void Destroy(int32_t flags) override;
  // Slot 21: ".ztf".
  const char* Extension() override;
};

// Items are answers: "Subject", "Vote Count", "Color"; the object keeps
// "Total Vote Count", "Next Hue" and the list "Voter E-mail".
class BRONTEL_API TSurveyQuestion final : public TContributor {
 public:
  TSurveyQuestion() noexcept = default;
  // Slot 16: as TForum::Destroy, for a survey question.
  void Destroy(int32_t flags) override;
  // Slot 21: ".ztg".
  const char* Extension() override;
};
