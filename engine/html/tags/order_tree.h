// TOrderTree: a sequence of the numbers 0 to n - 1 that grows by inserting a
// number at the front or right before one already in it, and tells the
// position of any number in it, each in O(log n) expected time (a treap
// ordered by position, with parent links and subtree sizes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TOrderTree {
 public:
  // n numbers, none in the sequence yet.
  explicit TOrderTree(int n);

  // `x` is not in the sequence yet; `before` is.
  void InsertFront(int x);
  void InsertBefore(int x, int before);
  // The position of `x` (in the sequence) counted from 0.
  int Rank(int x) const;
  // The sequence from front to back.
  std::vector<int> InOrder() const;

 private:
  struct Node {
    int left = -1;
    int right = -1;
    int parent = -1;
    int size = 1;
    uint32_t priority = 0;
  };
  int SizeOf(int node) const { return node < 0 ? 0 : nodes_[static_cast<size_t>(node)].size; }
  Node& At(int node) { return nodes_[static_cast<size_t>(node)]; }
  const Node& At(int node) const { return nodes_[static_cast<size_t>(node)]; }
  // Hangs x under parent as its left or right child, counts it in the
  // sizes above and rotates it up to its place by priority.
  void Attach(int x, int parent, bool left);
  // Rotates x above its parent.
  void RotateUp(int x);
  void Resize(int node) { At(node).size = 1 + SizeOf(At(node).left) + SizeOf(At(node).right); }

  std::vector<Node> nodes_;
  int root_ = -1;
};
