/*
 * Builds the narrow strip of conversation avatars and the floating window that shows the full list
 * beside it. CollapsedConversationStrip watches the unread total and the listed rows, rebuilds its
 * buttons on each build, and keeps one avatar list that it updates from the previous rows to the
 * new ones. The list fills StripConversationItem widgets through setRow(), and each item watches
 * whether its own conversation is open. The list button leads to showFloatingConversationList(),
 * which measures the button, asks floatingListPlacement() for a rectangle and opens a window
 * there. That window closes when the open conversation changes to another one or when it loses the
 * focus.
 */
#include "app/shell/shell_conversation_strip.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <algorithm>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_list_panel.h"
#include "app/chat/conversations/conversations_mark_all_read.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/chat/conversations/conversations_row_updates.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_holders.h"
#include "app/shell/shell_support.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::shell {

using chat::openConversationIdProvider;
using ui::translateText;

namespace {

// A square-ish icon button of the strip, with room for a badge on its top right corner.
Gtk::Widget* stripButton(char32_t glyph, const std::string& tip, std::function<void(Gtk::Widget&)> action,
                         int badge = 0, ui::AppColor badgeColour = {}) {
  // The click handler passes the button itself to the action, so the action can find the window
  // and scope around it or place something beside it. The returned widget is the overlay around
  // the button, not the button.
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_size_request(44, 40);
  button->add(*ui::makeIcon(glyph, 20, "qv-fg-muted"));
  button->set_tooltip_text(tip);
  setAccessible(*button, tip, AccessibleRole::pushButton);
  button->signal_clicked().connect([button, action = std::move(action)] { action(*button); });
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->set_halign(Gtk::ALIGN_CENTER);
  // Room on both sides, so the badge can stand 4 px past the button's edge with the button still
  // centred: GTK has no negative margins.
  button->set_margin_start(4);
  button->set_margin_end(4);
  layers->add(*button);
  if (badge > 0) {
    auto* pill = Gtk::make_managed<ui::UnreadBadge>(badge, badgeColour);
    pill->set_halign(Gtk::ALIGN_END);
    pill->set_valign(Gtk::ALIGN_START);
    layers->add_overlay(*pill);
    // Without pass-through the pill would take the clicks that land on its corner of the button.
    layers->set_overlay_pass_through(*pill, true);
  }
  return layers;
}

}  // namespace

// With a 44 px button at (10, 52) in a 1000 x 700 window, the card starts at 10 + 44 + 6 = 60, its
// top is 52 - 8 = 44, its width is 928 cut to 360 and its height is 700 - 12 - 44 = 644. The top
// never goes below half the window height, so a button far down still leaves room for the list.
FloatingListPlacement floatingListPlacement(int buttonLeft, int buttonTop, int buttonWidth, int windowWidth,
                                            int windowHeight) {
  FloatingListPlacement at;
  const int left = buttonLeft + buttonWidth + 6;
  at.top = std::clamp(buttonTop - 8, 8, std::max(8, windowHeight / 2));
  // The width has to be settled before the left edge, which depends on it. In a window 300 px wide
  // the same button leaves 228 px, so the width is raised to 260 and the left edge moves back from
  // 60 to 32, over the button.
  at.width = std::clamp(windowWidth - left - 12, 260, 360);
  // The inner max keeps the upper bound from falling under 8, since std::clamp is undefined when
  // its bounds are reversed.
  at.left = std::clamp(left, 8, std::max(8, windowWidth - at.width - 8));
  at.height = std::max(0, windowHeight - 12 - at.top);
  return at;
}

// g_strstrip trims in place, so it works on a copy, which g_autofree releases. A missing preview
// or one of blanks only leaves the title alone, with no empty second line.
std::string stripItemTooltip(const store::ConversationRow& row) {
  std::string tip = row.title.value_or("");
  g_autofree gchar* preview = g_strdup(row.lastMsgPreview.value_or("").c_str());
  if (*g_strstrip(preview)) tip += std::string("\n") + preview;
  return tip;
}

// ---------------------------------------------------------------------------------------------

StripConversationItem::StripConversationItem() { set_size_request(-1, kStripItemHeight); }

// An equal row returns early, so an update of the list does not rebuild items whose data stayed
// the same.
void StripConversationItem::setRow(store::ConversationRow row) {
  if (row == row_) return;
  row_ = std::move(row);
  markDirty();
}

