// The controller of one rich-text document: the document (an operation list ending in "\n"), the
// selection, the undo history, the read-only flag, formats with inline and line scope, the style
// waiting at a caret for the next typed text, and the two clipboard hooks an editor installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/richtext/richtext_delta.h"

namespace qv::richtext {

// Line formats sit on a line's "\n"; every other attribute formats characters.
enum class AttributeScope { inline_, line };
AttributeScope scopeOf(const std::string& attribute);
// The attributes of inline scope only.
Attributes inlineOnly(Attributes attributes);

struct TextSelection {
  // Character positions; -1 when there is no selection.
  long base = -1;
  long extent = -1;

  static TextSelection collapsed(std::size_t at) { return {static_cast<long>(at), static_cast<long>(at)}; }
  bool valid() const { return base >= 0 && extent >= 0; }
  bool isCollapsed() const { return base == extent; }
  std::size_t start() const { return static_cast<std::size_t>(std::min(base, extent)); }
  std::size_t end() const { return static_cast<std::size_t>(std::max(base, extent)); }
  bool operator==(const TextSelection&) const = default;
};

// The last copy or cut made in any editor of the process.
struct CopyRecord {
  std::string plainText;
  Delta delta;
};
const CopyRecord& lastCopy();
void recordCopy(CopyRecord record);

// A token that expires with its owner; a copy of the owner gets a token of its own.
struct LifetimeToken {
  std::shared_ptr<const bool> token = std::make_shared<const bool>(true);
  LifetimeToken() = default;
  LifetimeToken(const LifetimeToken&) : LifetimeToken() {}
  LifetimeToken& operator=(const LifetimeToken&) { return *this; }
};

class DocumentController {
 public:
  // Asked on every paste; answers, later, whether it handled the paste.
  using PasteHook = std::function<void(std::function<void(bool)> done)>;
  // Given pasted image bytes; answers, later, the image's address or nothing.
  using ImagePasteHook =
      std::function<void(std::string bytes, std::function<void(std::optional<std::string>)> done)>;

  explicit DocumentController(Delta document = Delta().insert("\n"),
                              TextSelection selection = TextSelection::collapsed(0));

  const Delta& document() const { return document_; }
  // Characters of the document, its final "\n" included.
  std::size_t length() const { return length_; }
  const TextSelection& selection() const { return selection_; }
  std::string plainText() const { return document_.plainText(); }
  // Counts the changes of the document; a new document counts as one.
  std::uint64_t revision() const { return revision_; }
  // The change that made this revision from the one before; nothing after a new document.
  const std::optional<Delta>& lastChange() const { return lastChange_; }

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  PasteHook pasteHook;
  ImagePasteHook imagePasteHook;

  // A new document with a fresh history and the caret at 0.
  void setDocument(Delta document);
  // The document shown now is the head of a longer one that whole() gives, waiting for it when
  // needed. Every change takes the whole document first, so no edit lands on the head alone.
  void awaitWhole(std::function<Delta()> whole);
  bool wholePending() const { return static_cast<bool>(whole_); }
  // The whole document in the head's place: the selection kept, a fresh history.
  void takeWhole();
  // Applies a change; the selection given, or the old one carried through the change.
  void compose(const Delta& change, std::optional<TextSelection> selection = std::nullopt);
  // Replaces [index, index + length) by data and sets the selection.
  void replaceText(std::size_t index, std::size_t length, const Delta& data,
                   std::optional<TextSelection> selection = std::nullopt);
  // Plain text takes the style waiting at the caret when typed there.
  void replaceText(std::size_t index, std::size_t length, const std::string& text,
                   std::optional<TextSelection> selection = std::nullopt);
  // One attribute (null removes it) over a range, by its scope: characters other than line ends,
  // or the line ends of every line the range touches.
  void formatText(std::size_t index, std::size_t length, const std::string& name, const nlohmann::json& value);
  // The same over the selection; at a caret an inline format waits for the next typed text.
  void formatSelection(const std::string& name, const nlohmann::json& value);
  void updateSelection(TextSelection selection);

  // The attributes shared by the whole selection (characters and lines), with the waiting style.
  Attributes selectionStyle() const;
  const Attributes& pendingStyle() const { return pendingStyle_; }

  // The selection into the copy record; a cut also deletes it.
  void copySelection(bool cut);

  // Changes made while a group lives are one undo step; groups nest, the outermost one ends the
  // step. A group outliving its document does nothing.
  class HistoryGroup {
   public:
    explicit HistoryGroup(DocumentController& document);
    ~HistoryGroup();
    HistoryGroup(const HistoryGroup&) = delete;
    HistoryGroup& operator=(const HistoryGroup&) = delete;

   private:
    DocumentController& document_;
    std::weak_ptr<const bool> alive_;
  };

  // A change of what an editor keeps beside the document (an image's alt text), taken into the
  // open group's step, else a step of its own: undo runs undo and redo runs redo, each before the
  // listeners are told. The caller has made the change already.
  void recordBesideChange(std::function<void()> undo, std::function<void()> redo);

  // Undo takes back one step: a group, a burst of typing (single characters typed or deleted next
  // to each other, each within kTypingBurstMillis of the one before, with no caret move or format
  // between them), or any other change.
  static constexpr std::int64_t kTypingBurstMillis = 1000;
  static constexpr std::size_t kHistoryLimit = 1000;
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  void undo();
  void redo();

  // Told after every change of the document or the selection.
  int addListener(std::function<void()> listener);
  void removeListener(int id);
  // Expires when this controller goes, so a listener kept by a widget that outlives it (a table
  // cell's document) is not removed from freed memory.
  std::weak_ptr<const bool> lifetime() const { return life_.token; }

 private:
  struct HistoryStep {
    Delta change;
    Delta inverse;
    // Set for a change beside the document.
    std::function<void()> undoBeside;
    std::function<void()> redoBeside;
  };
  struct HistoryEntry {
    std::vector<HistoryStep> steps;
    TextSelection before;
    TextSelection after;
  };
  // Where a typing burst stands: what its last step did and at which position.
  struct TypingBurst {
    bool insert = true;
    std::size_t position = 0;
    std::int64_t at = 0;
  };
  void apply(const Delta& change, TextSelection selection, bool record);
  void remember(const Delta& change, TextSelection selection);
  // The step into the open group's entry or the burst's, else as an entry of its own.
  void pushStep(HistoryStep step, TextSelection after, bool continuesEntry);
  // The document in place of the one shown, with a fresh history.
  void replaceDocument(Delta document);
  void takeWholeFirst() {
    if (whole_) takeWhole();
  }
  void notify();
  Attributes lineAttributesAt(std::size_t index) const;
  Attributes computeSelectionStyle() const;
  Attributes typingStyle(std::size_t index) const;
  Attributes withPendingStyle(Attributes style) const;

  Delta document_;
  std::function<Delta()> whole_;
  std::size_t length_ = 0;
  std::uint64_t revision_ = 0;
  std::optional<Delta> lastChange_;
  // Every listener may ask for the selection's style: it is worked out once per change.
  mutable std::optional<Attributes> selectionStyle_;
  TextSelection selection_;
  bool readOnly_ = false;
  Attributes pendingStyle_;
  std::vector<HistoryEntry> undo_;
  std::vector<HistoryEntry> redo_;
  std::optional<TypingBurst> burst_;
  int groupDepth_ = 0;
  // Whether the open group has its entry on the undo list yet.
  bool groupStarted_ = false;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
  LifetimeToken life_;
};

}  // namespace qv::richtext
