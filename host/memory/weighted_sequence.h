// A sequence of items, each with a weight of its own (0 or more), kept in a balanced tree (a
// treap with links to parents), so that inserting, erasing and reweighing an item, finding
// the item at an offset in the weights and the offset of an item cost O(log n) expected, and
// stepping to the next or the previous item O(1) amortised. Items are addressed by handles that
// hold until the item is erased; erasing allocates nothing and cannot fail. The in-memory document
// keeps in it its text chunks (weighing their length, so that an offset is a position in the text),
// its bookmarks and variables (weighing 1, so that an offset is an index) and the ends of its
// stretches (each weighing its distance from the end before it, so that an offset is again a
// position and moving every end behind an edit is one reweighing); the .docx host its pieces
// of text and its bookmark markers alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace host::memory {

template <class Item>
class WeightedSequence {
  static_assert(std::is_nothrow_default_constructible_v<Item> &&
                std::is_nothrow_move_assignable_v<Item>);

 public:
  using Handle = std::uint32_t;
  static constexpr Handle kEnd = std::numeric_limits<Handle>::max();  // no item

  std::size_t size() const { return size_; }
  // The sum of all weights.
  std::int64_t Total() const { return sum(root_); }

  Item& operator[](Handle item) { return nodes_[item].item; }
  const Item& operator[](Handle item) const { return nodes_[item].item; }
  std::int64_t Weight(Handle item) const { return nodes_[item].weight; }
  // The sum of the weights of the items before `item`.
  std::int64_t Offset(Handle item) const {
    std::int64_t offset = sum(nodes_[item].left);
    for (Handle child = item, parent = nodes_[item].parent; parent != kEnd;
         child = parent, parent = nodes_[parent].parent) {
      if (nodes_[parent].right == child) offset += nodes_[parent].weight + sum(nodes_[parent].left);
    }
    return offset;
  }

  // The first and the last item, the item after `item`; kEnd where there is none.
  Handle First() const { return root_ == kEnd ? kEnd : leftmost(root_); }
  Handle Last() const {
    Handle item = root_;
    while (item != kEnd && nodes_[item].right != kEnd) item = nodes_[item].right;
    return item;
  }
  // The item before `item`, the last one for kEnd; kEnd before the first.
  Handle Previous(Handle item) const noexcept {
    if (item == kEnd) return Last();
    if (nodes_[item].left != kEnd) {
      Handle child = nodes_[item].left;
      while (nodes_[child].right != kEnd) child = nodes_[child].right;
      return child;
    }
    Handle parent = nodes_[item].parent;
    while (parent != kEnd && nodes_[parent].left == item) {
      item = parent;
      parent = nodes_[item].parent;
    }
    return parent;
  }
  Handle Next(Handle item) const noexcept {
    if (nodes_[item].right != kEnd) return leftmost(nodes_[item].right);
    Handle parent = nodes_[item].parent;
    while (parent != kEnd && nodes_[parent].right == item) {
      item = parent;
      parent = nodes_[item].parent;
    }
    return parent;
  }

  // The first item whose weight, added to the weights before it, exceeds `offset`, and how
  // far the offset lies into that item's weight (the offset less the item's own); kEnd when
  // the total does not exceed it. An offset below 0 finds the first item of all, so far in as
  // the offset (below 0). With weights of 1 the item is the one at index `offset` from 0.
  struct Place {
    Handle item;
    std::int64_t into;
  };
  Place Locate(std::int64_t offset) const {
    if (offset < 0) return Place{First(), offset};
    Handle item = root_;
    while (item != kEnd) {
      const std::int64_t before = sum(nodes_[item].left);
      if (offset < before) {
        item = nodes_[item].left;
      } else if (offset < before + nodes_[item].weight) {
        return Place{item, offset - before};
      } else {
        offset -= before + nodes_[item].weight;
        item = nodes_[item].right;
      }
    }
    return Place{kEnd, offset};
  }
  Handle Find(std::int64_t offset) const { return Locate(offset).item; }

  // The first item for which `before(item)` is false, or kEnd; `before` must hold for a
  // leading run of the items and for none behind it.
  template <class Before>
  Handle PartitionPoint(Before before) const {
    Handle found = kEnd;
    for (Handle item = root_; item != kEnd;) {
      if (before(nodes_[item].item)) {
        item = nodes_[item].right;
      } else {
        found = item;
        item = nodes_[item].left;
      }
    }
    return found;
  }

  // The next `count` insertions allocate nothing. Room grows by doubling, as the nodes' own
  // does.
  void Reserve(std::size_t count) {
    if (size_ + count > nodes_.capacity()) {
      nodes_.reserve(std::max(size_ + count, 2 * nodes_.capacity()));
    }
  }