Gtk::Widget* StripConversationItem::build() {
  // The row is empty until the first setRow(), and then there is no id to watch. Once there is
  // one, the watch rebuilds the item when its conversation is opened or left.
  const bool open = !row_.id.empty() && watch(chat::conversationSelectedProvider(row_.id));
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  auto* region = Gtk::make_managed<ui::HoverRegion>(row_.title.value_or(""), AccessibleRole::listItem, [this] {
    withLiveScope(*this, [this](Scope& scope) { chat::openConversation(scope, row_.id); });
  });
  // Connected before the default handler (the false argument), so returning true for button 3 ends
  // the press here. Other buttons return false and go on to the region's usual click handling. The
  // menu gets root coordinates because x and y would be relative to the event's window.
  region->signal_button_press_event().connect(
      [this, region](GdkEventButton* event) {
        if (event->button != 3) return false;
        chat::showConversationMenu(*region, row_, static_cast<int>(event->x_root), static_cast<int>(event->y_root), {});
        return true;
      },
      false);
  region->set_tooltip_text(stripItemTooltip(row_));
  // The open state is captured by value and changes only with a new build, while the palette comes
  // in as an argument each time the colour is asked for.
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 12, 0, [open](const ui::AppPalette& p) {
    if (!open) return ui::status::clear;
    return p.isDark ? ui::status::white.withOpacity(0.10) : ui::fixed::folderSelectedLight;
  });
  fill->set_margin_start(6);
  fill->set_margin_end(6);
  fill->set_margin_top(2);
  fill->set_margin_bottom(2);
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->set_halign(Gtk::ALIGN_CENTER);
  layers->set_valign(Gtk::ALIGN_CENTER);
  auto* avatar = Gtk::make_managed<chat::ConversationAvatar>(row_, 40);
  // The margins make the overlay larger than the avatar, so a badge in its top right corner stands
  // 4 px above and 6 px to the right of the picture.
  avatar->set_margin_top(4);
  avatar->set_margin_end(6);
  layers->add(*avatar);
  if (row_.unreadCount > 0) {
    auto* badge = Gtk::make_managed<ui::UnreadBadge>(static_cast<int>(row_.unreadCount), palette.accent);
    badge->set_halign(Gtk::ALIGN_END);
    badge->set_valign(Gtk::ALIGN_START);
    layers->add_overlay(*badge);
    layers->set_overlay_pass_through(*badge, true);
  }
  fill->pack_start(*layers, true, true);
  region->add(*fill);
  fill->refresh();
  return region;
}

// ---------------------------------------------------------------------------------------------

CollapsedConversationStrip::CollapsedConversationStrip(std::function<void()> expand) : expand_(std::move(expand)) {
  setAccessible(*this, translateText("Dải hội thoại"), AccessibleRole::panel);
}

Gtk::Widget* CollapsedConversationStrip::buildButtons() {
  // This runs inside build(), so a change of the total rebuilds the whole strip, including the
  // badge and the button that depends on it.
  const int unread = watch(unreadTotalProvider);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  buttons->set_margin_top(10);
  buttons->set_margin_bottom(8);
  if (expand_) {
    buttons->pack_start(*stripButton(ui::glyph::chevronRight, translateText("Mở rộng danh sách hội thoại"),
                                     [this](Gtk::Widget&) { expand_(); }),
                        false, false);
  }
  buttons->pack_start(*stripButton(ui::glyph::chats, translateText("Danh sách hội thoại"),
                                   [](Gtk::Widget& button) { showFloatingConversationList(button); }, unread,
                                   ui::AppPalette::of(*this).unread),
                      false, false);
  buttons->pack_start(*stripButton(ui::glyph::searchIndex, translateText("Tìm kiếm"),
                                   [](Gtk::Widget& button) { openQuickSearch(button); }),
                      false, false);
  // Follows the total of every conversation, while the action takes the listed ones.
  if (unread > 0) {
    buttons->pack_start(*stripButton(ui::glyph::check, translateText("Đánh dấu đã đọc tất cả"),
                                     [](Gtk::Widget& button) { chat::markAllReadWithConfirm(button); }),
                        false, false);
  }
  return buttons;
}

