#include "app/chat/conversations/conversations_list_panel.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include "app/chat/conversations/conversations_filter_sheet.h"
#include "app/chat/conversations/conversations_mark_all_read.h"
#include "app/chat/conversations/conversations_new_conversation.h"
#include "app/chat/conversations/conversations_offline_banner.h"
#include "app/chat/conversations/conversations_row_updates.h"
#include "app/chat/conversations/conversations_sync_controls.h"
#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/chat/conversations/conversations_sync_progress.h"
#include "app/chat/conversations/conversations_tile.h"
#include "app/chat/conversations/conversations_wallpaper_background.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::chat {

using core::ConversationFilter;
using ui::translateText;

namespace {
constexpr int kRowHeight = 64;

}  // namespace

std::string conversationFilterTitle(ConversationFilter tab) {
  switch (tab) {
    case ConversationFilter::all: return translateText("Tin nhắn");
    case ConversationFilter::unread: return translateText("Chưa đọc");
    case ConversationFilter::groups: return translateText("Nhóm");
    case ConversationFilter::customers: return translateText("Khách hàng");
    case ConversationFilter::pinned: return translateText("Đã ghim");
  }
  return {};
}

std::string emptyListText(ConversationFilter tab) {
  switch (tab) {
    case ConversationFilter::all: return translateText("Chưa có hội thoại");
    case ConversationFilter::unread: return translateText("Đã đọc hết tin nhắn");
    case ConversationFilter::groups: return translateText("Chưa có nhóm");
    case ConversationFilter::customers: return translateText("Chưa có hội thoại khách hàng");
    // The same Vietnamese hint in every language.
    case ConversationFilter::pinned: return "Chưa ghim hội thoại nào\nChuột phải vào hội thoại → Ghim";
  }
  return {};
}

ConversationListHeader::ConversationListHeader(std::function<void()> collapse) : collapse_(std::move(collapse)) {}

