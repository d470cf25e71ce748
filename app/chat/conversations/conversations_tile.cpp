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
#include "app/ui_kit/ui_kit_filling_line.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_shown_mode_box.h"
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

// The chip of the row's first label; its text is set for each row.
Gtk::Label* makeLabelChip() {
  auto* chip = ui::makeText("", 10.5, 500, "qv-fg-muted");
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
  // Bound in the frame's layout: the frame shows the new row, not the one it had before.
  if (region_) {
    selected_ = openId_ == row_.id;
    return apply(*region_);
  }
  rebuildNow();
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

// Every piece a row may show, made once; apply() fills them for the row of the moment.
ui::HoverRegion* ConversationTile::makeRegion() {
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

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  content->set_margin_start(10);
  content->set_margin_end(10);
  avatar_ = Gtk::make_managed<ConversationAvatar>(row_, 44);
  avatar_->set_valign(Gtk::ALIGN_CENTER);
  content->pack_start(*avatar_, false, false);

  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  lines->set_valign(Gtk::ALIGN_CENTER);
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  groupGlyph_ = ui::makeIcon(ui::glyph::groups, 15, "qv-fg-muted");
  groupGlyph_->set_margin_end(4);
  groupGlyph_->set_no_show_all(true);
  first->pack_start(*groupGlyph_, false, false);
  title_ = ui::makeFillingLine(tileTitle(row_), 13.5, 400, "qv-fg-text");
  first->pack_start(*title_, true, true);
  // The time, and in its place while the pointer is over the row or its menu is open, the
  // "more" button.
  slot_ = Gtk::make_managed<Gtk::Stack>();
  slot_->set_margin_start(6);
  time_ = Gtk::make_managed<ConversationTimeLabel>(row_.lastMsgAt, false);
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

  // The line under the title: a label, the preview, the muted and pinned marks and the unread count.
  second_ = Gtk::make_managed<ui::ShownModeBox>(Gtk::ORIENTATION_HORIZONTAL, 0);
  second_->set_no_show_all(true);
  labelChip_ = makeLabelChip();
  labelChip_->set_margin_end(5);
  labelChip_->set_no_show_all(true);
  second_->pack_start(*labelChip_, false, false);
  preview_ = Gtk::make_managed<ConversationPreviewLine>(row_, false);
  preview_->show();  // the line around it is shown alone, by apply()
  second_->pack_start(*preview_, true, true);
  mutedMark_ = ui::makeIcon(ui::glyph::notifications, 14, "qv-fg-muted");
  mutedMark_->set_margin_start(4);
  mutedMark_->set_no_show_all(true);
  setAccessible(*mutedMark_, translateText("Đã tắt thông báo"), AccessibleRole::image);
  second_->pack_start(*mutedMark_, false, false);
  pinnedMark_ = ui::makeIcon(ui::glyph::toolkitPinOutlined, 14, "qv-fg-muted");
  pinnedMark_->set_margin_start(4);
  pinnedMark_->set_no_show_all(true);
  setAccessible(*pinnedMark_, translateText("Đã ghim"), AccessibleRole::image);
  second_->pack_start(*pinnedMark_, false, false);
  badge_ = Gtk::make_managed<ui::UnreadBadge>(0, ui::status::clear);
  badge_->set_margin_start(6);
  badge_->set_valign(Gtk::ALIGN_CENTER);
  second_->pack_start(*badge_, false, false);
  lines->pack_start(*second_, false, false);
  content->pack_start(*lines, true, true);
  fill_->pack_start(*content, true, true);
  return made;
}

void ConversationTile::apply(ui::HoverRegion& region) {
  const bool unread = row_.unreadCount > 0;
  const bool muted = isMuted(row_);
  const std::string title = tileTitle(row_);
  if (title_->text() != title) {
    setAccessible(region, title, AccessibleRole::listItem);
    title_->setText(title);
  }
  avatar_->setConversation(row_);
  groupGlyph_->set_visible(row_.type == ConversationType::group);
  if (titleUnread_ != unread) {
    titleUnread_ = unread;
    title_->setFont(13.5, unread ? 500 : 400);
  }
  time_->set(row_.lastMsgAt, unread && !muted);

  const std::optional<std::string> label = firstLabel(row_.labels);
  labelChip_->set_visible(label.has_value());
  if (label && labelChip_->get_text().raw() != *label) labelChip_->set_text(*label);
  preview_->set(row_, unread);
  mutedMark_->set_visible(muted);
  pinnedMark_->set_visible(row_.pinnedAt.has_value());
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  badge_->setFill(muted ? palette.muted : palette.accent);
  badge_->setCount(unread ? static_cast<int>(row_.unreadCount) : 0);
  // A row with nothing to say under its title shows the title alone, centred by the avatar.
  const bool saysNothing = !row_.draft && row_.lastMsgPreview.value_or("").empty() && !label && !muted &&
                           !row_.pinnedAt && !unread;
  second_->set_visible(!saysNothing);
  fill_->refresh();
  showHoverState();
}

Gtk::Widget* ConversationTile::build() {
  openId_ = watch(openConversationIdProvider);
  selected_ = openId_ == row_.id;
  region_ = &keyedRoot<ui::HoverRegion>("region", [this] { return makeRegion(); });
  apply(*region_);
  return region_;
}

}  // namespace qv::chat