Gtk::Widget* CollapsedConversationStrip::build() {
  const std::optional<std::vector<store::ConversationRow>> rows = watch(chat::conversationListProvider);
  auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  strip->get_style_context()->add_class("qv-bg-panel");
  strip->set_size_request(64, -1);
  strip->pack_start(*buildButtons(), false, false);
  strip->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
  // The keyed scroller is the same widget in every build. It holds the avatar list, so list_ stays
  // valid while the box around it is made anew.
  auto& scroller = keyed<Gtk::ScrolledWindow>("avatars");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  strip->pack_start(scroller, true, true);
  // The old rows are set aside before rows_ is replaced, because the update below compares both.
  // Rows that are not loaded yet count as an empty list.
  std::vector<store::ConversationRow> previous = std::move(rows_);
  rows_ = rows.value_or(std::vector<store::ConversationRow>{});
  if (!list_) {
    list_ = chat::makeConversationRowList(
        rows_, kStripItemHeight, [] { return Gtk::make_managed<StripConversationItem>(); },
        [](Gtk::Widget& widget, const store::ConversationRow& row) {
          // The cast holds because the factory above makes nothing but StripConversationItem.
          static_cast<StripConversationItem&>(widget).setRow(row);
        });
    scroller.add(*list_);
    list_->show();
  } else {
    chat::updateConversationRows(*list_, previous, rows_);
  }
  return strip;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Closes its window when another conversation is opened from the list inside.
class FloatingConversationList : public View {
 public:
  explicit FloatingConversationList(std::function<void()> close) : close_(std::move(close)) {}

 protected:
  Gtk::Widget* build() override {
    const std::optional<std::string> open = watch(openConversationIdProvider);
    // The first build only records what is open, so the window does not close at once. Going from
    // "a" to "b", or from none to "a", closes it; going from "a" to none does not.
    if (seen_ && open && open != *seen_ && close_) {
      // Closing waits for the idle loop because it takes down the window that holds this view,
      // which is still building. whileAlive drops the call if the view goes first.
      Glib::signal_idle().connect_once(whileAlive(*this, [this] { close_(); }));
    }
    seen_ = open;
    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    ui::applyCss(*card, "* { border-radius: 14px; }");
    card->get_style_context()->add_class("qv-bg-panel");
    card->pack_start(keyed<chat::ConversationListPanel>("panel", [] {
                       return Gtk::make_managed<chat::ConversationListPanel>();
                     }),
                     true, true);
    return card;
  }

 private:
  std::function<void()> close_;
  // The outer optional is empty before the first build; the inner one is empty when no
  // conversation is open.
  std::optional<std::optional<std::string>> seen_;
};

class FloatingListWindow : public ui::SelfClosingWindow {
 public:
  FloatingListWindow(Gtk::Window* parent, Scope& scope, const FloatingListPlacement& at) {
    ui::prepareModalWindow(*this, parent);
    setAccessible(*this, translateText("Danh sách hội thoại"), AccessibleRole::dialog);
    set_default_size(at.width, at.height);
    set_size_request(at.width, at.height);
    int originX = 0, originY = 0;
    if (parent && parent->get_window()) parent->get_window()->get_origin(originX, originY);
    // The placement is relative to the parent window, but move() takes screen coordinates, so the
    // parent's origin is added.
    move(originX + at.left, originY + at.top);
    auto* list = Gtk::make_managed<FloatingConversationList>([this] { dismiss(); });
    // This window is a separate top level, outside the button's widget tree, so the list is given
    // the scope directly.
    list->setScope(&scope);
    add(*list);
    // A click outside hands the focus back to the window under it.
    signal_focus_out_event().connect([this](GdkEventFocus*) {
      // The check is put off until the focus change has settled: by then the window may have the
      // focus again or already be finishing.
      Glib::signal_idle().connect_once(whileAlive(*this, [this] {
        if (!finished() && !has_toplevel_focus()) dismiss();
      }));
      return false;
    });
  }

 protected:
  void dismiss() override { finishWith([] {}); }
};

}  // namespace

// Returns null when the button has no live scope or does not sit in a window.
Gtk::Window* showFloatingConversationList(Gtk::Widget& listButton) {
  Scope* scope = scopeAround(listButton);
  auto* parent = dynamic_cast<Gtk::Window*>(listButton.get_toplevel());
  if (!scope || scope->disposed() || !parent) return nullptr;
  int x = 0, y = 0;
  listButton.translate_coordinates(*parent, 0, 0, x, y);
  const FloatingListPlacement at = floatingListPlacement(x, y, listButton.get_allocated_width(),
                                                         parent->get_allocated_width(), parent->get_allocated_height());
  auto* window = new FloatingListWindow(parent, *scope, at);
  window->show_all();
  window->present();
  return window;
}

}  // namespace qv::shell
