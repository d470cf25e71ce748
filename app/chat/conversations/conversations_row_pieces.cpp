#include "app/chat/conversations/conversations_row_pieces.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using store::ConversationType;
using ui::translateText;

namespace {

std::optional<std::string> lastWord(const std::string& name) {
  const std::size_t end = name.find_last_not_of(" \t\n");
  if (end == std::string::npos) return std::nullopt;
  const std::size_t start = name.find_last_of(" \t\n", end);
  return name.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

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

Gtk::Widget* ConversationPreviewLine::build() {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  const std::string colour = unread_ ? "qv-fg-text" : "qv-fg-muted";
  const int weight = unread_ ? 500 : 400;
  std::string text;
  if (row_.draft) {
    line->pack_start(*ui::makeText(translateText("Bản nháp: "), 13, 500, "qv-fg-danger"), false, false);
    text = *row_.draft;
  } else {
    std::optional<store::UserRow> sender;
    const std::string self = watch(currentUserIdProvider);
    const bool needsUser = row_.lastMsgSender && *row_.lastMsgSender != self && row_.type != ConversationType::direct;
    if (needsUser) sender = watch(userByIdProvider(*row_.lastMsgSender));
    const std::optional<std::string> prefix = previewSenderPrefix(row_, self, sender);
    text = row_.lastMsgPreview.value_or("");
    if (prefix) text = *prefix + ": " + text;
  }
  // One line shows a few dozen letters; a body of any length is cut long before shaping.
  auto* preview = ui::makeText(ui::textHead(text, 300), 13, weight, colour, true);
  preview->set_xalign(0);
  line->pack_start(*preview, true, true);
  return line;
}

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

Gtk::Widget* ConversationTimeLabel::build() {
  const std::int64_t now = watch(minuteClockProvider);
  return ui::makeText(ui::relativeTimeText(at_, now), 11.5, highlighted_ ? 500 : 400,
                      highlighted_ ? "qv-fg-accent" : "qv-fg-muted");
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
  Glib::RefPtr<Gdk::Window> window = get_window();
  if (!window || !openAt_) return;  // not laid out yet
  const Gtk::Allocation area = get_allocation();
  int rootX = 0, rootY = 0;
  window->get_root_coords(area.get_x(), area.get_y() + area.get_height() + 2, rootX, rootY);
  openAt_(rootX, rootY);
}

}  // namespace qv::chat
