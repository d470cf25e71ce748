// A mutable HTML tree read with gumbo that keeps every element and attribute in document order
// (unlike the sanitised tree views draw), for the converters between documents and HTML. One
// serialiser writes it back: attributes in order in double quotes, void elements without "/".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::richtext {

using DomAttributes = std::vector<std::pair<std::string, std::string>>;

class DomNode {
 public:
  enum class Kind { fragment, element, text, comment };

  static std::unique_ptr<DomNode> element(std::string tag, DomAttributes attributes = {});
  static std::unique_ptr<DomNode> text(std::string text);
  static std::unique_ptr<DomNode> comment(std::string text);
  static std::unique_ptr<DomNode> fragment();

  Kind kind() const { return kind_; }
  bool isElement() const { return kind_ == Kind::element; }
  bool isText() const { return kind_ == Kind::text; }
  bool isElement(std::string_view tag) const { return kind_ == Kind::element && tag_ == tag; }
  // Lower-case tag name of an element (SVG and MathML names keep their case).
  const std::string& tag() const { return tag_; }
  // A text node's text, or a comment's, entities decoded.
  const std::string& data() const { return data_; }
  void setData(std::string data) { data_ = std::move(data); }

  const DomAttributes& attributes() const { return attributes_; }
  bool hasAttribute(std::string_view name) const;
  // The value, or none when the element does not carry it.
  std::optional<std::string> attribute(std::string_view name) const;
  // "" when absent.
  std::string attributeOr(std::string_view name) const;
  // Replaces the value in place, or adds the attribute at the end.
  void setAttribute(std::string_view name, std::string value);
  void removeAttribute(std::string_view name);
  void clearAttributes() { attributes_.clear(); }
  // The class attribute split at white space.
  std::vector<std::string> classList() const;

  DomNode* parent() const { return parent_; }
  const std::vector<std::unique_ptr<DomNode>>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  DomNode* child(std::size_t index) const { return children_[index].get(); }
  std::size_t indexInParent() const;
  DomNode* previousSibling() const;
  DomNode* nextSibling() const;
  DomNode* previousElementSibling() const;
  DomNode* nextElementSibling() const;

  DomNode* append(std::unique_ptr<DomNode> child);
  DomNode* insert(std::size_t index, std::unique_ptr<DomNode> child);
  // Takes this node out of its parent and hands it over.
  std::unique_ptr<DomNode> detach();
  // Puts replacement in this node's place; this node is destroyed.
  DomNode* replaceWith(std::unique_ptr<DomNode> replacement);
  // Moves every child of this node, in order, to the end of target.
  void moveChildrenTo(DomNode& target);
  // Replaces this node by its children; this node is destroyed.
  void unwrap();
  void removeChildren() { children_.clear(); }

  std::vector<DomNode*> childElements() const;
  // Descendants in document order (this node left out).
  std::vector<DomNode*> descendants() const;
  std::vector<DomNode*> descendantElements(std::string_view tag) const;
  // Elements matching "parentTag > tag" among the descendants.
  std::vector<DomNode*> childSelector(std::string_view parentTag, std::string_view tag) const;
  std::string textContent() const;

  // The HTML of the node itself, and of its children only.
  std::string outerHtml() const;
  std::string innerHtml() const;

 private:
  DomNode(Kind kind, std::string tag, std::string data) : kind_(kind), tag_(std::move(tag)), data_(std::move(data)) {}
  Kind kind_;
  std::string tag_;
  std::string data_;
  DomAttributes attributes_;
  DomNode* parent_ = nullptr;
  std::vector<std::unique_ptr<DomNode>> children_;
};

// The nodes of html read as the content of a div, under a fragment node. Never fails: what is not
// HTML comes back as text. Content nested past the platform's depth limit comes back as text.
std::unique_ptr<DomNode> parseHtmlFragment(std::string_view html);

// The serialiser: text escaped as &amp; &lt; &gt; and &nbsp;, attribute values as &amp; &quot;
// and &nbsp;, script and style content as written, comments kept.
void serializeNode(const DomNode& node, std::string& out);
bool isVoidElement(std::string_view tag);

}  // namespace qv::richtext
