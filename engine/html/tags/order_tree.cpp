/*
 * Keeps a sequence as a binary tree whose in-order walk is the sequence, with the numbers
 * themselves as node indices. Insertions hang a new leaf at the right place through Attach, which
 * then rotates it up while its priority is higher than its parent's. Each node's size counts its
 * whole subtree, and Rank relies on those sizes and on the parent links, so every change to the
 * tree must keep both right.
 */
#include "engine/html/tags/order_tree.h"

TOrderTree::TOrderTree(int n) : nodes_(static_cast<size_t>(n > 0 ? n : 0)) {
  // A fixed pseudo-random sequence (xorshift): the shape, and so the time,
  // does not depend on the order of insertions.
  uint32_t state = 2463534242u;
  for (Node& node : nodes_) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    node.priority = state;
  }
}

void TOrderTree::InsertFront(int x) {
  if (root_ < 0) {
    root_ = x;
    return;
  }
  int node = root_;
  while (At(node).left >= 0) node = At(node).left;
  Attach(x, node, true);
}

void TOrderTree::InsertBefore(int x, int before) {
  if (At(before).left < 0) {
    Attach(x, before, true);
    return;
  }
  // The rightmost node of the left subtree is the direct predecessor of `before`, so a right child
  // there falls exactly between the two.
  int node = At(before).left;
  while (At(node).right >= 0) node = At(node).right;
  Attach(x, node, false);
}

void TOrderTree::Attach(int x, int parent, bool left) {
  (left ? At(parent).left : At(parent).right) = x;
  At(x).parent = parent;
  // The sizes above are raised before any rotation, because RotateUp recomputes only the two nodes
  // it swaps and leaves the ancestors' counts as they are.
  for (int node = parent; node >= 0; node = At(node).parent) ++At(node).size;
  while (At(x).parent >= 0 && At(At(x).parent).priority < At(x).priority) RotateUp(x);
}

void TOrderTree::RotateUp(int x) {
  const int parent = At(x).parent;
  const int grand = At(parent).parent;
  if (At(parent).left == x) {
    At(parent).left = At(x).right;
    if (At(x).right >= 0) At(At(x).right).parent = parent;
    At(x).right = parent;
  } else {
    At(parent).right = At(x).left;
    if (At(x).left >= 0) At(At(x).left).parent = parent;
    At(x).left = parent;
  }
  At(parent).parent = x;
  At(x).parent = grand;
  if (grand < 0) {
    root_ = x;
  } else if (At(grand).left == parent) {
    At(grand).left = x;
  } else {
    At(grand).right = x;
  }
  // The parent is now below x, so its size has to be recomputed first for x to add it up
  // correctly.
  Resize(parent);
  Resize(x);
}

int TOrderTree::Rank(int x) const {
  int rank = SizeOf(At(x).left);
  for (int node = x; At(node).parent >= 0; node = At(node).parent) {
    const int parent = At(node).parent;
    // Climbing from a right child passes the parent and its left subtree, which all come earlier.
    // With root 1, right child 0 and 2 as left child of 0, the rank of 2 is 0 + 0 + 1 = 1.
    if (At(parent).right == node) rank += SizeOf(At(parent).left) + 1;
  }
  return rank;
}

std::vector<int> TOrderTree::InOrder() const {
  std::vector<int> order;
  order.reserve(nodes_.size());
  std::vector<int> stack;
  int node = root_;
  while (node >= 0 || !stack.empty()) {
    while (node >= 0) {
      stack.push_back(node);
      node = At(node).left;
    }
    node = stack.back();
    stack.pop_back();
    order.push_back(node);
    node = At(node).right;
  }
  return order;
}
