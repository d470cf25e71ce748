/*
 * Draws the texts and the menu button of one conversation row, cheaply enough for a recycled row
 * to be handed conversation after conversation. In the two views, set() drops a call that changes
 * nothing, then refills the labels if they exist and the watched values still hold, and otherwise
 * rebuilds. Watching happens in build(), which stores what it read in fields and ends in fill();
 * fill() writes texts, fonts and colours from those fields alone, so it can run without a build
 * once one has been made.
 */
#include "app/chat/conversations/conversations_row_pieces.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filling_line.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_shown_mode_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using store::ConversationType;
using ui::translateText;

namespace {

// Trailing blanks are skipped before the word is looked for: in "Le Van An " the last letter is at
// 8 and the blank before it at 6, so two letters from 7 give "An". A name of one word is returned
// whole, a blank one gives none.
std::optional<std::string> lastWord(const std::string& name) {
  const std::size_t end = name.find_last_not_of(" \t\n");
  if (end == std::string::npos) return std::nullopt;
  const std::size_t start = name.find_last_of(" \t\n", end);
  return name.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

// The user's own message is tested before the conversation type, so a direct conversation still
// shows "Bạn". A sender who is not stored, or has no usable name, gives none and the preview
// stands without a prefix.
std::optional<std::string> previewSenderPrefix(const store::ConversationRow& row, const std::string& currentUserId,
                                               const std::optional<store::UserRow>& sender) {
  if (!row.lastMsgSender || row.lastMsgSender->empty()) return std::nullopt;
  if (*row.lastMsgSender == currentUserId) return translateText("Bạn");
  if (row.type == ConversationType::direct) return std::nullopt;
  if (!sender || !sender->name) return std::nullopt;
  return lastWord(*sender->name);
}

ConversationPreviewLine::ConversationPreviewLine(store::ConversationRow row, bool unread)
    : row_(std::move(row)), unread_(unread) {}

void ConversationPreviewLine::set(const store::ConversationRow& row, bool unread) {
  if (row == row_ && unread == unread_) return;
  row_ = row;
  unread_ = unread;
  // The same sender to follow (or none): the values the last build watched still hold.
  if (text_ && senderToWatch() == watchedSender_) return fill();
  // Watches are made in build(), so following another sender takes a new build.
  rebuildNow();
}

// Names a sender just where fill() would need the stored name. A draft, an own message and a
// direct conversation do without it, so no user row is watched for them. The cases must stay in
// step with previewSenderPrefix.
std::optional<std::string> ConversationPreviewLine::senderToWatch() const {
  if (row_.draft || !row_.lastMsgSender || *row_.lastMsgSender == self_ || row_.type == ConversationType::direct) {
    return std::nullopt;
  }
  return row_.lastMsgSender;
}

Gtk::Widget* ConversationPreviewLine::build() {
  auto& line = keyedRoot<Gtk::Box>("line", [this] {
    auto* made = Gtk::make_managed<ui::ShownModeBox>(Gtk::ORIENTATION_HORIZONTAL, 0);
    draftMark_ = ui::makeText(translateText("Bản nháp: "), 13, 500, "qv-fg-danger");
    // Keeps a show_all() on a parent from revealing the marker; its visibility is decided in
    // fill().
    draftMark_->set_no_show_all(true);
    made->pack_start(*draftMark_, false, false);
    text_ = ui::makeFillingLine("", 13, 400, "qv-fg-muted");
    made->pack_start(*text_, true, true);
    return made;
  });
  // Must come before senderToWatch(), which compares the last sender with self_.
  self_ = watch(currentUserIdProvider);
  watchedSender_ = senderToWatch();
  sender_ = watchedSender_ ? watch(userByIdProvider(*watchedSender_)) : std::nullopt;
  fill();
  return &line;
}

void ConversationPreviewLine::fill() {
  std::string text;
  // A draft hides the last message altogether and takes no sender prefix.
  if (row_.draft) {
    text = *row_.draft;
  } else {
    const std::optional<std::string> prefix = previewSenderPrefix(row_, self_, sender_);
    text = row_.lastMsgPreview.value_or("");
    if (prefix) text = *prefix + ": " + text;
  }
  draftMark_->set_visible(row_.draft.has_value());
  // One line shows a few dozen letters; a body of any length is cut long before shaping.
  const std::string head = ui::textHead(text, 300);
  text_->setText(head);
  // textUnread_ is empty at first, so the first fill sets the look; later ones touch the font and
  // colour only when the unread state flips.
  if (textUnread_ != unread_) {
    textUnread_ = unread_;
    text_->setFont(13, unread_ ? 500 : 400);
    ui::setColourClass(*text_, unread_ ? "qv-fg-text" : "qv-fg-muted");
  }
}

// Blanks are only tested for, not trimmed: " An " comes back with its spaces, while "  " gives the
// replacement.
std::string conversationDisplayTitle(const std::optional<std::string>& title) {
  if (title && title->find_first_not_of(" \t\r\n") != std::string::npos) return *title;
  return translateText("Không rõ");
}

std::optional<std::int64_t> shownTime(std::optional<std::int64_t> epochMs) {
  if (!epochMs || *epochMs <= 0) return std::nullopt;
  return epochMs;
}

ConversationTimeLabel::ConversationTimeLabel(std::optional<std::int64_t> at, bool highlighted)
    : at_(shownTime(at)), highlighted_(highlighted) {}

void ConversationTimeLabel::set(std::optional<std::int64_t> at, bool highlighted) {
  // Normalised before the comparison, so a stamp of 0 and a missing one count as equal and cause
  // no refill.
  at = shownTime(at);
  if (at == at_ && highlighted == highlighted_) return;
  at_ = at;
  highlighted_ = highlighted;
  // The minute the last build watched is still the one of the moment.
  if (label_) return fill();
  rebuildNow();
}

Gtk::Widget* ConversationTimeLabel::build() {
  // Watching the minute clock is what ages the label: a new minute builds again, and the kept
  // label gets its new text.
  now_ = watch(minuteClockProvider);
  label_ = &keyedRoot<Gtk::Label>("time", [] {
    // A few letters that never wrap: measured on one line, not letter by letter at width 0.
    Gtk::Label* made = ui::makeText("", 11.5);
    made->set_line_wrap(false);
    return made;
  });
  fill();
  return label_;
}

void ConversationTimeLabel::fill() {
  // Rows of one day share their text: GTK would lay the same text out again.
  const std::string text = ui::relativeTimeText(at_, now_);
  if (label_->get_text().raw() != text) label_->set_text(text);
  if (labelHighlighted_ != highlighted_) {
    labelHighlighted_ = highlighted_;
    ui::setFont(*label_, 11.5, highlighted_ ? 500 : 400);
    ui::setColourClass(*label_, highlighted_ ? "qv-fg-accent" : "qv-fg-muted");
  }
}

ConversationMoreButton::ConversationMoreButton(OpenAt openAt) : openAt_(std::move(openAt)) {
  set_relief(Gtk::RELIEF_NONE);
  // It stands in the time's place on the title line: no taller than that line's text.
  ui::applyCss(*this, "button { padding: 0 4px; min-height: 0; min-width: 0; }");
  set_size_request(26, -1);
  add(*ui::makeIcon(ui::glyph::more, 16, "qv-fg-muted"));
  set_tooltip_text(translateText("Thêm"));
  setAccessible(*this, translateText("Thêm"), AccessibleRole::pushButton);
}

void ConversationMoreButton::on_clicked() {
  // A GTK button has no window of its own for its allocation: both are relative to the parent's
  // window, hence the added x and y. An area at (200, 10) that is 20 high opens the menu at the
  // root position of (200, 32).
  Glib::RefPtr<Gdk::Window> window = get_window();
  if (!window || !openAt_) return;  // not laid out yet
  const Gtk::Allocation area = get_allocation();
  int rootX = 0, rootY = 0;
  window->get_root_coords(area.get_x(), area.get_y() + area.get_height() + 2, rootX, rootY);
  openAt_(rootX, rootY);
}

}  // namespace qv::chat
