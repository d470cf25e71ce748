/*
 * Builds, walks and edits a tree in which a parent owns its children through unique_ptr and a
 * child points back through a plain parent pointer. The editing methods change both sides
 * together, since sibling lookup, detaching and serialising rely on them agreeing. A node does not
 * store its position: it is searched for in the parent's list when needed. The DomNode pointers
 * handed out own nothing; they stay good while a node moves within or between trees and end when
 * the node is destroyed.
 */
#include "platform/richtext/richtext_dom.h"

#include <algorithm>

namespace qv::richtext {

std::unique_ptr<DomNode> DomNode::element(std::string tag, DomAttributes attributes) {
  // The constructor is private, out of reach of std::make_unique, so the node is made with new and
  // owned at once.
  std::unique_ptr<DomNode> node(new DomNode(Kind::element, std::move(tag), {}));
  node->attributes_ = std::move(attributes);
  return node;
}

std::unique_ptr<DomNode> DomNode::text(std::string text) {
  return std::unique_ptr<DomNode>(new DomNode(Kind::text, {}, std::move(text)));
}

std::unique_ptr<DomNode> DomNode::comment(std::string text) {
  return std::unique_ptr<DomNode>(new DomNode(Kind::comment, {}, std::move(text)));
}

std::unique_ptr<DomNode> DomNode::fragment() { return std::unique_ptr<DomNode>(new DomNode(Kind::fragment, {}, {})); }

bool DomNode::hasAttribute(std::string_view name) const {
  return std::any_of(attributes_.begin(), attributes_.end(), [&](const auto& pair) { return pair.first == name; });
}

std::optional<std::string> DomNode::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes_) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// An absent attribute and one with an empty value look the same here; hasAttribute tells them
// apart.
std::string DomNode::attributeOr(std::string_view name) const { return attribute(name).value_or(std::string()); }

void DomNode::setAttribute(std::string_view name, std::string value) {
  for (auto& [key, current] : attributes_) {
    // Names are compared exactly, case included, and the first match ends the search, so the
    // attribute keeps its place in the order.
    if (key == name) {
      current = std::move(value);
      return;
    }
  }
  attributes_.emplace_back(std::string(name), std::move(value));
}

void DomNode::removeAttribute(std::string_view name) {
  attributes_.erase(std::remove_if(attributes_.begin(), attributes_.end(),
                                   [&](const auto& pair) { return pair.first == name; }),
                    attributes_.end());
}

std::vector<std::string> DomNode::classList() const {
  std::vector<std::string> classes;
  std::string current;
  for (char c : attributeOr("class")) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      if (!current.empty()) classes.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next name is
      // gathered. Runs of white space give no empty names, and a repeated class is kept twice.
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) classes.push_back(std::move(current));
  return classes;
}

std::size_t DomNode::indexInParent() const {
  // A node without a parent also answers 0, like a first child; callers for whom that matters test
  // parent_ first.
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

DomNode* DomNode::previousSibling() const {
  if (!parent_) return nullptr;
  const std::size_t index = indexInParent();
  return index == 0 ? nullptr : parent_->children_[index - 1].get();
}

DomNode* DomNode::nextSibling() const {
  if (!parent_) return nullptr;
  const std::size_t index = indexInParent() + 1;
  return index < parent_->children_.size() ? parent_->children_[index].get() : nullptr;
}

DomNode* DomNode::previousElementSibling() const {
  DomNode* at = previousSibling();
  while (at && !at->isElement()) at = at->previousSibling();
  return at;
}

DomNode* DomNode::nextElementSibling() const {
  DomNode* at = nextSibling();
  while (at && !at->isElement()) at = at->nextSibling();
  return at;
}

DomNode* DomNode::append(std::unique_ptr<DomNode> child) {
  // Set before the move, after which child is null. The pointer returned stays good when children_
  // grows, because the vector moves only the owning pointers and not the nodes.
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

DomNode* DomNode::insert(std::size_t index, std::unique_ptr<DomNode> child) {
  child->parent_ = this;
  // An index past the end means append: 9 in a list of 3 becomes 3.
  index = std::min(index, children_.size());
  return children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child))->get();
}