  // Inserts `item` before `at` (at the end for kEnd) and answers its handle.
  Handle Insert(Handle at, Item item, std::int64_t weight) {
    const Handle added = new_node(std::move(item), weight);
    if (root_ == kEnd) {
      root_ = added;
    } else if (at == kEnd) {
      link(Last(), added, false);
    } else if (nodes_[at].left == kEnd) {
      link(at, added, true);
    } else {
      Handle parent = nodes_[at].left;
      while (nodes_[parent].right != kEnd) parent = nodes_[parent].right;
      link(parent, added, false);
    }
    pull_up(nodes_[added].parent);
    while (nodes_[added].parent != kEnd &&
           nodes_[added].priority > nodes_[nodes_[added].parent].priority) {
      rotate_up(added);
    }
    ++size_;
    return added;
  }

  void SetWeight(Handle item, std::int64_t weight) noexcept {
    nodes_[item].weight = weight;
    pull_up(item);
  }

  void Erase(Handle item) noexcept {
    // Turned down to a leaf, then cut off.
    for (;;) {
      const Handle left = nodes_[item].left;
      const Handle right = nodes_[item].right;
      if (left == kEnd && right == kEnd) break;
      const bool left_up =
          right == kEnd || (left != kEnd && nodes_[left].priority > nodes_[right].priority);
      rotate_up(left_up ? left : right);
    }
    const Handle parent = nodes_[item].parent;
    if (parent == kEnd) {
      root_ = kEnd;
    } else {
      (nodes_[parent].left == item ? nodes_[parent].left : nodes_[parent].right) = kEnd;
      pull_up(parent);
    }
    nodes_[item].item = Item{};
    nodes_[item].parent = first_free_;
    first_free_ = item;
    --size_;
  }

 private:
  struct Node {
    Item item;
    std::int64_t weight = 0;
    std::int64_t sum = 0;  // of the weights of this item and every item below it
    Handle left = kEnd;
    Handle right = kEnd;
    Handle parent = kEnd;  // the next free node while the node is free
    std::uint32_t priority = 0;
  };

  std::int64_t sum(Handle item) const noexcept { return item == kEnd ? 0 : nodes_[item].sum; }
  Handle leftmost(Handle item) const noexcept {
    while (nodes_[item].left != kEnd) item = nodes_[item].left;
    return item;
  }
  void pull(Handle item) noexcept {
    Node& node = nodes_[item];
    node.sum = node.weight + sum(node.left) + sum(node.right);
  }
  void pull_up(Handle item) noexcept {
    for (; item != kEnd; item = nodes_[item].parent) pull(item);
  }

  Handle new_node(Item item, std::int64_t weight) {
    // A fixed sequence of priorities (xorshift), so that a document is the same every run.
    priority_state_ ^= priority_state_ << 13;
    priority_state_ ^= priority_state_ >> 17;
    priority_state_ ^= priority_state_ << 5;
    Handle added = first_free_;
    if (added == kEnd) {
      nodes_.emplace_back();
      added = static_cast<Handle>(nodes_.size() - 1);
    } else {
      first_free_ = nodes_[added].parent;
    }
    nodes_[added] = Node{std::move(item), weight, weight, kEnd, kEnd, kEnd, priority_state_};
    return added;
  }

  void link(Handle parent, Handle child, bool as_left) noexcept {
    (as_left ? nodes_[parent].left : nodes_[parent].right) = child;
    nodes_[child].parent = parent;
  }

  // `item` takes its parent's place; the order of the items is kept.
  void rotate_up(Handle item) noexcept {
    const Handle parent = nodes_[item].parent;
    const Handle grandparent = nodes_[parent].parent;
    if (nodes_[parent].left == item) {
      nodes_[parent].left = nodes_[item].right;
      if (nodes_[item].right != kEnd) nodes_[nodes_[item].right].parent = parent;
      nodes_[item].right = parent;
    } else {
      nodes_[parent].right = nodes_[item].left;
      if (nodes_[item].left != kEnd) nodes_[nodes_[item].left].parent = parent;
      nodes_[item].left = parent;
    }
    nodes_[parent].parent = item;
    nodes_[item].parent = grandparent;
    if (grandparent == kEnd) {
      root_ = item;
    } else {
      (nodes_[grandparent].left == parent ? nodes_[grandparent].left : nodes_[grandparent].right) =
          item;
    }
    pull(parent);
    pull(item);
  }

  std::vector<Node> nodes_;
  Handle root_ = kEnd;
  Handle first_free_ = kEnd;
  std::size_t size_ = 0;
  std::uint32_t priority_state_ = 2463534242u;
};

}  // namespace host::memory
