/*
 * Composes, slices, inverts and serialises rich-text operation lists. Results are built through
 * push, which merges neighbours and fixes the order of an insert beside a delete, so the other
 * methods need not tidy up after themselves. compose walks two lists in step through OpIterator,
 * which cuts operations to equal lengths; composeInPlace runs the same composition on a small
 * window of a document. invert reads the document as it stood before the change, so it has to run
 * before the change is applied. Operation lengths count characters, and the UTF-8 helpers turn
 * them into byte offsets.
 */
#include "platform/richtext/richtext_delta.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace qv::richtext {

std::size_t utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    // Continuation bytes have the bits 10xxxxxx, so counting the others counts code points: the
    // two bytes C3 A9 add one for C3 and none for A9.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

namespace {

// Byte offset of character index in text, scanning from byte from (character fromIndex).
std::size_t byteOffset(const std::string& text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // An index at or past the number of characters never matches and falls through to
      // text.size(), an offset that substr still accepts.
      if (seen == index) return i;
      ++seen;
    }
  }
  return text.size();
}

}  // namespace

std::string utf8Slice(const std::string& text, std::size_t start, std::size_t count) {
  const std::size_t from = byteOffset(text, start);
  if (count == std::numeric_limits<std::size_t>::max()) return text.substr(from);
  // The count is measured from the start of rest, and one that runs past the end gives what is
  // left.
  const std::string rest = text.substr(from);
  return rest.substr(0, byteOffset(rest, count));
}

Op Op::insertText(std::string text, Attributes attributes) {
  Op op;
  op.kind = Kind::insert;
  // The length has to be taken before text is moved away on the next line.
  op.length_ = utf8Length(text);
  op.text = std::move(text);
  op.attributes = std::move(attributes);
  return op;
}

Op Op::insertEmbed(Embed embed, Attributes attributes) {
  Op op;
  op.kind = Kind::insert;
  op.embed = std::move(embed);
  // With a length of one, an embed cannot be cut in two by OpIterator or slice.
  op.length_ = 1;
  op.attributes = std::move(attributes);
  return op;
}

Op Op::retain(std::size_t count, Attributes attributes) {
  Op op;
  op.kind = Kind::retain;
  op.length_ = count;
  op.attributes = std::move(attributes);
  return op;
}

Op Op::remove(std::size_t count) {
  Op op;
  op.kind = Kind::remove;
  op.length_ = count;
  return op;
}

// Starts from b and fills in what only a has. With a {bold: true} and b {bold: null}, keepNull
// false gives an empty map, because the attribute is gone from an insert, while true gives {bold:
// null}, because a change must still carry the removal to the document.
Attributes composeAttributes(const Attributes& a, const Attributes& b, bool keepNull) {
  Attributes out = b;
  if (!keepNull) {
    for (auto it = out.begin(); it != out.end();) it = it->second.is_null() ? out.erase(it) : std::next(it);
  }
  for (const auto& [name, value] : a) {
    // The test is against b, not out: a null erased from out above must still keep a's value from
    // coming back.
    if (!b.count(name)) out.emplace(name, value);
  }
  return out;
}

namespace {

// Walks an operation list piece by piece.
class OpIterator {
 public:
  // Keeps a reference, so the list must outlive the iterator and stay unchanged while it is
  // walked.
  explicit OpIterator(const std::vector<Op>& ops) : ops_(ops) {}
  bool hasNext() const { return index_ < ops_.size(); }
  std::size_t peekLength() const {
    // Past the end the list acts as an endless plain retain, so the shorter of two lists needs no
    // special case in compose.
    return hasNext() ? ops_[index_].length() - offset_ : std::numeric_limits<std::size_t>::max();
  }
  Op::Kind peekKind() const { return hasNext() ? ops_[index_].kind : Op::Kind::retain; }
  // Returns at most length characters of the current operation and steps on when it is used up.
  // With "abcd", next(3) gives "abc" and leaves offset_ at 3; next(3) then gives only "d". Callers
  // that need equal pieces must first take the minimum of both peekLength values.
  Op next(std::size_t length = std::numeric_limits<std::size_t>::max()) {
    if (!hasNext()) return Op::retain(length);
    const Op& op = ops_[index_];
    const std::size_t offset = offset_;
    const std::size_t left = op.length() - offset;
    if (length >= left) {
      length = left;
      ++index_;
      offset_ = 0;
    } else {
      offset_ += length;
    }
    if (op.kind == Op::Kind::remove) return Op::remove(length);
    if (op.kind == Op::Kind::retain) return Op::retain(length, op.attributes);
    if (op.embed) return op;
    // An operation taken whole is copied as it is, which spares the UTF-8 scan and the recount of
    // its length.
    if (offset == 0 && length == op.length()) return op;
    return Op::insertText(utf8Slice(op.text, offset, length), op.attributes);
  }

