/*
 * Holds an editable document with its selection, undo history and listeners. Edits such as
 * replaceText and formatText build a change and pass it to compose, which settles the selection
 * and calls apply. apply records the change for undo, composes it into the document, stores the
 * new selection and notifies, in that order, because the history needs the old document and the
 * old selection. undo and redo go through apply as well, but without recording. Consecutive
 * single-character edits, and edits inside a HistoryGroup, share one history entry.
 */
#include "platform/richtext/richtext_document.h"

#include <algorithm>

#include "platform/clock/platform_clock.h"

namespace qv::richtext {
namespace {

// A line may be one of these at a time.
const char* const kExclusiveLineFormats[] = {"header", "list", "blockquote", "code-block"};

// A change that types or deletes one character: whether it inserts, and where.
struct TypedCharacter {
  bool insert;
  std::size_t position;
};
// Accepts an optional plain retain followed by exactly one operation of length 1. Replacing a
// character takes an insert and a delete, and formatting one is a retain with attributes, so
// neither counts; nor does inserting an embed.
std::optional<TypedCharacter> typedCharacter(const Delta& change) {
  const auto& ops = change.ops();
  std::size_t position = 0;
  std::size_t at = 0;
  if (!ops.empty() && ops[0].kind == Op::Kind::retain && ops[0].attributes.empty()) {
    position = ops[0].length();
    at = 1;
  }
  if (ops.size() != at + 1 || ops[at].length() != 1) return std::nullopt;
  const Op& op = ops[at];
  // A new line starts a step of its own.
  if (op.isTextInsert() && op.text != "\n") return TypedCharacter{true, position};
  if (op.kind == Op::Kind::remove) return TypedCharacter{false, position};
  return std::nullopt;
}

CopyRecord& copyRecordStore() {
  // One record for the whole process, created on first use, so what is copied from one document
  // can be read by another.
  static CopyRecord record;
  return record;
}

}  // namespace

AttributeScope scopeOf(const std::string& attribute) {
  static const char* const lineFormats[] = {"header", "list", "blockquote", "code-block", "align", "direction",
                                            "indent"};
  for (const char* name : lineFormats) {
    if (attribute == name) return AttributeScope::line;
  }
  // Names not listed count as inline, so a new line format has to be added above or it will be put
  // on characters instead of line ends.
  return AttributeScope::inline_;
}

Attributes inlineOnly(Attributes attributes) {
  for (auto it = attributes.begin(); it != attributes.end();) {
    it = scopeOf(it->first) == AttributeScope::line ? attributes.erase(it) : std::next(it);
  }
  return attributes;
}

// The reference goes to the shared record, so a later recordCopy changes what it shows.
const CopyRecord& lastCopy() { return copyRecordStore(); }
void recordCopy(CopyRecord record) { copyRecordStore() = std::move(record); }

DocumentController::DocumentController(Delta document, TextSelection selection) {
  document_ = std::move(document);
  // A document always ends with a line.
  if (document_.empty()) document_.insert("\n");
  length_ = document_.length();
  selection_ = selection;
}

// Swaps the document and drops everything tied to positions in the old one. It does not notify or
// touch the selection; its callers do that afterwards.
void DocumentController::replaceDocument(Delta document) {
  document_ = std::move(document);
  if (document_.empty()) document_.insert("\n");
  length_ = document_.length();
  ++revision_;
  lastChange_.reset();
  undo_.clear();
  redo_.clear();
  burst_.reset();
  // undo_ is now empty, so a group still open must begin a new entry; otherwise pushStep would
  // append to an entry that no longer exists.
  groupStarted_ = false;
}

void DocumentController::setDocument(Delta document) {
  // Drops a waiting supplier, which would otherwise replace this document later.
  whole_ = nullptr;
  replaceDocument(std::move(document));
  pendingStyle_.clear();
  selection_ = TextSelection::collapsed(0);
  notify();
}

void DocumentController::awaitWhole(std::function<Delta()> whole) { whole_ = std::move(whole); }

void DocumentController::takeWhole() {
  if (!whole_) return;
  // The supplier is taken out and whole_ cleared before the call, so it runs once even if the call
  // leads back here.
  const std::function<Delta()> whole = std::move(whole_);
  whole_ = nullptr;
  replaceDocument(whole());
  selectionStyle_.reset();
  // The selection may come from a longer document. With length_ 10 a position of 15 becomes 9,
  // just before the last character.
  const auto within = [&](long at) { return std::clamp(at, 0L, static_cast<long>(length_ - 1)); };
  if (selection_.valid()) selection_ = {within(selection_.base), within(selection_.extent)};
  notify();
}

void DocumentController::apply(const Delta& change, TextSelection selection, bool record) {
  if (!change.empty()) {
    // Must run before composeInPlace, because the inverse is read from the document as it still
    // stands.
    if (record) remember(change, selection);
    document_.composeInPlace(change);
    length_ = document_.length();
    ++revision_;
    lastChange_ = change;
  }
  const long last = static_cast<long>(length_ == 0 ? 0 : length_ - 1);
  // The furthest caret position is before the final newline, so nothing can be typed after the
  // last line end.
  if (selection.valid()) selection = {std::min(selection.base, last), std::min(selection.extent, last)};
  // A style waiting at the caret belongs to that place only. Typing moves the caret too, and the
  // next character then takes its style from the one just typed.
  if (!(selection == selection_)) pendingStyle_.clear();
  // A caret moved away from where typing left it ends the burst.
  if (change.empty() && !(selection == selection_)) burst_.reset();
  selection_ = selection;
  notify();
}

void DocumentController::remember(const Delta& change, TextSelection selection) {
  HistoryStep step{change, change.invert(document_), nullptr, nullptr};
  const std::optional<TypedCharacter> typed = typedCharacter(change);
  const std::int64_t now = clock().monotonicMicros() / 1000;
  // Typing at 4 and then 5 continues a burst. So does Backspace at 5 and then 4, since 4 + 1 == 5,
  // and Delete at 5 and again at 5. The time is measured from the previous character, so a burst
  // may go on for as long as no single pause exceeds the limit.
  const bool continuesBurst = [&] {
    if (groupDepth_ > 0 || !typed || !burst_ || undo_.empty() || typed->insert != burst_->insert) return false;
    if (now - burst_->at > kTypingBurstMillis) return false;
    // Typing goes on after the last character; deleting goes back (Backspace) or stays (Delete).
    return typed->insert ? typed->position == burst_->position + 1
                         : typed->position + 1 == burst_->position || typed->position == burst_->position;
  }();
  pushStep(std::move(step), selection, continuesBurst);
  // Clearing first means that a change which is not a typed character ends the burst. Inside a
  // group none is started.
  burst_.reset();
  if (groupDepth_ == 0 && typed) burst_ = TypingBurst{typed->insert, typed->position, now};
}

// Adds to the newest entry inside a started group or a typing burst, moving only its after
// selection; before stays as it was at the first step. The caller must make sure that an entry
// exists when continuesEntry is true.
void DocumentController::pushStep(HistoryStep step, TextSelection after, bool continuesEntry) {
  if ((groupDepth_ > 0 && groupStarted_) || continuesEntry) {
    undo_.back().steps.push_back(std::move(step));
    undo_.back().after = after;
  } else {
    // selection_ is still the one from before the change, as apply stores the new one later.
    undo_.push_back({{std::move(step)}, selection_, after});
    if (undo_.size() > kHistoryLimit) undo_.erase(undo_.begin());
    if (groupDepth_ > 0) groupStarted_ = true;
  }
  // Undone steps were recorded against a document that the new change has now altered, so they can
  // no longer be redone.
  redo_.clear();
}

// Puts a pair of callbacks into the history with empty changes, so undo and redo run them in order
// with the edits. Ending the burst keeps later typing out of this entry.
void DocumentController::recordBesideChange(std::function<void()> undo, std::function<void()> redo) {
  pushStep(HistoryStep{Delta(), Delta(), std::move(undo), std::move(redo)}, selection_, false);
  burst_.reset();
}

DocumentController::HistoryGroup::HistoryGroup(DocumentController& document)
    : document_(document), alive_(document.lifetime()) {
  // Only the outermost group resets the flag, so nested groups share its entry. The entry is made
  // by the first recorded step, and a group without one leaves no trace in the history.
  if (document_.groupDepth_++ == 0) document_.groupStarted_ = false;
  document_.burst_.reset();
}

DocumentController::HistoryGroup::~HistoryGroup() {
  // The document may be destroyed before the group; the reference must not be used then.
  if (alive_.expired()) return;
  if (--document_.groupDepth_ == 0) document_.groupStarted_ = false;
}

void DocumentController::compose(const Delta& change, std::optional<TextSelection> selection) {
  takeWholeFirst();
  TextSelection next = selection_;
  if (selection) {
    next = *selection;
  } else if (selection_.valid()) {
    next = {static_cast<long>(change.transformPosition(static_cast<std::size_t>(selection_.base))),
            static_cast<long>(change.transformPosition(static_cast<std::size_t>(selection_.extent)))};
  }
  apply(change, next, true);
}

void DocumentController::replaceText(std::size_t index, std::size_t length, const Delta& data,
                                     std::optional<TextSelection> selection) {
  takeWholeFirst();
  // The last character, the final newline, is never replaced. In "abcd\n" with length_ 5, index 3
  // and length 10 are cut to a length of 4 - 3 = 1.
  index = std::min(index, length_ == 0 ? 0 : length_ - 1);
  length = std::min(length, length_ - 1 - index);
  Delta change;
  change.retain(index).remove(length);
  for (const Op& op : data.ops()) {
    // Only inserts are taken, since a retain or delete in data would act on the document after
    // index. push places them before the delete.
    if (op.isInsert()) change.push(op);
  }
  compose(change, selection);
}

void DocumentController::replaceText(std::size_t index, std::size_t length, const std::string& text,
                                     std::optional<TextSelection> selection) {
  takeWholeFirst();
  // Text takes the caret's style only when typed there with nothing replaced; in other cases it
  // goes in without attributes.
  const bool atCaret = selection_.valid() && selection_.isCollapsed() && selection_.start() == index && length == 0;
  Delta data;
  data.insert(text, atCaret ? typingStyle(index) : Attributes{});
  replaceText(index, length, data, selection);
}

Attributes DocumentController::withPendingStyle(Attributes style) const {
  for (const auto& [name, value] : pendingStyle_) {
    // A null is a format switched off at the caret, so it removes what the neighbouring text had.
    if (value.is_null()) {
      style.erase(name);
    } else {
      style[name] = value;
    }
  }
  return style;
}

Attributes DocumentController::typingStyle(std::size_t index) const {
  // Typed text continues the characters before it, changed by the style waiting at the caret.
  Attributes style;
  if (index > 0) {
    const Delta before = document_.slice(index - 1, index);
    for (const Op& op : before.ops()) {
      // Text may share an operation with its newline and so carry line formats such as header,
      // which must not spread to typed characters.
      if (op.isTextInsert() && op.text != "\n") style = inlineOnly(op.attributes);
    }
  }
  return withPendingStyle(std::move(style));
}

// Walks the text and gathers characters into runs that are formatted or not, each of which becomes
// one retain. In "ab\ncd\n" with index 1 and length 3, bold falls on "b" and "c" and skips the
// newline, while header falls on both newlines, as the range stops in the second line.
void DocumentController::formatText(std::size_t index, std::size_t length, const std::string& name,
                                    const nlohmann::json& value) {
  takeWholeFirst();
  const bool line = scopeOf(name) == AttributeScope::line;
  // For an exclusive line format the loop below adds nulls for the others, so making a list item
  // of a header removes the header in the same change.
  Attributes attributes{{name, value}};
  // A line is one kind of block; its alignment and indentation go with any of them.
  const bool exclusive = std::find(std::begin(kExclusiveLineFormats), std::end(kExclusiveLineFormats), name) !=
                         std::end(kExclusiveLineFormats);
  if (line && exclusive && !value.is_null()) {
    for (const char* other : kExclusiveLineFormats) {
      if (name != other) attributes[other] = nullptr;
    }
  }
  const std::size_t end = index + length;
  Delta change;
  std::size_t run = 0;
  bool runFormatted = false;
  bool lastLineReached = false;
  std::size_t at = 0;
  const std::string text = document_.plainText();
  for (std::size_t byte = 0; byte < text.size() && !lastLineReached; ++at) {
    const bool newline = text[byte] == '\n';
    bool formatted;
    if (line) {
      // Every line end inside the range, and the end of the line the range stops in.
      formatted = newline && at >= index;
      if (formatted && at >= end) lastLineReached = true;
    } else {
      formatted = !newline && at >= index && at < end;
      if (at >= end) break;
    }
    if (formatted != runFormatted && run > 0) {
      change.retain(run, runFormatted ? attributes : Attributes{});
      run = 0;
    }
    runFormatted = formatted;
    ++run;
    // Moves over one whole character, so at stays a character position while byte is an offset. An
    // embed is one character in this text as well.
    do ++byte; while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80);
  }
  if (run > 0) change.retain(run, runFormatted ? attributes : Attributes{});
  compose(change, selection_);
}

