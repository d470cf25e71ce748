/*
 * Builds the find-and-replace window and edits the document through it. Stepping and replacing
 * both begin by computing the match list from the current text; current_ is the index of the
 * selected match in that list, or -1 for none. Editing the query or toggling a switch resets the
 * index, because it would point into a different list. Replacements reach the document as a Delta
 * of retain, insert and remove steps counted in characters.
 */
#include "app/editor/tools/editor_find_replace.h"

#include <gtkmm/box.h>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_rich_field.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/richtext/richtext_delta.h"

namespace qv::editor {

using core::translateText;

namespace {
constexpr std::size_t kLongestQuery = 80;
constexpr int kMaxWidth = 440;
constexpr int kMaxHeight = 760;
// Distances kept from the window's edges: left, top, right, bottom.
constexpr int kLeft = 16, kTop = 70, kRight = 24, kBottom = 16;

// The inline style of the character at index, which the text put in its place keeps.
richtext::Attributes styleAt(const richtext::Delta& document, std::size_t index) {
  // The slice covers one character. If it is not text, such as an embedded object, the loop finds
  // nothing and the replacement gets no attributes.
  const richtext::Delta character = document.slice(index, index + 1);
  for (const richtext::Op& op : character.ops()) {
    if (op.isTextInsert()) return richtext::inlineOnly(op.attributes);
  }
  return {};
}

Gtk::Widget* decorated(Gtk::Entry& entry, const std::string& hint, char32_t glyph, std::optional<ui::AppColor> accent) {
  ui::makeBareEntry(entry, 13.5);
  setAccessible(entry, hint, AccessibleRole::textEntry);
  return Gtk::make_managed<ui::EditorDialogField>(entry, accent,
                                                  ui::EditorDialogFieldOptions{hint, std::nullopt, nullptr, glyph});
}
}  // namespace

std::string FindReplaceDialog::initialQuery(const richtext::DocumentController& document) {
  const richtext::TextSelection& selection = document.selection();
  if (!selection.valid() || selection.isCollapsed()) return "";
  const std::string text = richtext::utf8Slice(document.plainText(), selection.start(), selection.end() - selection.start());
  // The limit counts characters, not bytes, so 80 accented letters still fit.
  if (text.find('\n') != std::string::npos || richtext::utf8Length(text) > kLongestQuery) return "";
  return text;
}

// The document is held by reference and must outlive the dialog.
FindReplaceDialog::FindReplaceDialog(Gtk::Window* parent, richtext::DocumentController& document,
                                     std::optional<ui::AppColor> accent, Done done)
    : AnswerDialog(std::move(done), false),
      document_(document),
      matchCase_(translateText("Phân biệt hoa thường")),
      wholeWord_(translateText("Nguyên từ")) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Tìm & thay thế");
  setAccessible(*this, title, AccessibleRole::dialog);
  const bool editable = !document.readOnly();

  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  // Filled before signal_changed is connected: that handler calls setStatus, which needs
  // statusLabel_, still null at this point.
  find_.set_text(initialQuery(document));
  body->pack_start(*decorated(find_, translateText("Tìm…"), richIconGlyph(RichIcon::search), accent), false, false);
  body->pack_start(*decorated(replace_, translateText("Thay bằng…"), richIconGlyph(RichIcon::replace), accent), false, false);
  replace_.set_sensitive(editable);
  auto* switches = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  for (Gtk::CheckButton* option : {&matchCase_, &wholeWord_}) {
    // Either switch changes which matches exist, so the old index is dropped and the next step
    // forward starts at the first match.
    option->signal_toggled().connect([this] { current_ = -1; });
    switches->pack_start(*option, false, false);
  }
  body->pack_start(*switches, false, false);
  // A read-only document gets no replace buttons; the two replace methods check for it again, as
  // they are public.
  if (editable) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_halign(Gtk::ALIGN_END);
    row->pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Thay"), ui::RichBtnKind::outline,
                                                             [this] { replaceCurrent(); }),
                    false, false);
    row->pack_start(*Gtk::make_managed<ui::RichDialogButton>(translateText("Thay tất cả"), ui::RichBtnKind::primary,
                                                             [this] { replaceAll(); }, std::nullopt, accent),
                    false, false);
    body->pack_start(*row, false, false);
  }

  statusLabel_ = ui::makeText("", 12, 400, "qv-fg-muted", true);
  statusLabel_->set_xalign(0);
  ui::RichDialogFrameOptions options;
  options.icon = richIconGlyph(RichIcon::findReplace);
  options.title = title;
  options.accent = accent;
  options.footerNote = statusLabel_;
  options.actions = {
      Gtk::make_managed<ui::RichDialogButton>(translateText("Trước"), ui::RichBtnKind::outline, [this] { goTo(-1); }),
      Gtk::make_managed<ui::RichDialogButton>(translateText("Tiếp"), ui::RichBtnKind::outline, [this] { goTo(1); })};
  options.padLeft = 16;
  options.padTop = 14;
  options.padRight = 16;
  options.padBottom = 12;
  options.maxWidth = kMaxWidth;
  options.maxHeight = kMaxHeight;
  auto* frame = Gtk::make_managed<ui::RichDialogFrame>(*body, options, [this] { finish(false); });
  add(*frame);

  find_.signal_changed().connect([this] {
    current_ = -1;
    setStatus("");
  });
  find_.signal_activate().connect([this] { goTo(1); });
  replace_.signal_activate().connect([this] { replaceCurrent(); });
  // Comes after add, because placeOver limits and measures the child frame.
  placeOver(parent);
  show_all();
  find_.grab_focus();
}