Gtk::Widget* ConversationListHeader::build() {
  const ConversationFilter tab = watch(conversationFilterProvider);
  const std::optional<std::string> label = watch(selectedLabelProvider);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  header->set_size_request(-1, 56);
  header->set_margin_start(14);
  header->set_margin_end(8);
  if (label) {
    auto* glyph = ui::makeIcon(ui::glyph::toolkitPinOutlined, 16, "qv-fg-muted");
    header->pack_start(*glyph, false, false);
  }
  auto* title = ui::makeText(label ? *label : conversationFilterTitle(tab), 16, 600, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  header->pack_start(*title, true, true);
  if (tab != ConversationFilter::all || label) {
    auto* showAll = ui::buildCompactActionButton(translateText("Xem tất cả"),
                                                     [this] {
                                                       Scope* scope = findScope();
                                                       if (!scope || scope->disposed()) return;
                                                       scope->set(conversationFilterProvider, ConversationFilter::all);
                                                       scope->set(selectedLabelProvider, std::optional<std::string>());
                                                     },
                                                     false);
    showAll->set_valign(Gtk::ALIGN_CENTER);
    header->pack_start(*showAll, false, false);
  }
  header->pack_end(keyed<MessageSyncButton>("sync"), false, false);
  header->pack_end(keyed<MarkAllReadButton>("mark-all-read"), false, false);
  header->pack_end(*buildNewConversationButtons(), false, false);
  header->pack_end(keyed<ConversationFilterButton>("filter"), false, false);
  if (collapse_) {
    auto* collapse = ui::makeIconButton(ui::glyph::chevronLeft, 18, translateText("Thu gọn danh sách hội thoại"));
    collapse->set_relief(Gtk::RELIEF_NONE);
    collapse->signal_clicked().connect(collapse_);
    header->pack_end(*collapse, false, false);
  }
  return header;
}

ConversationListBody::ConversationListBody() { set_vexpand(true); }

Gtk::Widget* ConversationListBody::build() {
  const std::optional<std::vector<store::ConversationRow>> rows = watch(conversationListProvider);
  const ConversationFilter tab = watch(conversationFilterProvider);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->get_style_context()->add_class("qv-bg-panel");
  auto& scroller = keyed<Gtk::ScrolledWindow>("rows");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.set_no_show_all(true);
  box->pack_start(scroller, true, true);
  if (!rows) {
    scroller.hide();
    return box;  // loading
  }
  std::vector<store::ConversationRow> previous = std::move(rows_);
  rows_ = *rows;
  if (!list_) {
    list_ = makeConversationRowList(
        rows_, kRowHeight, [] { return Gtk::make_managed<ConversationTile>(store::ConversationRow{}); },
        [](Gtk::Widget& widget, const store::ConversationRow& row) { static_cast<ConversationTile&>(widget).setRow(row); });
    scroller.add(*list_);
    list_->show();
  } else {
    updateConversationRows(*list_, previous, rows_);
  }
  if (rows_.empty()) {
    scroller.hide();
    auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    empty->set_valign(Gtk::ALIGN_CENTER);
    empty->set_vexpand(true);
    empty->pack_start(*ui::makeIcon(tab == ConversationFilter::unread ? ui::glyph::check : ui::glyph::chats, 40,
                                    "qv-fg-muted"),
                      false, false);
    auto* text = ui::makeText(emptyListText(tab), 13, 400, "qv-fg-muted");
    text->set_justify(Gtk::JUSTIFY_CENTER);
    empty->pack_start(*text, false, false);
    box->pack_start(*empty, true, true);
  } else {
    scroller.show();
  }
  return box;
}

ConversationListPanel::ConversationListPanel(std::function<void()> collapse) : collapse_(std::move(collapse)) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-panel");
  column->pack_start(*Gtk::make_managed<ConversationListHeader>(collapse_), false, false);
  column->pack_start(*Gtk::make_managed<ActiveFilterSummary>(), false, false);
  column->pack_start(*Gtk::make_managed<MessageSyncProgressStrip>(), false, false);
  column->pack_start(*Gtk::make_managed<OfflineBanner>(), false, false);
  body_ = Gtk::make_managed<ConversationListBody>();
  column->pack_start(*body_, true, true);
  add(*column);
  setAccessible(*this, translateText("Danh sách hội thoại"), AccessibleRole::panel);
}

EmptyConversationPane::EmptyConversationPane() {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Chưa mở hội thoại"), AccessibleRole::panel);
}

Gtk::Widget* EmptyConversationPane::build() {
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->add(keyed<ChatWallpaperBackground>("wallpaper"));
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  card->get_style_context()->add_class("qv-bg-surface");
  card->set_halign(Gtk::ALIGN_CENTER);
  card->set_valign(Gtk::ALIGN_CENTER);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  inner->set_margin_start(36);
  inner->set_margin_top(32);
  inner->set_margin_end(36);
  inner->set_margin_bottom(28);
  auto* title = ui::makeText(translateText("Chưa chọn hội thoại"), 18, 500, "qv-fg-text");
  setAccessibleRole(*title, AccessibleRole::heading);
  inner->pack_start(*title, false, false);
  auto* hint = ui::makeText(translateText("Chọn một hội thoại bên trái để bắt đầu nhắn tin."), 13, 400, "qv-fg-muted");
  hint->set_margin_top(6);
  inner->pack_start(*hint, false, false);
  auto* keys = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  keys->set_halign(Gtk::ALIGN_CENTER);
  keys->set_margin_top(16);
  keys->pack_start(*ui::buildShortcutHint("Ctrl K", "Tìm kiếm"), false, false);
  keys->pack_start(*ui::buildShortcutHint("Alt ↑↓", "Chuyển hội thoại"), false, false);
  keys->pack_start(*ui::buildShortcutHint("Ctrl 1–9", "Hội thoại đã ghim"), false, false);
  inner->pack_start(*keys, false, false);
  card->pack_start(*inner, false, false);
  layers->add_overlay(*card);
  return layers;
}

}  // namespace qv::chat