void DocumentController::formatSelection(const std::string& name, const nlohmann::json& value) {
  takeWholeFirst();
  if (!selection_.valid()) return;
  if (selection_.isCollapsed() && scopeOf(name) == AttributeScope::inline_) {
    // With no characters to format, the style waits for the next typed text. A line format at a
    // caret goes on to formatText instead, where a length of zero still reaches the end of the
    // caret's line.
    pendingStyle_[name] = value;
    burst_.reset();
    notify();
    return;
  }
  formatText(selection_.start(), selection_.end() - selection_.start(), name, value);
}

void DocumentController::updateSelection(TextSelection selection) {
  if (selection == selection_) return;
  apply(Delta(), selection, false);
}

// Finds the first newline at or after index and returns the attributes of the operation holding
// it. The count given to utf8Slice may run past the end, which simply takes the rest of the text.
Attributes DocumentController::lineAttributesAt(std::size_t index) const {
  std::size_t position = 0;
  for (const Op& op : document_.ops()) {
    const std::size_t opEnd = position + op.length();
    if (opEnd > index && op.isTextInsert()) {
      const std::string tail = utf8Slice(op.text, index > position ? index - position : 0, op.length());
      if (tail.find('\n') != std::string::npos) return op.attributes;
    }
    position = opEnd;
  }
  return {};
}

