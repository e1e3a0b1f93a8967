/*
 * Keeps the entries of a compound file's directory in one array, where the children of a storage
 * form a red-black tree ordered by name and linked by entry number. Load checks the links and
 * notes for each storage it reaches whether its tree is properly ordered. Lookups descend an
 * ordered tree and otherwise search a sorted list made on demand; the first insertion or removal
 * in a badly ordered tree rebuilds it. A new entry goes through Allocate, gets its name, then
 * Insert; one that goes away passes through Unlink before Release. Changes are noted through
 * MarkDirty.
 */
#include "platform/cfb/directory.h"

#include <algorithm>
#include <bit>

#include "platform/cfb/element_name.h"

namespace platform::cfb {

using format::kNoEntry;

// Walks from the root entry with two work lists: storages still to visit, and nodes of the current
// storage's tree. An entry reached twice, out of range or of another type makes the directory
// corrupt. A tree in the wrong order is accepted and only flagged.
Status Directory::Load(std::vector<DirEntry> entries, uint32_t entries_per_sector) {
  entries_ = std::move(entries);
  per_sector_ = entries_per_sector;
  dirty_.clear();
  sorted_children_.clear();
  // Entry 0 is the root, so the search for a free entry starts at 1.
  free_hint_ = 1;
  const uint32_t count = size();
  if (count == 0 || entries_[0].type != format::kEntryRoot) return Status::kCorrupt;
  std::vector<uint8_t> seen(count, 0);
  // With the root marked as seen, a link that leads back to it is rejected like any other repeat.
  seen[0] = 1;
  std::vector<uint32_t> storages{format::kRootEntryId};
  std::vector<uint32_t> nodes;
  while (!storages.empty()) {
    const uint32_t storage = storages.back();
    storages.pop_back();
    if (entries_[storage].child != kNoEntry) nodes.push_back(entries_[storage].child);
    while (!nodes.empty()) {
      const uint32_t id = nodes.back();
      nodes.pop_back();
      if (id >= count || seen[id]) return Status::kCorrupt;
      DirEntry& entry = entries_[id];
      if (entry.type != format::kEntryStorage && entry.type != format::kEntryStream) return Status::kCorrupt;
      seen[id] = 1;
      entry.parent = storage;
      if (entry.left != kNoEntry) nodes.push_back(entry.left);
      if (entry.right != kNoEntry) nodes.push_back(entry.right);
      if (entry.type == format::kEntryStorage) storages.push_back(id);
    }
    // This must follow the walk above: IsValidTree indexes entries by their links without a range
    // check.
    entries_[storage].tree_ordered = IsValidTree(storage);
  }
  return Status::kOk;
}

void Directory::InitEmpty(uint32_t entries_per_sector) {
  per_sector_ = entries_per_sector;
  entries_.assign(per_sector_, DirEntry{});
  entries_[0].type = format::kEntryRoot;
  entries_[0].name = u"Root Entry";
  entries_[0].color = format::kBlack;
  dirty_.clear();
  free_hint_ = 1;
  MarkDirty(0);
}

int Directory::Compare(uint32_t a, uint32_t b) const { return CompareNames(entries_[a].name, entries_[b].name); }

uint32_t Directory::Find(uint32_t storage, const std::u16string& name) const {
  // The descent is correct only when names are in strict order; in any other tree it could pass by
  // an entry that is there.
  if (entries_[storage].tree_ordered) {
    uint32_t id = entries_[storage].child;
    while (id != kNoEntry) {
      const int order = CompareNames(name, entries_[id].name);
      if (order == 0) return id;
      id = order < 0 ? entries_[id].left : entries_[id].right;
    }
    return kNoEntry;
  }
  const std::vector<uint32_t>& sorted = SortedChildren(storage);
  const auto at = std::lower_bound(sorted.begin(), sorted.end(), name, [this](uint32_t id, const std::u16string& n) {
    return CompareNames(entries_[id].name, n) < 0;
  });
  return at != sorted.end() && CompareNames(entries_[*at].name, name) == 0 ? *at : kNoEntry;
}

// Sorts a storage's children on the first request and keeps the list until Rebuild or Release
// drops it. The stable sort leaves equal names in tree order, so Find returns the first of them.
// The reference is good only until the list is dropped.
const std::vector<uint32_t>& Directory::SortedChildren(uint32_t storage) const {
  auto [at, added] = sorted_children_.try_emplace(storage);
  if (added) {
    at->second = Children(storage);
    std::stable_sort(at->second.begin(), at->second.end(), [this](uint32_t a, uint32_t b) { return Compare(a, b) < 0; });
  }
  return at->second;
}

// A name without a question mark gets whatever Find gives, and a missing entry is then kOk with
// kNoEntry in id. With one, a single matching child replaces that result, and two or more give no
// entry at all.
Status Directory::FindListed(uint32_t storage, const std::u16string& wanted, uint32_t* id) const {
  *id = Find(storage, wanted);
  if (wanted.find(u'?') == std::u16string::npos) return Status::kOk;
  // Every child whose name reads as wanted counts.
  uint32_t matches = 0;
  for (const uint32_t child : Children(storage)) {
    if (!ListedNameMatches(entries_[child].name, wanted)) continue;
    *id = child;
    ++matches;
  }
  if (matches <= 1) return Status::kOk;
  *id = kNoEntry;
  return Status::kAmbiguousName;
}

// Lists a tree from left to right using links alone, so it also serves trees whose names are out
// of order. The explicit stack matters because a badly formed tree may be as deep as it has
// entries.
std::vector<uint32_t> Directory::Children(uint32_t storage) const {
  std::vector<uint32_t> ordered;
  std::vector<uint32_t> pending;
  uint32_t id = entries_[storage].child;
  while (id != kNoEntry || !pending.empty()) {
    while (id != kNoEntry) {
      pending.push_back(id);
      id = entries_[id].left;
    }
    id = pending.back();
    pending.pop_back();
    ordered.push_back(id);
    id = entries_[id].right;
  }
  return ordered;
}

// Climbs the parent fields, which Load and Insert set. An entry counts as within itself, and an
// unlinked one is within nothing else.
bool Directory::IsWithin(uint32_t id, uint32_t storage) const {
  for (; id != kNoEntry; id = entries_[id].parent) {
    if (id == storage) return true;
  }
  return false;
}

// No unused entry lies below free_hint_, so the scan can start there. When none is found, the
// array grows by one sector's worth of entries, which may move it: references to entries do not
// survive this call.
uint32_t Directory::Allocate(uint8_t type) {
  uint32_t id = free_hint_;
  while (id < size() && entries_[id].type != format::kEntryUnused) ++id;
  if (id == size()) entries_.resize(entries_.size() + per_sector_);
  entries_[id] = DirEntry{};
  entries_[id].type = type;
  // A storage has no sectors of its own: its start field is 0.
  if (type == format::kEntryStorage) entries_[id].start = 0;
  free_hint_ = id + 1;
  MarkDirty(id);
  return id;
}

// The name must be set before the call, since it decides the position. The new node is red, which
// leaves the number of black nodes on every path unchanged; the only rule it can break is that a
// red node has no red child.
void Directory::Insert(uint32_t storage, uint32_t id) {
  DirEntry& entry = entries_[id];
  entry.left = entry.right = kNoEntry;
  entry.parent = storage;
  entry.color = format::kRed;
  MarkDirty(id);
  if (!entries_[storage].tree_ordered) {
    std::vector<uint32_t> ordered = Children(storage);
    ordered.push_back(id);
    Rebuild(storage, ordered);
    return;
  }
  // Walk down to the leaf position, remembering the path from the root.
  std::vector<uint32_t> path;
  for (uint32_t node = entries_[storage].child; node != kNoEntry;) {
    path.push_back(node);
    node = Compare(id, node) < 0 ? entries_[node].left : entries_[node].right;
  }
  if (path.empty()) {
    entries_[storage].child = id;
    MarkDirty(storage);
  } else {
    DirEntry& leaf = entries_[path.back()];
    (Compare(id, path.back()) < 0 ? leaf.left : leaf.right) = id;
    MarkDirty(path.back());
  }
  path.push_back(id);

  std::size_t i = path.size() - 1;
  // The root is black, so a red parent always has a grandparent (i >= 2).
  while (i >= 2 && IsRed(path[i - 1])) {
    uint32_t parent = path[i - 1];
    const uint32_t grand = path[i - 2];
    const bool parent_is_left = entries_[grand].left == parent;
    const uint32_t uncle = parent_is_left ? entries_[grand].right : entries_[grand].left;
    // With a red uncle, recolouring is enough here, but the grandparent is now red and may clash
    // with its own parent, so the check moves up two levels. From i = 3 it goes to 1 and the loop
    // ends.
    if (IsRed(uncle)) {
      entries_[parent].color = format::kBlack;
      entries_[uncle].color = format::kBlack;
      entries_[grand].color = format::kRed;
      MarkDirty(parent);
      MarkDirty(uncle);
      MarkDirty(grand);
      i -= 2;
      continue;
    }
    const uint32_t node = path[i];
    // Taken before any rotation, because Slot finds the link by comparing it with the path, which
    // must still match the tree.
    uint32_t& grand_link = Slot(storage, path, i - 2);
    if (parent_is_left) {
      // A node on the inner side is first rotated to the outer side, since rotating the
      // grandparent alone would just move the red pair across. Node and parent thereby swap roles.
      if (entries_[parent].right == node) {
        RotateLeft(parent, entries_[grand].left);
        parent = node;
      }
      RotateRight(grand, grand_link);
    } else {
      if (entries_[parent].left == node) {
        RotateRight(parent, entries_[grand].right);
        parent = node;
      }
      RotateLeft(grand, grand_link);
    }
    entries_[parent].color = format::kBlack;
    entries_[grand].color = format::kRed;
    MarkDirty(parent);
    MarkDirty(grand);
    break;
  }
  // Recolouring may have reached the root. Making it black adds one to every path alike, so the
  // balance holds.
  const uint32_t root = entries_[storage].child;
  if (entries_[root].color != format::kBlack) {
    entries_[root].color = format::kBlack;
    MarkDirty(root);
  }
}

// Returns the link that points to path[i]: the storage's child field for the tree's root,
// otherwise a side of the node above. The owner is marked dirty here because callers write through
// the reference.
uint32_t& Directory::Slot(uint32_t storage, const std::vector<uint32_t>& path, std::size_t i) {
  const uint32_t owner = i == 0 ? storage : path[i - 1];
  MarkDirty(owner);
  if (i == 0) return entries_[storage].child;
  DirEntry& up = entries_[owner];
  return up.left == path[i] ? up.left : up.right;
}

// Lifts the right child, which must exist, into node's place without changing the order of names.
// The entry that holds link is not marked here; that is up to the caller.
void Directory::RotateLeft(uint32_t node, uint32_t& link) {
  const uint32_t pivot = entries_[node].right;
  entries_[node].right = entries_[pivot].left;
  entries_[pivot].left = node;
  link = pivot;
  MarkDirty(node);
  MarkDirty(pivot);
}

void Directory::RotateRight(uint32_t node, uint32_t& link) {
  const uint32_t pivot = entries_[node].left;
  entries_[node].left = entries_[pivot].right;
  entries_[pivot].right = node;
  link = pivot;
  MarkDirty(node);
  MarkDirty(pivot);
}

// Takes the entry out of its storage's tree but leaves its type, name and own children alone. An
// entry with no parent is left as it is.
void Directory::Unlink(uint32_t id) {
  const uint32_t storage = entries_[id].parent;
  if (storage == kNoEntry) return;
  if (entries_[storage].tree_ordered) {
    Erase(storage, id);
  } else {
    std::vector<uint32_t> ordered = Children(storage);
    ordered.erase(std::remove(ordered.begin(), ordered.end(), id), ordered.end());
    Rebuild(storage, ordered);
  }
  DirEntry& entry = entries_[id];
  entry.parent = kNoEntry;
  entry.left = entry.right = kNoEntry;
  MarkDirty(id);
}

// Finds id by name, and the loop has no other end, so a linked entry's name must not change before
// it is unlinked.
void Directory::Erase(uint32_t storage, uint32_t id) {
  std::vector<uint32_t> path;
  for (uint32_t node = entries_[storage].child; node != id;) {
    path.push_back(node);
    node = Compare(id, node) < 0 ? entries_[node].left : entries_[node].right;
  }
  path.push_back(id);
  std::size_t at = path.size() - 1;
  if (entries_[id].left != kNoEntry && entries_[id].right != kNoEntry) {
    // Trade places (links and colour) with the next entry in order, the
    // leftmost of the right subtree, so that id has at most one child.
    for (uint32_t node = entries_[id].right; node != kNoEntry; node = entries_[node].left) path.push_back(node);
    const std::size_t next_at = path.size() - 1;
    const uint32_t next = path[next_at];
    // Positions are traded instead of contents because an entry's number is its identity: the
    // parent fields of its children refer to it.
    uint32_t& link = Slot(storage, path, at);
    DirEntry& entry = entries_[id];
    DirEntry& successor = entries_[next];
    const uint32_t next_right = successor.right;
    successor.left = entry.left;
    // When the successor is id's own right child, copying entry.right would make it point to
    // itself.
    if (next_at == at + 1) {
      successor.right = id;
    } else {
      successor.right = entry.right;
      entries_[path[next_at - 1]].left = id;
      MarkDirty(path[next_at - 1]);
    }
    entry.left = kNoEntry;
    entry.right = next_right;
    std::swap(entry.color, successor.color);
    link = next;
    MarkDirty(id);
    MarkDirty(next);
    path[at] = next;
    path[next_at] = id;
    at = next_at;
  }
  const uint32_t child = entries_[id].left != kNoEntry ? entries_[id].left : entries_[id].right;
  const bool was_black = !IsRed(id);
  // Read before the link is overwritten: once a leaf is gone, both sides of the parent may be
  // empty and no longer tell which one was shortened.
  bool left_side = at > 0 && entries_[path[at - 1]].left == id;
  Slot(storage, path, at) = child;
  path.resize(at);
  // Removing a red node takes no black node from any path.
  if (!was_black) return;

  // The subtree at node, the left_side child of path.back(), is one black
  // entry short of its sibling's.
  auto toward = [&](uint32_t of, bool left) -> uint32_t& { return left ? entries_[of].left : entries_[of].right; };
  auto rotate_down = [&](uint32_t top, bool left, uint32_t& link) {  // top goes down on that side
    left ? RotateLeft(top, link) : RotateRight(top, link);
  };
  uint32_t node = child;
  while (!path.empty() && !IsRed(node)) {
    const uint32_t parent = path.back();
    // The sibling exists, because its side holds at least one more black node than the short side.
    uint32_t sibling = toward(parent, !left_side);
    // Rotating a red sibling up gives node a black sibling. The old sibling now sits above parent,
    // so the path gains a level.
    if (IsRed(sibling)) {
      entries_[sibling].color = format::kBlack;
      entries_[parent].color = format::kRed;
      rotate_down(parent, left_side, Slot(storage, path, path.size() - 1));
      path.back() = sibling;
      path.push_back(parent);
      sibling = toward(parent, !left_side);
    }
    uint32_t near = toward(sibling, left_side);
    uint32_t far = toward(sibling, !left_side);
    // Turning the sibling red makes both sides equally short, so the shortage passes to the
    // parent.
    if (!IsRed(near) && !IsRed(far)) {
      entries_[sibling].color = format::kRed;
      MarkDirty(sibling);
      node = parent;
      path.pop_back();
      left_side = !path.empty() && entries_[path.back()].left == node;
      continue;
    }
    // Only the near child is red, so it is rotated into the sibling's place to put a red node on
    // the far side.
    if (!IsRed(far)) {
      entries_[near].color = format::kBlack;
      entries_[sibling].color = format::kRed;
      rotate_down(sibling, !left_side, toward(parent, !left_side));
      MarkDirty(parent);
      far = sibling;
      sibling = near;
    }
    // The last rotation adds a black node to the short side, while the far child turns black to
    // replace the one its side loses. The top keeps its former colour, so nothing above changes.
    entries_[sibling].color = entries_[parent].color;
    entries_[parent].color = format::kBlack;
    entries_[far].color = format::kBlack;
    MarkDirty(far);
    rotate_down(parent, left_side, Slot(storage, path, path.size() - 1));
    return;
  }
  // A red node makes up the shortage by turning black. At the root, every path is short by the
  // same one.
  if (node != kNoEntry) {
    entries_[node].color = format::kBlack;
    MarkDirty(node);
  }
}

// The entry must be unlinked first, or its tree would lead to a blank entry. Its sorted list goes
// too, since Allocate may give the number to a new storage.
void Directory::Release(uint32_t id) {
  entries_[id] = DirEntry{};
  sorted_children_.erase(id);
  free_hint_ = std::min(free_hint_, id);
  MarkDirty(id);
}

// Entries from count on must no longer be linked. The sector bound rounds up: with 4 entries per
// sector and count 5, sectors 0 and 1 stay.
void Directory::DropTail(uint32_t count) {
  if (count >= size()) return;
  entries_.resize(count);
  dirty_.erase(dirty_.lower_bound((count + per_sector_ - 1) / per_sector_), dirty_.end());
  free_hint_ = std::min(free_hint_, count);
}

void Directory::Rebuild(uint32_t storage, const std::vector<uint32_t>& ids) {
  std::vector<uint32_t> ordered = ids;
  std::stable_sort(ordered.begin(), ordered.end(), [this](uint32_t a, uint32_t b) { return Compare(a, b) < 0; });
  // Levels above red_depth are full; the nodes below them are red, so every
  // path from the root to a leaf passes the same number of black nodes.
  const int red_depth = std::bit_width(ordered.size() + 1) - 1;
  // For 4 entries, bit_width(5) - 1 gives red_depth 2: three black nodes fill levels 0 and 1, and
  // the fourth is red. For 3 entries it is also 2, and no node is red.
  entries_[storage].child = BuildBalanced(ordered, 0, ordered.size(), 0, red_depth);
  entries_[storage].tree_ordered = true;
  sorted_children_.erase(storage);
  MarkDirty(storage);
}

uint32_t Directory::BuildBalanced(const std::vector<uint32_t>& ordered, std::size_t lo, std::size_t hi, int depth,
                                  int red_depth) {
  if (lo >= hi) return kNoEntry;
  // Halving keeps the two sides within one node of each other, which fills every level above the
  // last.
  const std::size_t mid = lo + (hi - lo) / 2;
  const uint32_t id = ordered[mid];
  entries_[id].left = BuildBalanced(ordered, lo, mid, depth + 1, red_depth);
  entries_[id].right = BuildBalanced(ordered, mid + 1, hi, depth + 1, red_depth);
  entries_[id].color = depth == red_depth ? format::kRed : format::kBlack;
  MarkDirty(id);
  return id;
}

bool Directory::IsValidTree(uint32_t storage) const {
  const uint32_t root = entries_[storage].child;
  if (root == kNoEntry) return true;
  if (IsRed(root)) return false;
  // A red-black tree of n nodes is at most 2 log2(n + 1) deep; anything deeper
  // is not one, and stopping there bounds the recursion.
  const int limit = 2 * std::bit_width(static_cast<std::size_t>(size()) + 1) + 2;
  struct Checker {
    const Directory& dir;
    int limit;
    // Returns the number of black nodes down to an empty link, itself counted as 1, or -1 on a
    // broken rule. The bounds low and high are strict, so two equal names also make the tree
    // invalid.
    int BlackHeight(uint32_t id, int depth, const std::u16string* low, const std::u16string* high) const {
      if (id == kNoEntry) return 1;
      if (depth > limit) return -1;
      const DirEntry& e = dir.entries_[id];
      if (low != nullptr && CompareNames(*low, e.name) >= 0) return -1;
      if (high != nullptr && CompareNames(e.name, *high) >= 0) return -1;
      if (dir.IsRed(id) && (dir.IsRed(e.left) || dir.IsRed(e.right))) return -1;
      const int left = BlackHeight(e.left, depth + 1, low, &e.name);
      if (left < 0) return -1;
      const int right = BlackHeight(e.right, depth + 1, &e.name, high);
      if (right != left) return -1;
      return left + (dir.IsRed(id) ? 0 : 1);
    }
  };
  return Checker{*this, limit}.BlackHeight(root, 0, nullptr, nullptr) > 0;
}

}  // namespace platform::cfb