 private:
  const std::vector<Op>& ops_;
  std::size_t index_ = 0;
  std::size_t offset_ = 0;
};

}  // namespace

Delta& Delta::insert(std::string text, Attributes attributes) {
  if (text.empty()) return *this;
  return push(Op::insertText(std::move(text), std::move(attributes)));
}

Delta& Delta::insert(Embed embed, Attributes attributes) {
  return push(Op::insertEmbed(std::move(embed), std::move(attributes)));
}

Delta& Delta::retain(std::size_t count, Attributes attributes) {
  if (count == 0) return *this;
  return push(Op::retain(count, std::move(attributes)));
}

Delta& Delta::remove(std::size_t count) {
  if (count == 0) return *this;
  return push(Op::remove(count));
}

// Keeps neighbouring operations merged. Operations of length zero are dropped, and embeds stay
// separate even when they are equal.
Delta& Delta::push(Op op) {
  if (op.length() == 0 && !op.embed) return *this;
  if (!ops_.empty()) {
    Op& last = ops_.back();
    if (op.kind == Op::Kind::remove && last.kind == Op::Kind::remove) {
      last.length_ += op.length_;
      return *this;
    }
    // Deletes go before an insert at the same place, so equal changes have one form.
    if (last.kind == Op::Kind::remove && op.isInsert()) {
      // The last operation is a delete, so the text that can take the new characters is the one
      // before it: "ab", delete 2, then "c" with equal attributes becomes "abc", delete 2. One
      // step back is enough, because adjacent deletes have already been merged.
      if (ops_.size() >= 2 && ops_[ops_.size() - 2].isTextInsert() && op.isTextInsert() &&
          ops_[ops_.size() - 2].attributes == op.attributes) {
        Op& before = ops_[ops_.size() - 2];
        before.text += op.text;
        before.length_ += op.length_;
        return *this;
      }
      ops_.insert(ops_.end() - 1, std::move(op));
      return *this;
    }
    // Text or retains with different attributes must stay apart, or one would take on the
    // formatting of the other.
    if (last.attributes == op.attributes) {
      if (last.isTextInsert() && op.isTextInsert()) {
        last.text += op.text;
        last.length_ += op.length_;
        return *this;
      }
      if (last.kind == Op::Kind::retain && op.kind == Op::Kind::retain) {
        last.length_ += op.length_;
        return *this;
      }
    }
  }
  ops_.push_back(std::move(op));
  return *this;
}

std::size_t Delta::length() const {
  std::size_t total = 0;
  for (const Op& op : ops_) {
    if (op.kind != Op::Kind::remove) total += op.length();
  }
  return total;
}

// Each turn takes one piece. On the document "abc", the change retain 1, delete 1 keeps "a", drops
// "b", and then the exhausted change acts as a retain that keeps "c"; push joins the result into
// "ac".
Delta Delta::compose(const Delta& other) const {
  OpIterator a(ops_);
  OpIterator b(other.ops_);
  Delta out;
  while (a.hasNext() || b.hasNext()) {
    // What other inserts uses up nothing of this list, so it goes out before the lists are paired.
    // peekKind reports retain past the end.
    if (b.peekKind() == Op::Kind::insert && b.hasNext()) {
      out.push(b.next());
    } else if (a.peekKind() == Op::Kind::remove && a.hasNext()) {
      // Text this change deletes was never seen by other, so the delete passes through without
      // using any of b.
      out.push(a.next());
    } else {
      // At least one list has operations left here, so the minimum is a real length and both
      // pieces match in size.
      const std::size_t length = std::min(a.peekLength(), b.peekLength());
      Op aOp = a.next(length);
      Op bOp = b.next(length);
      if (bOp.kind == Op::Kind::retain) {
        if (aOp.kind == Op::Kind::retain) {
          // Two retains still form a change, so nulls are kept for the document it will meet
          // later.
          out.push(Op::retain(length, composeAttributes(aOp.attributes, bOp.attributes, true)));
        } else {
          aOp.attributes = composeAttributes(aOp.attributes, bOp.attributes, false);
          out.push(std::move(aOp));
        }
      } else if (bOp.kind == Op::Kind::remove && aOp.kind == Op::Kind::retain) {
        out.push(std::move(bOp));
      }
      // An insert then deleted leaves nothing.
    }
  }
  // A trailing plain retain changes nothing.
  while (!out.ops_.empty() && out.ops_.back().kind == Op::Kind::retain && out.ops_.back().attributes.empty()) {
    out.ops_.pop_back();
  }
  return out;
}