namespace {
Attributes common(const Attributes& a, const Attributes& b) {
  Attributes out;
  for (const auto& [name, value] : a) {
    auto it = b.find(name);
    if (it != b.end() && it->second == value) out.emplace(name, value);
  }
  return out;
}
}  // namespace

Attributes DocumentController::selectionStyle() const {
  // Computed on first request and kept until notify or takeWhole clears it, so anything that
  // alters its inputs has to end in one of them.
  if (!selectionStyle_) selectionStyle_ = computeSelectionStyle();
  return *selectionStyle_;
}

Attributes DocumentController::computeSelectionStyle() const {
  if (!selection_.valid()) return {};
  Attributes style;
  const std::size_t start = selection_.start();
  const std::size_t end = selection_.end();
  if (start == end) {
    // At a caret: the character before it, and the line it stands in.
    if (start > 0) {
      const Delta before = document_.slice(start - 1, start);
      for (const Op& op : before.ops()) {
        if (op.text != "\n") style = op.attributes;
      }
    }
  } else {
    bool first = true;
    const Delta selected = document_.slice(start, end);
    for (const Op& op : selected.ops()) {
      std::string chars = op.text;
      chars.erase(std::remove(chars.begin(), chars.end(), '\n'), chars.end());
      // Line ends alone have no character formatting to compare, and counting them would wrongly
      // narrow the result.
      if (!op.embed && chars.empty()) continue;
      // The flag is needed because an empty style may also mean that the operations so far had
      // nothing in common.
      style = first ? op.attributes : common(style, op.attributes);
      first = false;
    }
    style = inlineOnly(std::move(style));
  }
  Attributes lines = lineAttributesAt(start);
  std::size_t position = start;
  while (position < end) {
    // Each further line the selection reaches narrows the line formats.
    const std::string rest = document_.slice(position, end).plainText();
    const auto newline = rest.find('\n');
    if (newline == std::string::npos) break;
    position += utf8Length(rest.substr(0, newline)) + 1;
    // A line that starts exactly where the selection ends is not part of it. In "ab\ncd\n",
    // selecting 0 to 3 covers the first line only, and 0 to 4 covers both.
    if (position < end) lines = common(lines, lineAttributesAt(position));
  }
  for (const auto& [name, value] : lines) style[name] = value;
  return withPendingStyle(std::move(style));
}