FindReplaceDialog::~FindReplaceDialog() { answerIfUnfinished(); }

// Example: a parent at (0, 0) of 1000 x 700 allows 440 x 614. With a natural width of 400 the
// dialog is 400 wide and moves to x = 1000 - 24 - 400 = 576, y = 70.
void FindReplaceDialog::placeOver(Gtk::Window* parent) {
  if (!parent) return;
  int x = 0, y = 0, width = 0, height = 0;
  parent->get_position(x, y);
  parent->get_size(width, height);
  const int maxWidth = std::max(1, std::min(kMaxWidth, width - kLeft - kRight));
  const int maxHeight = std::max(1, std::min(kMaxHeight, height - kTop - kBottom));
  if (auto* frame = dynamic_cast<ui::RichDialogFrame*>(get_child())) frame->limitTo(maxWidth, maxHeight);
  int natural = 0, minimum = 0;
  get_child()->get_preferred_width(minimum, natural);
  // The 360 floor gives way to maxWidth: a parent 300 wide leaves 260. The height of -1 sets no
  // default, so the content decides it.
  set_default_size(std::min(maxWidth, std::max(natural, 360)), -1);
  move(x + width - kRight - std::min(maxWidth, std::max(natural, 360)), y + kTop);
}

std::vector<TextMatch> FindReplaceDialog::matches() const {
  return findTextMatches(document_.plainText(), find_.get_text(), matchCase_.get_active(), wholeWord_.get_active());
}

void FindReplaceDialog::setStatus(std::string status) {
  status_ = std::move(status);
  statusLabel_->set_text(status_);
}

void FindReplaceDialog::goTo(int step) {
  const std::vector<TextMatch> found = matches();
  if (found.empty()) {
    current_ = -1;
    setStatus(find_.get_text().empty() ? "" : translateText("Không tìm thấy"));
    return;
  }
  const int n = static_cast<int>(found.size());
  // Wraps at both ends: with n = 5, index 4 steps on to 0. Going back from -1 needs its own case,
  // since the formula would give 3 instead of the last index, 4.
  current_ = current_ < 0 && step < 0 ? n - 1 : ((current_ + step) % n + n) % n;
  setStatus(translateText("{i} / {n}", {{"i", std::to_string(current_ + 1)}, {"n", std::to_string(n)}}));
  const TextMatch& match = found[static_cast<std::size_t>(current_)];
  document_.updateSelection({static_cast<long>(match.start), static_cast<long>(match.start + match.length)});
}

void FindReplaceDialog::replaceCurrent() {
  if (document_.readOnly()) return;
  const std::vector<TextMatch> found = matches();
  // The list is fresh while the index is older, so the range is checked. With no current match
  // nothing is replaced; the call merely selects the first one.
  if (current_ >= 0 && current_ < static_cast<int>(found.size())) {
    const TextMatch& match = found[static_cast<std::size_t>(current_)];
    const std::string replacement = replace_.get_text();
    richtext::Delta change;
    change.retain(match.start);
    if (!replacement.empty()) change.insert(replacement, styleAt(document_.document(), match.start));
    change.remove(match.length);
    document_.compose(change, richtext::TextSelection::collapsed(match.start + richtext::utf8Length(replacement)));
    // When the replacement holds no match itself, the following match moves into this index.
    // Replacing index 1 sets 0, and goTo(1) then selects index 1, formerly index 2.
    --current_;
  } else {
    current_ = -1;
  }
  goTo(1);
}

void FindReplaceDialog::replaceAll() {
  if (document_.readOnly()) return;
  const std::vector<TextMatch> found = matches();
  if (found.empty()) {
    // With nothing found, goTo sets the "not found" status, or clears it for an empty query.
    goTo(1);
    return;
  }
  // One change over the document as it was, so every match found before replacing is replaced once.
  const std::string replacement = replace_.get_text();
  richtext::Delta change;
  std::size_t at = 0;
  for (const TextMatch& match : found) {
    // Retain counts from the end of the previous step in the old text. Matches of length 3 at 2
    // and 10 give retain 2, remove 3, retain 5, remove 3.
    change.retain(match.start - at);
    // The document is unchanged until compose, so match.start still points at the character whose
    // style is read.
    if (!replacement.empty()) change.insert(replacement, styleAt(document_.document(), match.start));
    change.remove(match.length);
    at = match.start + match.length;
  }
  document_.compose(change);
  // The old index means nothing in the changed text, so the next step forward starts from the
  // first match.
  current_ = -1;
  setStatus(translateText("Đã thay {n} chỗ", {{"n", std::to_string(found.size())}}));
}

}  // namespace qv::editor
