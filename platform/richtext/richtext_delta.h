// A rich-text document and its changes as one operation list: inserts of text or of an embed (a
// map of one embed type to its data text), each with an attribute map, and for changes retains and
// deletes. Lengths count Unicode characters; an embed counts one. Line formats (header, list...)
// sit on the "\n" that ends their line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv::richtext {

// Attribute values are JSON (true, a level, a colour text); null in a change removes the attribute.
using Attributes = std::map<std::string, nlohmann::json>;

struct Embed {
  std::string type;
  std::string data;
  bool operator==(const Embed&) const = default;
};

struct Op {
  enum class Kind { insert, retain, remove };

  static Op insertText(std::string text, Attributes attributes = {});
  static Op insertEmbed(Embed embed, Attributes attributes = {});
  static Op retain(std::size_t count, Attributes attributes = {});
  static Op remove(std::size_t count);

  Kind kind = Kind::insert;
  std::string text;
  std::optional<Embed> embed;
  Attributes attributes;

  std::size_t length() const { return length_; }
  bool isInsert() const { return kind == Kind::insert; }
  bool isTextInsert() const { return kind == Kind::insert && !embed; }
  bool isEmbedInsert() const { return kind == Kind::insert && embed.has_value(); }
  bool operator==(const Op& other) const {
    return kind == other.kind && text == other.text && embed == other.embed && attributes == other.attributes &&
           length_ == other.length_;
  }

 private:
  friend class Delta;
  std::size_t length_ = 0;
};

// Characters of a UTF-8 text.
std::size_t utf8Length(const std::string& text);
// The characters [start, start + count) of a UTF-8 text.
std::string utf8Slice(const std::string& text, std::size_t start, std::size_t count);

class Delta {
 public:
  Delta() = default;

  Delta& insert(std::string text, Attributes attributes = {});
  Delta& insert(Embed embed, Attributes attributes = {});
  Delta& retain(std::size_t count, Attributes attributes = {});
  Delta& remove(std::size_t count);
  // Appends an operation, merging it into the last one when they can be one.
  Delta& push(Op op);

  const std::vector<Op>& ops() const { return ops_; }
  bool empty() const { return ops_.empty(); }
  // The length of what the operations insert and retain.
  std::size_t length() const;

  // This change followed by other, as one change (or, for a document, the changed document).
  Delta compose(const Delta& other) const;
  // For a document: the same as *this = compose(change), working only on the operations the
  // change reaches, so a small change of a long document costs little.
  void composeInPlace(const Delta& change);
  // The operations covering [start, end) of a document.
  Delta slice(std::size_t start, std::size_t end) const;
  // The change that undoes this change when applied after it to base.
  Delta invert(const Delta& base) const;
  // Where a position of the document before this change lies after it. An insert exactly at
  // index pushes it on unless insertAtPushes is false (a range's end, which text typed just after
  // it must not widen).
  std::size_t transformPosition(std::size_t index, bool insertAtPushes = true) const;
  // The document's text, an embed as U+FFFC.
  std::string plainText() const;

  nlohmann::json toJson() const;
  // Fails (throws) on a value that is not an operation list.
  static Delta fromJson(const nlohmann::json& json);

  bool operator==(const Delta&) const = default;

 private:
  std::vector<Op> ops_;
};

// The attributes of a composed pair: b's win, nulls dropped unless kept for a change.
Attributes composeAttributes(const Attributes& a, const Attributes& b, bool keepNull);

}  // namespace qv::richtext