void DocumentController::copySelection(bool cut) {
  takeWholeFirst();
  if (!selection_.valid() || selection_.isCollapsed()) return;
  const std::size_t start = selection_.start();
  const std::size_t end = selection_.end();
  const Delta copied = document_.slice(start, end);
  recordCopy({copied.plainText(), copied});
  // A read-only document still allows the copy. The selection is saved first, as replaceText
  // removes it.
  if (cut && !readOnly_) replaceText(start, end - start, Delta(), TextSelection::collapsed(start));
}

void DocumentController::undo() {
  if (undo_.empty()) return;
  // The entry is taken off the stack before any step runs, because apply notifies listeners in
  // between and they may look at the history.
  HistoryEntry entry = std::move(undo_.back());
  undo_.pop_back();
  burst_.reset();
  // If a group is open, its entry may be the one just taken, so the next step has to start
  // another.
  groupStarted_ = false;
  // Newest step first: each inverse fits only the document as it was right after its own change.
  for (auto step = entry.steps.rbegin(); step != entry.steps.rend(); ++step) {
    if (step->undoBeside) step->undoBeside();
    apply(step->inverse, entry.before, false);
  }
  redo_.push_back(std::move(entry));
}

void DocumentController::redo() {
  if (redo_.empty()) return;
  HistoryEntry entry = std::move(redo_.back());
  redo_.pop_back();
  burst_.reset();
  groupStarted_ = false;
  // Oldest step first, the order in which the changes were made, since each one's positions count
  // on those before it.
  for (const HistoryStep& step : entry.steps) {
    if (step.redoBeside) step.redoBeside();
    apply(step.change, entry.after, false);
  }
  undo_.push_back(std::move(entry));
}

int DocumentController::addListener(std::function<void()> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Ids only go up and are not reused after a removal, so an old id cannot remove a newer
  // listener.
  return nextListener_++;
}

void DocumentController::removeListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& entry) { return entry.first == id; }),
                   listeners_.end());
}

void DocumentController::notify() {
  // Cleared before the listeners run, so one that asks for selectionStyle gets the new state.
  selectionStyle_.reset();
  // A listener may remove itself while being told.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener();
}

}  // namespace qv::richtext