// Positions count the length of each operation, deletes included. With "abc" and "def" as separate
// operations, slice(2, 5) takes "c" from the first and "de" from the second. An end past the last
// operation is harmless, and start at or past end gives an empty list.
Delta Delta::slice(std::size_t start, std::size_t end) const {
  Delta out;
  if (start >= end) return out;
  // Whole operations before start are passed over without copying them.
  std::size_t first = 0;
  std::size_t index = 0;
  while (first < ops_.size() && index + ops_[first].length() <= start) index += ops_[first++].length();
  for (std::size_t i = first; i < ops_.size() && index < end; ++i) {
    const Op& op = ops_[i];
    // Only the first operation visited can begin before start; for later ones this is zero.
    const std::size_t from = start > index ? start - index : 0;
    const std::size_t count = std::min(op.length(), end - index) - from;
    if (from == 0 && count == op.length()) {
      out.push(op);
    } else if (op.kind == Op::Kind::remove) {
      out.push(Op::remove(count));
    } else if (op.kind == Op::Kind::retain) {
      out.push(Op::retain(count, op.attributes));
    } else {
      out.push(Op::insertText(utf8Slice(op.text, from, count), op.attributes));
    }
    index += op.length();
  }
  return out;
}

// Rebuilds just a window of ops_. With four operations of 3 characters and a change of retain 7,
// insert "x", the lead is 7, the third operation (6 to 9) holds the edit, and the window is the
// second to the fourth, starting at 3; the change is then replayed on it with a retain of 7 - 3 =
// 4.
void Delta::composeInPlace(const Delta& change) {
  const std::vector<Op>& changes = change.ops_;
  if (changes.empty()) return;
  // The plain retain a change starts with leaves the operations it covers as they are.
  std::size_t lead = 0;
  std::size_t firstChange = 0;
  if (changes[0].kind == Op::Kind::retain && changes[0].attributes.empty()) {
    lead = changes[0].length();
    firstChange = 1;
  }
  // The document position just after the last character the change retains or deletes. Inserts use
  // up none of the document, so they do not count.
  std::size_t reach = lead;
  for (std::size_t i = firstChange; i < changes.size(); ++i) {
    if (changes[i].kind != Op::Kind::insert) reach += changes[i].length();
  }
  std::size_t index = 0;
  std::size_t start = 0;
  // An operation that ends exactly at lead is passed over, but it comes back as the left neighbour
  // below, so text inserted at its end can still merge into it.
  while (index < ops_.size() && start + ops_[index].length() <= lead) {
    if (!ops_[index].isInsert()) break;
    start += ops_[index++].length();
  }
  // The window: the operations the change reaches, with one unchanged neighbour each side that
  // a changed edge may merge with.
  std::size_t from = index;
  std::size_t windowStart = start;
  if (from > 0) windowStart -= ops_[--from].length();
  std::size_t to = index;
  std::size_t windowEnd = start;
  bool document = true;
  while (to < ops_.size() && windowEnd < reach) {
    document = document && ops_[to].isInsert();
    windowEnd += ops_[to++].length();
  }
  if (to < ops_.size()) {
    document = document && ops_[to].isInsert();
    windowEnd += ops_[to++].length();
  }
  if (!document || windowEnd < reach || (index < ops_.size() && !ops_[index].isInsert())) {
    // Not a document, or a change past its end: the whole composition.
    *this = compose(change);
    return;
  }
  Delta window;
  window.ops_.assign(ops_.begin() + static_cast<std::ptrdiff_t>(from), ops_.begin() + static_cast<std::ptrdiff_t>(to));
  Delta local;
  // The window no longer begins at position zero, so the leading retain shrinks by what lies
  // before it; a result of zero is dropped by retain.
  local.retain(lead - windowStart);
  for (std::size_t i = firstChange; i < changes.size(); ++i) local.push(changes[i]);
  std::vector<Op> composed = window.compose(local).ops_;
  // Overwrites the slots both lists have and inserts or erases only the difference, so the
  // operations after the window move only when the count changes.
  const std::size_t kept = std::min(composed.size(), to - from);
  std::move(composed.begin(), composed.begin() + static_cast<std::ptrdiff_t>(kept),
            ops_.begin() + static_cast<std::ptrdiff_t>(from));
  const auto tail = ops_.begin() + static_cast<std::ptrdiff_t>(from + kept);
  if (composed.size() > kept) {
    ops_.insert(tail, std::make_move_iterator(composed.begin() + static_cast<std::ptrdiff_t>(kept)),
                std::make_move_iterator(composed.end()));
  } else {
    ops_.erase(tail, ops_.begin() + static_cast<std::ptrdiff_t>(to));
  }
}

