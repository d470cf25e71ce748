#include "app/chat/conversations/conversations_tile.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/chat/conversations/conversations_row_pieces.h"
#include "app/chat/conversations/conversations_warm_cache.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

using store::ConversationType;
using ui::translateText;

namespace {

std::string tileTitle(const store::ConversationRow& row) { return conversationDisplayTitle(row.title); }

// The first name of the row's labels column (a JSON list of texts), or none.
std::optional<std::string> firstLabel(const std::optional<std::string>& labels) {
  if (!labels) return std::nullopt;
  try {
    const Json list = Json::parse(*labels);
    if (list.is_array() && !list.empty() && list.front().is_string()) return list.front().get<std::string>();
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

Gtk::Widget* labelChip(const std::string& label) {
  auto* chip = ui::makeText(label, 10.5, 500, "qv-fg-muted");
  chip->get_style_context()->add_class("qv-bg-selected");
  return chip;
}

}  // namespace

ui::AppColor conversationTileFill(const ui::AppPalette& p, bool selected, bool marked) {
  if (selected) return p.selectedFill;
  // A neutral tint, so a hovered row never reads as a second selected one.
  if (marked) return p.isDark ? ui::status::white.withOpacity(0.06) : p.text.withOpacity(0.05);
  return ui::status::clear;
}

bool isMuted(const store::ConversationRow& row) { return row.mutedUntil && nowMillis() < *row.mutedUntil; }

ConversationTile::ConversationTile(store::ConversationRow row) : row_(std::move(row)) {
  set_size_request(-1, 64);
}

void ConversationTile::setRow(store::ConversationRow row) {
  if (row == row_) return;
  row_ = std::move(row);
  markDirty();
}

void ConversationTile::openMenuAt(int rootX, int rootY) {
  menuOpen_ = true;
  showHoverState();
  showConversationMenu(*this, row_, rootX, rootY, whileAlive(*this, [this] {
                         menuOpen_ = false;
                         showHoverState();
                       }));
}

void ConversationTile::showHoverState() {
  const bool marked = hovered_ || menuOpen_;
  // The slot keeps the room of the wider of the two, so nothing in the row moves; a selected row
  // the pointer is not over shows its time.
  if (slot_ && time_ && more_) slot_->set_visible_child(marked ? *more_ : *time_);
  if (fill_) fill_->refresh();
}

// The line under the title: a label, the preview, the muted and pinned marks and the unread count.
Gtk::Widget* ConversationTile::secondLine(const std::optional<std::string>& label, bool muted, bool unread) {
  auto* second = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  if (label) {
    auto* chip = labelChip(*label);
    chip->set_margin_end(5);
    second->pack_start(*chip, false, false);
  }
  second->pack_start(*Gtk::make_managed<ConversationPreviewLine>(row_, unread), true, true);
  if (muted) {
    auto* mark = ui::makeIcon(ui::glyph::notifications, 14, "qv-fg-muted");
    mark->set_margin_start(4);
    setAccessible(*mark, translateText("Đã tắt thông báo"), AccessibleRole::image);
    second->pack_start(*mark, false, false);
  }
  if (row_.pinnedAt) {
    auto* mark = ui::makeIcon(ui::glyph::toolkitPinOutlined, 14, "qv-fg-muted");
    mark->set_margin_start(4);
    setAccessible(*mark, translateText("Đã ghim"), AccessibleRole::image);
    second->pack_start(*mark, false, false);
  }
  if (unread) {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    auto* badge = Gtk::make_managed<ui::UnreadBadge>(static_cast<int>(row_.unreadCount),
                                                    muted ? palette.muted : palette.accent);
    badge->set_margin_start(6);
    badge->set_valign(Gtk::ALIGN_CENTER);
    second->pack_start(*badge, false, false);
  }
  return second;
}

Gtk::Widget* ConversationTile::build() {
  selected_ = watch(conversationSelectedProvider(row_.id));
  auto& region = keyed<ui::HoverRegion>("region", [this] {
    auto* made = Gtk::make_managed<ui::HoverRegion>(tileTitle(row_), AccessibleRole::listItem, [this] {
      if (Scope* scope = findScope(); scope && !scope->disposed()) openConversation(*scope, row_.id);
    });
    made->setOnHoverChanged([this](bool on) {
      hovered_ = on;
      showHoverState();
      if (Scope* scope = findScope(); on && scope && !scope->disposed()) warmConversationCache(*scope, row_.id);
    });
    made->signal_button_press_event().connect(
        [this](GdkEventButton* event) {
          if (event->button != 3) return false;
          openMenuAt(static_cast<int>(event->x_root), static_cast<int>(event->y_root));
          return true;
        },
        false);
    made->set_margin_start(8);
    made->set_margin_end(8);
    made->set_margin_bottom(1);
    fill_ = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 12, 140, [this](const ui::AppPalette& p) {
      return conversationTileFill(p, selected_, hovered_ || menuOpen_);
    });
    made->add(*fill_);
    return made;
  });
  setAccessible(region, tileTitle(row_), AccessibleRole::listItem);
  for (Gtk::Widget* old : fill_->get_children()) gtk_widget_destroy(old->gobj());

  const bool unread = row_.unreadCount > 0;
  const bool muted = isMuted(row_);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  content->set_margin_start(10);
  content->set_margin_end(10);
  auto* avatar = Gtk::make_managed<ConversationAvatar>(row_, 44);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  content->pack_start(*avatar, false, false);

  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  lines->set_valign(Gtk::ALIGN_CENTER);
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  if (row_.type == ConversationType::group) {
    auto* glyph = ui::makeIcon(ui::glyph::groups, 15, "qv-fg-muted");
    glyph->set_margin_end(4);
    first->pack_start(*glyph, false, false);
  }
  auto* title = ui::makeText(tileTitle(row_), 13.5, unread ? 500 : 400, "qv-fg-text", true);
  title->set_xalign(0);
  first->pack_start(*title, true, true);
  // The time, and in its place while the pointer is over the row or its menu is open, the
  // "more" button.
  slot_ = Gtk::make_managed<Gtk::Stack>();
  slot_->set_margin_start(6);
  time_ = Gtk::make_managed<ConversationTimeLabel>(row_.lastMsgAt, unread && !muted);
  time_->set_halign(Gtk::ALIGN_END);
  slot_->add(*time_);
  more_ = Gtk::make_managed<ConversationMoreButton>([this](int x, int y) { openMenuAt(x, y); });
  more_->set_halign(Gtk::ALIGN_END);
  more_->set_valign(Gtk::ALIGN_CENTER);
  slot_->add(*more_);
  // A stack turns only to a shown child.
  slot_->show_all();
  first->pack_start(*slot_, false, false);
  lines->pack_start(*first, false, false);

  // A row with nothing to say under its title shows the title alone, centred by the avatar.
  const std::optional<std::string> label = firstLabel(row_.labels);
  const bool saysNothing = !row_.draft && row_.lastMsgPreview.value_or("").empty() && !label && !muted &&
                           !row_.pinnedAt && !unread;
  if (!saysNothing) lines->pack_start(*secondLine(label, muted, unread), false, false);
  content->pack_start(*lines, true, true);
  fill_->pack_start(*content, true, true);
  fill_->refresh();
  showHoverState();
  return &region;
}

}  // namespace qv::chat