// A root gives null, as no parent holds an owner to hand over. Dropping the result destroys the
// node with its whole subtree.
std::unique_ptr<DomNode> DomNode::detach() {
  if (!parent_) return nullptr;
  auto& siblings = parent_->children_;
  // Found before the owner is moved out, since the search compares the pointers held in the list.
  const std::size_t index = indexInParent();
  std::unique_ptr<DomNode> self = std::move(siblings[index]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(index));
  parent_ = nullptr;
  return self;
}

// Needs a parent. The old node lives in self until the return, so the result is read through the
// local parent and not through a member.
DomNode* DomNode::replaceWith(std::unique_ptr<DomNode> replacement) {
  DomNode* parent = parent_;
  const std::size_t index = indexInParent();
  replacement->parent_ = parent;
  std::unique_ptr<DomNode> self = std::move(parent->children_[index]);
  parent->children_[index] = std::move(replacement);
  self->parent_ = nullptr;
  return parent->children_[index].get();
}

void DomNode::moveChildrenTo(DomNode& target) {
  for (auto& child : children_) {
    child->parent_ = &target;
    target.children_.push_back(std::move(child));
  }
  // The moves left null owners behind, which must go before anything walks this list.
  children_.clear();
}

// Needs a parent. A node at index 2 with children x and y leaves x at 2 and y at 3, and the
// siblings after it move along. Without children it simply disappears.
void DomNode::unwrap() {
  DomNode* parent = parent_;
  std::size_t index = indexInParent();
  std::vector<std::unique_ptr<DomNode>> moved = std::move(children_);
  children_.clear();
  // Frees the slot the first child takes, and keeps this node alive until the function ends.
  std::unique_ptr<DomNode> self = detach();
  for (auto& child : moved) parent->insert(index++, std::move(child));
}

std::vector<DomNode*> DomNode::childElements() const {
  std::vector<DomNode*> elements;
  for (const auto& child : children_) {
    if (child->isElement()) elements.push_back(child.get());
  }
  return elements;
}

namespace {
// A node is listed before its own children, which gives document order. The recursion goes as deep
// as the tree.
void collect(const DomNode& node, std::vector<DomNode*>& out) {
  for (const auto& child : node.children()) {
    out.push_back(child.get());
    collect(*child, out);
  }
}
}  // namespace

// The list is a snapshot, so a caller may move nodes while going through it, but pointers to nodes
// destroyed meanwhile dangle.
std::vector<DomNode*> DomNode::descendants() const {
  std::vector<DomNode*> out;
  collect(*this, out);
  return out;
}

std::vector<DomNode*> DomNode::descendantElements(std::string_view tag) const {
  std::vector<DomNode*> out;
  for (DomNode* node : descendants()) {
    if (node->isElement(tag)) out.push_back(node);
  }
  return out;
}

std::vector<DomNode*> DomNode::childSelector(std::string_view parentTag, std::string_view tag) const {
  std::vector<DomNode*> out;
  for (DomNode* node : descendantElements(tag)) {
    // The parent may be the node the search started from, although that node is not itself among
    // the descendants.
    if (node->parent_ && node->parent_->isElement(parentTag)) out.push_back(node);
  }
  return out;
}

// Comments add nothing, and a comment node itself gives an empty string; text inside script or
// style elements counts.
std::string DomNode::textContent() const {
  if (kind_ == Kind::text) return data_;
  std::string out;
  for (const DomNode* node : descendants()) {
    if (node->isText()) out += node->data_;
  }
  return out;
}

std::string DomNode::outerHtml() const {
  std::string out;
  serializeNode(*this, out);
  return out;
}

std::string DomNode::innerHtml() const {
  std::string out;
  for (const auto& child : children_) serializeNode(*child, out);
  return out;
}

}  // namespace qv::richtext