// Walks the change with baseIndex as the matching position in base. Inserts do not advance it,
// since base does not contain them; retains and deletes do.
Delta Delta::invert(const Delta& base) const {
  Delta inverted;
  std::size_t baseIndex = 0;
  for (const Op& op : ops_) {
    if (op.kind == Op::Kind::insert) {
      inverted.remove(op.length());
      continue;
    }
    if (op.kind == Op::Kind::retain && op.attributes.empty()) {
      inverted.retain(op.length());
      baseIndex += op.length();
      continue;
    }
    const Delta covered = base.slice(baseIndex, baseIndex + op.length());
    for (const Op& baseOp : covered.ops()) {
      if (op.kind == Op::Kind::remove) {
        // A deleted range comes back operation by operation with its own attributes, embeds
        // included.
        inverted.push(baseOp);
      } else {
        Attributes undo;
        for (const auto& [name, value] : op.attributes) {
          auto was = baseOp.attributes.find(name);
          if (was == baseOp.attributes.end()) {
            // Base lacked the attribute, so undoing means removing it. Where base had header 1 and
            // the change set 2, the branch below puts 1 back, and a value the change left as it
            // was needs no undo.
            if (!value.is_null()) undo[name] = nullptr;
          } else if (was->second != value) {
            undo[name] = was->second;
          }
        }
        // An empty undo map still has to be retained, or the following operations would land too
        // early.
        inverted.retain(baseOp.length(), undo);
      }
    }
    baseIndex += op.length();
  }
  while (!inverted.ops_.empty() && inverted.ops_.back().kind == Op::Kind::retain &&
         inverted.ops_.back().attributes.empty()) {
    inverted.ops_.pop_back();
  }
  return inverted;
}

// offset runs through the old document while position collects the shifts. For index 5 and the
// change retain 2, insert "abc", delete 1, the insert gives 8 and the delete gives 7.
std::size_t Delta::transformPosition(std::size_t index, bool insertAtPushes) const {
  std::size_t offset = 0;
  std::size_t position = index;
  for (const Op& op : ops_) {
    if (offset > index || (offset == index && !insertAtPushes && op.kind == Op::Kind::insert)) break;
    if (op.kind == Op::Kind::insert) {
      // An insert at the position itself pushes it on.
      position += op.length();
    } else if (op.kind == Op::Kind::remove) {
      // Only the deleted characters before index pull it back, so a position inside a deleted
      // range ends at the start of that range. The check above keeps offset at or below index, so
      // the subtraction cannot wrap.
      position -= std::min(op.length(), index - offset);
      offset += op.length();
    } else {
      offset += op.length();
    }
  }
  return position;
}

std::string Delta::plainText() const {
  std::string out;
  for (const Op& op : ops_) {
    if (!op.isInsert()) continue;
    // One placeholder character per embed keeps character positions in this text equal to
    // positions in the document.
    out += op.embed ? "\xEF\xBF\xBC" : op.text;
  }
  return out;
}

nlohmann::json Delta::toJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const Op& op : ops_) {
    nlohmann::json item = nlohmann::json::object();
    if (op.kind == Op::Kind::insert) {
      if (op.embed) {
        item["insert"] = nlohmann::json::object({{op.embed->type, op.embed->data}});
      } else {
        item["insert"] = op.text;
      }
    } else if (op.kind == Op::Kind::retain) {
      item["retain"] = op.length();
    } else {
      item["delete"] = op.length();
    }
    if (!op.attributes.empty()) item["attributes"] = op.attributes;
    list.push_back(std::move(item));
  }
  return list;
}

// Looks for insert, then retain, then delete, and the first key found decides. Building through
// push and its wrappers means empty texts and zero counts vanish, and neighbours that can merge do
// so, so the result may hold fewer operations than the array.
Delta Delta::fromJson(const nlohmann::json& json) {
  if (!json.is_array()) throw std::invalid_argument("an operation list is an array");
  Delta delta;
  for (const auto& item : json) {
    Attributes attributes;
    if (item.contains("attributes")) {
      for (const auto& [name, value] : item.at("attributes").items()) attributes[name] = value;
    }
    if (item.contains("insert")) {
      const auto& insert = item.at("insert");
      if (insert.is_string()) {
        delta.push(Op::insertText(insert.get<std::string>(), std::move(attributes)));
      } else if (insert.is_object() && insert.size() == 1) {
        // An iterator into insert itself: the entry of items() lives only as long as its iterator.
        const auto embed = insert.begin();
        // Data that is not a string is kept as its JSON text, so toJson later writes it as a
        // string and not as the nested value it was read from.
        delta.push(Op::insertEmbed({embed.key(), embed->is_string() ? embed->get<std::string>() : embed->dump()},
                                   std::move(attributes)));
      } else {
        throw std::invalid_argument("an insert is a text or an embed");
      }
    } else if (item.contains("retain")) {
      delta.retain(item.at("retain").get<std::size_t>(), std::move(attributes));
    } else if (item.contains("delete")) {
      delta.remove(item.at("delete").get<std::size_t>());
    } else {
      throw std::invalid_argument("an operation inserts, retains or deletes");
    }
  }
  return delta;
}

}  // namespace qv::richtext
