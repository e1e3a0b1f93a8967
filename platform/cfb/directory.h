// The directory of a compound file in memory: its entries and, for every
// storage, the red-black tree of its children in the format's sibling order.
// The compound file loads it, marks what changed and writes it back; this
// class keeps the links consistent and knows nothing of sectors.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cfb/format.h"
#include "platform/cfb/types.h"

namespace platform::cfb {

struct DirEntry {
  // Stored fields.
  std::u16string name;
  uint8_t type = format::kEntryUnused;
  uint8_t color = format::kBlack;
  uint32_t left = format::kNoEntry;
  uint32_t right = format::kNoEntry;
  uint32_t child = format::kNoEntry;
  uint8_t class_id[16] = {};
  uint32_t state_bits = 0;
  FileTime created = 0;
  FileTime modified = 0;
  uint32_t start = format::kEndOfChain;
  uint64_t size = 0;

  // Kept in memory only.
  uint32_t parent = format::kNoEntry;  // the storage whose tree holds it
  bool open = false;                   // a Storage or Stream object has it
  bool tree_ordered = true;            // (storages) its child tree is a valid red-black tree
};

class Directory {
 public:
  // Takes the entries as read from the file and checks every tree reachable
  // from the root: links in range, entries used, none reached twice. Sets the
  // parents and notes trees that are not valid red-black trees in the
  // format's order (they are rebuilt at their first change). kCorrupt when
  // the tree cannot be walked safely.
  Status Load(std::vector<DirEntry> entries, uint32_t entries_per_sector);
  // A directory holding only an empty root entry.
  void InitEmpty(uint32_t entries_per_sector);

  DirEntry& operator[](uint32_t id) { return entries_[id]; }
  const DirEntry& operator[](uint32_t id) const { return entries_[id]; }
  uint32_t size() const { return static_cast<uint32_t>(entries_.size()); }

  // The child of storage with this name (ignoring case the format's way), or
  // kNoEntry; the first in sibling order when a damaged file has several.
  // A storage whose tree is not a valid red-black tree (as other writers
  // leave them) is searched through a sorted list of its children, made at
  // its first search and kept until its tree is rebuilt.
  uint32_t Find(uint32_t storage, const std::u16string& name) const;
  // The child of storage that a caller's name stands for (ListedNameMatches
  // in element_name.h) in *id, or kNoEntry; kAmbiguousName when it stands
  // for more than one.
  Status FindListed(uint32_t storage, const std::u16string& wanted, uint32_t* id) const;
  // The children of storage in sibling order.
  std::vector<uint32_t> Children(uint32_t storage) const;
  // True when id is storage or lies inside it.
  bool IsWithin(uint32_t id, uint32_t storage) const;

  // A free entry (reused when there is one, else a new one at the end), reset
  // to an empty entry of the given type. Entries added at the end come in
  // groups of entries_per_sector; the caller gives them a sector.
  uint32_t Allocate(uint8_t type);
  // Adds entry id to storage's tree; the entry's name must be new there.
  void Insert(uint32_t storage, uint32_t id);
  // Takes entry id out of its parent's tree (the entry keeps its fields).
  void Unlink(uint32_t id);
  // Returns an unlinked entry to the free ones.
  void Release(uint32_t id);
  // Drops the entries from count on, which must all be unused: entries that
  // Allocate added but that got no sector.
  void DropTail(uint32_t count);

  // Ids of the directory sectors whose entries changed since the last call
  // to ClearDirty; the sector is id / entries_per_sector.
  const std::set<uint32_t>& dirty_sectors() const { return dirty_; }
  void ClearDirty() { dirty_.clear(); }
  void MarkDirty(uint32_t id) { dirty_.insert(id / per_sector_); }

 private:
  // Takes id out of the valid red-black tree of storage, rebalancing it
  // along the path to id.
  void Erase(uint32_t storage, uint32_t id);
  // The link that holds path[i] (its parent's left or right, or for i = 0 the
  // storage's child), where path runs down from the tree's root; its owner
  // is marked changed, as the caller is about to set the link.
  uint32_t& Slot(uint32_t storage, const std::vector<uint32_t>& path, std::size_t i);
  // Rotations at node, held by link, which is set to the node that takes its place.
  void RotateLeft(uint32_t node, uint32_t& link);
  void RotateRight(uint32_t node, uint32_t& link);
  void Rebuild(uint32_t storage, const std::vector<uint32_t>& ordered);
  uint32_t BuildBalanced(const std::vector<uint32_t>& ordered, std::size_t lo, std::size_t hi, int depth,
                         int red_depth);
  bool IsValidTree(uint32_t storage) const;
  // The children of an unordered storage sorted by name (stable, so equal
  // names keep their sibling order).
  const std::vector<uint32_t>& SortedChildren(uint32_t storage) const;
  int Compare(uint32_t a, uint32_t b) const;
  bool IsRed(uint32_t id) const { return id != format::kNoEntry && entries_[id].color == format::kRed; }

  std::vector<DirEntry> entries_;
  uint32_t per_sector_ = 4;
  uint32_t free_hint_ = 1;  // no unused entry below this
  std::set<uint32_t> dirty_;
  mutable std::unordered_map<uint32_t, std::vector<uint32_t>> sorted_children_;  // by storage
};

}  // namespace platform::cfb
