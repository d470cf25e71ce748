/*
 * Draws the signed-in account as a button and opens a popover with the account menu from it. The
 * button is rebuilt when the watched session or connection state changes, while the popover stays
 * anchored to the surrounding view and is reused from one opening to the next. Its content is not
 * reused: a new panel is made at every opening and destroyed on an idle turn after the popover
 * hides. Menu items that lead elsewhere hand an action to the panel's choose callback, which
 * closes the menu first and runs the action later with the view as its context. The theme and
 * keep-on-top rows bypass that path and change their setting while the menu stays open.
 */
#include "app/shell/shell_account_menu.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <utility>

#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_server_address.h"
#include "app/core/core_translate.h"
#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_wallpaper_picker.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_attendance.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_holders.h"
#include "app/shell/shell_support.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::shell {

using core::accountDisplayName;
using core::StoredSession;
using core::translateText;

// ---- Derived values

std::string accountServerText(const StoredSession& account) { return core::serverAddressText(account.baseUrl); }

// An account whose display name already is its email shows the server instead, so that the two
// lines under each other don't repeat the same text. An account without an email also falls back
// to the server.
std::string accountSubtitle(const StoredSession& account) {
  if (account.email.empty() || account.email == accountDisplayName(account)) return accountServerText(account);
  return account.email;
}

// Names the server in both cases, because the subtitle leaves it out when it shows the email. With
// email E and server S the tooltip is "E · S"; without an email it is just S.
std::string accountSubtitleTooltip(const StoredSession& account) {
  const std::string server = accountServerText(account);
  if (account.email.empty()) return server;
  return account.email + " · " + server;
}

namespace {

constexpr int kItemWidth = 264;
// The header has margins of 10 px on both sides, and a size request doesn't include margins: 244 +
// 10 + 10 gives the 264 px of an item.
constexpr int kHeaderWidth = 244;
// At the least item height of 36 px, five accounts take 180 px and fit, while six need 216 px and
// scroll.
constexpr int kAccountListMaxHeight = 190;
constexpr int kAccountLabelMaxWidth = 190;
// More other accounts than this keep the list's scrollbar thumb visible.
constexpr std::size_t kAccountsWithoutThumb = 5;


// The status dot: 11 px across, a 2 px ring in the sidebar colour around green or amber.
class StatusDot : public Gtk::DrawingArea {
 public:
  explicit StatusDot(bool connected) : connected_(connected) {
    set_size_request(11, 11);
    set_halign(Gtk::ALIGN_END);
    set_valign(Gtk::ALIGN_END);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The larger disc goes first and the smaller one over it, so the ring is what remains
    // uncovered: 5.5 - 3.5 = 2 px. Swapping the two fills would hide the status colour.
    ui::setSource(cr, ui::AppPalette::of(*this).sidebar);
    cr->arc(5.5, 5.5, 5.5, 0, 2 * G_PI);
    cr->fill();
    ui::setSource(cr, connected_ ? ui::status::online : ui::brand::amber);
    cr->arc(5.5, 5.5, 3.5, 0, 2 * G_PI);
    cr->fill();
    return true;
  }

 private:
  bool connected_;
};

// The account's avatar with the status dot over its bottom-right corner, 1 px outside it.
Gtk::Widget* avatarWithDot(const StoredSession& account, bool connected) {
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  auto* base = Gtk::make_managed<Gtk::Box>();
  // One pixel more than the 34 px avatar, which sits at the top left. The 11 px dot aligned to the
  // far corner then covers 24 to 35 on both axes and sticks out by 1 px.
  base->set_size_request(35, 35);
  auto* avatar = Gtk::make_managed<chat::StoredUserAvatar>(account.userId, 34, accountDisplayName(account));
  avatar->set_halign(Gtk::ALIGN_START);
  avatar->set_valign(Gtk::ALIGN_START);
  base->pack_start(*avatar, false, false);
  overlay->add(*base);
  auto* dot = Gtk::make_managed<StatusDot>(connected);
  overlay->add_overlay(*dot);
  // Lets pointer events over the dot through to what lies beneath it.
  overlay->set_overlay_pass_through(*dot, true);
  // Without these alignments a taller or wider parent could stretch the overlay, and the dot,
  // aligned to its end, would drift away from the avatar.
  overlay->set_halign(Gtk::ALIGN_START);
  overlay->set_valign(Gtk::ALIGN_CENTER);
  return overlay;
}

// A hover fill in a box of the given radius; rest gives the fill when not hovered.
ui::FillBox* hoverFill(ui::HoverRegion& region, double radius, ui::FillBox::Target rest = {}) {
  // The fill becomes the region's child and is returned for the caller to pack its content into.
  // The colour callback keeps a reference to the region, so the fill must not be moved to a place
  // where it could outlive that region.
  auto* fill = Gtk::make_managed<ui::FillBox>(
      Gtk::ORIENTATION_HORIZONTAL, radius, 120, [&region, rest](const ui::AppPalette& p) {
        if (region.hovered()) return p.softFill;
        return rest ? rest(p) : ui::status::clear;
      });
  // The colour is worked out in the callback above, so a change of hover needs nothing more than a
  // refresh.
  region.setOnHoverChanged([fill](bool) { fill->refresh(); });
  region.add(*fill);
  return fill;
}

// Avatars and switches draw in windows of their own, which would keep clicks from reaching the
// region below them: the region takes every click over its area.
void takeClicks(ui::HoverRegion& region) { region.set_above_child(true); }

// A box whose width never goes beyond a limit (its children ellipsize inside).
class CappedWidthBox : public Gtk::Box {
 public:
  explicit CappedWidthBox(int maxWidth) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), maxWidth_(maxWidth) {}

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    Gtk::Box::get_preferred_width_vfunc(minimum, natural);
    // Minimum and natural width get the same cap, which keeps the minimum from exceeding the
    // natural width: 40 and 300 become 40 and 190 with a limit of 190. This bounds what the box
    // asks for, so a long name can't widen the menu; a parent that lets it expand may still
    // allocate more.
    minimum = std::min(minimum, maxWidth_);
    natural = std::min(natural, maxWidth_);
  }

 private:
  int maxWidth_;
};

Gtk::Label* menuText(const std::string& text, double size = 14) {
  return ui::makeText(text, size, 400, "qv-fg-menu-text", true);
}

// One entry of the menu: 264 x 36 .. 52 px, 10 px in, a leading widget (18 px glyph or an
// avatar), the label and an optional trailing widget; choosing it closes the menu.
ui::HoverRegion* menuItem(const std::string& name, Gtk::Widget* leading, Gtk::Widget* label, Gtk::Widget* trailing,
                          std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::menuItem, std::move(onTap));
  takeClicks(*region);
  auto* fill = hoverFill(*region, 6);
  // A size request is a lower bound, so an item with taller content grows beyond 36 px instead of
  // clipping it.
  fill->set_size_request(kItemWidth, 36);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(10);
  row->set_margin_end(10);
  leading->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*leading, false, false);
  label->set_valign(Gtk::ALIGN_CENTER);
  // The label takes the spare width, which pushes a trailing widget to the right edge.
  row->pack_start(*label, true, true);
  if (trailing) {
    trailing->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*trailing, false, false);
  }
  fill->pack_start(*row, true, true);
  return region;
}

// The label serves both as the visible text and as the name given to the region.
ui::HoverRegion* glyphItem(char32_t glyph, const std::string& label, std::function<void()> onTap) {
  return menuItem(label, ui::makeIcon(glyph, 18, "qv-fg-muted"), menuText(label), nullptr, std::move(onTap));
}

// The menu's divider: 11 px high, a 1 px line indented 6 px.
Gtk::Widget* menuDividerRow() { return insetDivider(11, 6); }

// A tile of the lower block: 58 px, glyph above the label, the text colour at 4.5 % behind.
ui::HoverRegion* tile(char32_t glyph, const std::string& label, const std::string& hint, std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::menuItem, std::move(onTap));
  // The faint tint shows at rest; on hover the palette's soft fill replaces it rather than being
  // drawn over it.
  auto* fill = hoverFill(*region, 8, [](const ui::AppPalette& p) { return p.text.withOpacity(0.045); });
  // The width is left to the grid the tiles are placed in. With equal columns and a 6 px gap, a
  // 264 px grid gives each tile (264 - 6) / 2 = 129 px.
  fill->set_size_request(-1, 58);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 5);
  column->set_margin_start(6);
  column->set_margin_end(6);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->pack_start(*ui::makeIcon(glyph, 19, "qv-fg-muted"), false, false);
  auto* text = ui::makeText(label, 12.5, 400, "qv-fg-menu-text", true);
  text->set_xalign(0.5);
  column->pack_start(*text, false, false);
  fill->pack_start(*column, true, true);
  region->set_tooltip_text(hint);
  region->set_hexpand(true);
  return region;
}

// "Giao diện" with the theme-mode picker bound to the root's notifier; it follows the notifier
// in place, so a choice leaves the menu open.
class ThemeRow : public View {
 protected:
  Gtk::Widget* build() override {
    auto notifier = scope().read(session::themeModeProvider);
    const core::ThemeMode mode = watch(*notifier);
    // The picker is looked up by key, so a rebuild after a change of mode can go on using the one
    // the user is clicking. The mode passed to the factory is just its starting value.
    auto& picker = keyed<ui::ThemeModePicker>("picker", [notifier, mode] {
      return Gtk::make_managed<ui::ThemeModePicker>(mode, [notifier](core::ThemeMode chosen) { notifier->set(chosen); });
    });
    // Brings a picker kept from an earlier build up to the current mode, which the factory's
    // argument doesn't do.
    picker.setMode(mode);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->set_size_request(kItemWidth, 36);
    row->set_margin_start(10);
    row->set_margin_end(6);
    row->set_margin_top(2);
    row->set_margin_bottom(2);
    auto* glyph = ui::makeIcon(ui::glyph::themeLight, 18, "qv-fg-muted");
    row->pack_start(*glyph, false, false);
    row->pack_start(*menuText(translateText("Giao diện")), true, true);
    picker.set_valign(Gtk::ALIGN_CENTER);
    row->pack_end(picker, false, false);
    return row;
  }
};

// "Luôn trên cùng": the pin glyph and the switch follow the keep-on-top flag in place. The flag
// lives in the process's root scope (where setAlwaysOnTop keeps it), so it is followed there.
class KeepOnTopRow : public View {
 public:
  // The row listens by hand instead of with watch, since the flag is in the root scope and not in
  // the scope this view belongs to. A change marks the row dirty, and the next build reads the
  // flag again.
  KeepOnTopRow()
      : listening_(core::rootScope().listen(core::keepOnTopProvider, [this](const bool&) { markDirty(); })) {}

 protected:
  Gtk::Widget* build() override {
    const bool on = core::rootScope().read(core::keepOnTopProvider);
    const std::string label = translateText("Luôn trên cùng");
    // Looks up the scope when the toggle is used, not when the row is built. The switch and the
    // region around it share this one action, and the region lies above its children, so a click
    // on the switch reaches the region and toggles once.
    auto toggle = [this] { toggleAlwaysOnTop(scope()); };
    auto& toggleSwitch = keyed<ui::CompactSwitch>("switch", [on, toggle, label] {
      // The switch's proposed value is ignored. What it shows comes from the flag, through
      // setValue in each build.
      return Gtk::make_managed<ui::CompactSwitch>(on, [toggle](bool) { toggle(); }, std::nullopt, label);
    });
    toggleSwitch.setValue(on);
    auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::toggleButton, toggle);
    takeClicks(*region);
    region->set_tooltip_text(translateText("Luôn hiện cửa sổ Quorvel trên các cửa sổ khác ({p}+Shift+P)", {{"p", "Ctrl"}}));
    auto* fill = hoverFill(*region, 8);
    fill->set_size_request(kItemWidth, 36);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->set_margin_start(10);
    row->set_margin_end(10);
    row->set_margin_top(2);
    row->set_margin_bottom(2);
    auto* glyph = ui::makeIcon(on ? ui::glyph::toolkitPinFilled : ui::glyph::toolkitPinOutlined, 18, "qv-fg-muted");
    setAccessibleName(*glyph, on ? "pin-filled" : "pin-outlined");
    row->pack_start(*glyph, false, false);
    row->pack_start(*menuText(label), true, true);
    row->pack_end(toggleSwitch, false, false);
    fill->pack_start(*row, true, true);
    return region;
  }

 private:
  // The callback captures this, so the subscription is a member and lives no longer than the row.
  Subscription listening_;
};

}  // namespace

// ---- The menu's content

AccountMenuPanel::AccountMenuPanel(Choose choose) : choose_(std::move(choose)) {}

// Builds the whole menu from top to bottom for the session's latest account. The watched session
// and account actions can cause a rebuild while the menu is open, so nothing built here should be
// kept by pointer across builds.
Gtk::Widget* AccountMenuPanel::build() {
  session::AccountSession* session = watch(session::sessionProvider);
  const StoredSession account = session->latestAccount();
  const session::AccountActionsPtr actions = watch(session::accountActionsProvider);
  const std::shared_ptr<core::AppState> state = scope().read(core::authStoreProvider);
  // Without an app state the account counts as having no PIN, and the menu offers the PIN tile
  // instead of the lock tile.
  const bool hasPin = state && state->hasPin(account);
  const std::string name = accountDisplayName(account);
  // The item callbacks copy this local rather than reach through the panel. They likewise hold the
  // actions and the target account by value, because the action they pass on may run after the
  // panel has been destroyed.
  auto choose = choose_;

  auto* menu = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  menu->set_margin_start(6);
  menu->set_margin_end(6);
  menu->set_margin_top(6);
  menu->set_margin_bottom(6);

  // 1. Who is signed in, with today's attendance.
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->set_size_request(kHeaderWidth, -1);
  header->set_margin_start(10);
  header->set_margin_end(10);
  header->set_margin_top(6);
  header->set_margin_bottom(6);
  auto* avatar = Gtk::make_managed<chat::StoredUserAvatar>(account.userId, 36, name);
  avatar->set_valign(Gtk::ALIGN_START);
  header->pack_start(*avatar, false, false);
  auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  who->pack_start(*ui::makeText(name, 14, 500, {}, true), false, false);
  auto* subtitle = ui::makeText(accountSubtitle(account), 12, 400, "qv-fg-muted", true);
  subtitle->set_tooltip_text(accountSubtitleTooltip(account));
  who->pack_start(*subtitle, false, false);
  who->pack_start(*Gtk::make_managed<AttendanceCard>(), false, false);
  header->pack_start(*who, true, true);
  menu->pack_start(*header, false, false);
  menu->pack_start(*menuDividerRow(), false, false);

  // 2. The other saved accounts, one click to switch.
  const auto others = otherAccounts(actions->listAccounts(), account);
  // With no other account the list is left out altogether, and the item for adding an account
  // follows the first divider directly.
  if (!others.empty()) {
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    for (const StoredSession& other : others) {
      const std::string otherName = accountDisplayName(other);
      auto* texts = Gtk::make_managed<CappedWidthBox>(kAccountLabelMaxWidth);
      texts->pack_start(*menuText(otherName), false, true);
      auto* server = ui::makeText("  " + accountServerText(other), 12, 400, "qv-fg-muted", true);
      texts->pack_start(*server, false, true);
      Gtk::Widget* warning = nullptr;
      // The warning just marks the account. Choosing the item still calls switchTo, as it does for
      // a usable one.
      if (!other.isUsable()) {
        warning = ui::makeIcon(ui::glyph::warning, 14, "qv-fg-amber");
        warning->set_tooltip_text(translateText("Cần đăng nhập lại"));
      }
      auto* face = Gtk::make_managed<ui::UserAvatar>(otherName, std::nullopt, std::nullopt, 22);
      list->pack_start(*menuItem(otherName, face, texts, warning,
                                 [choose, actions, other] {
                                   choose([actions, other](Gtk::Widget&) { actions->switchTo(other); });
                                 }),
                       false, false);
    }
    // Five other accounts leave the thumb's flag false, six set it.
    auto* scroller = ui::buildControlledScrollbar(list, others.size() > kAccountsWithoutThumb);
    scroller->set_max_content_height(kAccountListMaxHeight);
    // Makes the scroller as tall as its list up to the maximum, so two accounts of 36 px take 72
    // px and not the full 190.
    scroller->set_propagate_natural_height(true);
    menu->pack_start(*scroller, false, false);
  }

  // 3. Adding an account.
  menu->pack_start(*glyphItem(ui::glyph::addAccount, translateText("Thêm tài khoản"),
                              [choose, actions] { choose([actions](Gtk::Widget&) { actions->addAccount(); }); }),
                   false, false);
  menu->pack_start(*menuDividerRow(), false, false);

  // 4. Theme and keep-on-top act in place.
  menu->pack_start(*Gtk::make_managed<ThemeRow>(), false, false);
  // This row and the theme row don't get the choose callback, which is why using them doesn't
  // close the menu.
  menu->pack_start(*Gtk::make_managed<KeepOnTopRow>(), false, false);

  // 5. The four tiles.
  auto* tiles = Gtk::make_managed<Gtk::Grid>();
  tiles->set_size_request(kItemWidth, -1);
  tiles->set_row_spacing(6);
  tiles->set_column_spacing(6);
  tiles->set_column_homogeneous(true);
  tiles->set_margin_top(4);
  tiles->set_margin_bottom(2);
  const std::string quickReplies = translateText("Tin nhắn nhanh");
  const std::string wallpaper = translateText("Hình nền");
  const std::string settings = translateText("Cài đặt");
  tiles->attach(*tile(ui::glyph::quickReply, quickReplies, quickReplies,
                      [choose] { choose([](Gtk::Widget& context) { showQuickRepliesManager(context); }); }),
                0, 0);
  tiles->attach(*tile(ui::glyph::wallpaper, wallpaper, wallpaper,
                      [choose] { choose([](Gtk::Widget& context) { chat::showWallpaperPicker(context); }); }),
                1, 0);
  // Either branch fills the cell at column 0, row 1, so the grid keeps its two by two shape. With
  // a PIN the tile locks at once; without one it opens the settings at the privacy section.
  if (hasPin) {
    const std::string lock = translateText("Khoá ngay");
    tiles->attach(*tile(ui::glyph::lock, lock, lock,
                        [choose, actions] { choose([actions](Gtk::Widget&) { actions->lockNow(); }); }),
                  0, 1);
  } else {
    const std::string pin = translateText("Mã PIN");
    tiles->attach(*tile(ui::glyph::pin, pin, pin,
                        [choose] {
                          choose([](Gtk::Widget& context) {
                            openSettingsWindow(context, core::SettingsSection::privacy);
                          });
                        }),
                  0, 1);
  }
  // The tooltip adds the keyboard shortcut, which the short label has no room for. No section is
  // passed here, unlike for the PIN tile.
  tiles->attach(*tile(ui::glyph::settings, settings, translateText("Cài đặt ({p})", {{"p", "Ctrl+,"}}),
                      [choose] { choose([](Gtk::Widget& context) { openSettingsWindow(context); }); }),
                1, 1);
  menu->pack_start(*tiles, false, false);
  menu->pack_start(*menuDividerRow(), false, false);

  // 6. Logging out, after the log-out dialog.
  menu->pack_start(*glyphItem(ui::glyph::logout, translateText("Đăng xuất"),
                              [choose] { choose([](Gtk::Widget& context) { confirmAndLogout(context); }); }),
                   false, false);
  return menu;
}

// ---- The button and the menu

AccountMenu::AccountMenu(bool compact) : compact_(compact) {}

// The panel belongs to the popover's content, so the pointer is cleared before the popover goes.
// Handlers that run during the drop then see no open menu, and idle calls still queued are stopped
// by their widget guards.
AccountMenu::~AccountMenu() {
  panel_ = nullptr;
  popover_.drop();
}

// Rebuilds the button when the session or the connection state changes. An open menu is not
// touched, because the popover hangs on this view and not on the region made here.
Gtk::Widget* AccountMenu::build() {
  session::AccountSession* session = watch(session::sessionProvider);
  const StoredSession account = session->latestAccount();
  // No answer yet counts as connected.
  const bool connected = watch(session::serverConnectedProvider).value_or(true);
  const std::string name = accountDisplayName(account);

  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::pushButton, [this] { toggleMenu(); });
  takeClicks(*region);
  if (compact_) {
    // The face is 35 px plus margins of 6 and 5, thus 46 px each way, and a radius of 23 makes the
    // hover fill a circle.
    auto* fill = hoverFill(*region, 23);
    auto* face = avatarWithDot(account, connected);
    face->set_margin_start(6);
    face->set_margin_end(5);
    face->set_margin_top(6);
    face->set_margin_bottom(5);
    fill->pack_start(*face, false, false);
    fill->set_halign(Gtk::ALIGN_CENTER);
    region->set_tooltip_text(translateText("{name} — tài khoản, giao diện, đăng xuất", {{"name", name}}));
  } else {
    auto* fill = hoverFill(*region, 0);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->set_margin_start(14);
    row->set_margin_top(10);
    row->set_margin_end(10);
    row->set_margin_bottom(12);
    row->pack_start(*avatarWithDot(account, connected), false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    texts->set_valign(Gtk::ALIGN_CENTER);
    texts->pack_start(*ui::makeText(name, 13.5, 500, {}, true), false, false);
    texts->pack_start(*ui::makeText(translateText(connected ? "Đang hoạt động" : "Đang kết nối lại…"), 11.5, 400,
                                    "qv-fg-muted", true),
                      false, false);
    row->pack_start(*texts, true, true);
    auto* glyph = ui::makeIcon(ui::glyph::reconnecting, 18, "qv-fg-muted");
    glyph->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*glyph, false, false);
    fill->pack_start(*row, true, true);
  }
  // Puts the connection state into words for assistive technology; in the compact layout it is
  // otherwise visible only as the dot's colour.
  setAccessibleDescription(*region, connected ? "connected" : "reconnecting");
  // Replaced at every build, so the popover's closed handler measures the button now on screen and
  // not a destroyed one.
  button_ = region;
  return region;
}

// The popover survives between openings, and the panel can linger until the idle turn after a
// hide, so neither pointer alone proves that the menu is open; visibility has to be checked as
// well.
bool AccountMenu::menuOpen() const { return popover_.get() && panel_ && popover_.get()->get_visible(); }

// A press on the button while the menu is open closes the popover before the click arrives here.
// Without the flag that click would find the menu closed and open it again. The flag is spent on
// one click, so the next one works normally.
void AccountMenu::toggleMenu() {
  if (swallowRelease_) {
    swallowRelease_ = false;
    return;
  }
  if (menuOpen()) {
    closeMenu();
  } else {
    openMenu();
  }
}

// Just starts the closing. The panel is removed later by the hide handler, which makes this
// callable from inside one of the panel's own items.
void AccountMenu::closeMenu() {
  if (Gtk::Popover* popover = popover_.get()) popover->popdown();
}

void AccountMenu::openMenu() {
  Scope* own = findScope();
  // Outside any scope the panel could not be built, so the click does nothing.
  if (!own) return;
  // The signal handlers below are connected for a new popover alone; connecting them at every
  // opening would run them several times per close.
  const bool fresh = popover_.get() == nullptr;
  // Anchored to this view, which outlives every rebuild of the button.
  Gtk::Popover& popover = popover_.ensure(*this);
  if (fresh) {
    popover.set_position(compact_ ? Gtk::POS_RIGHT : Gtk::POS_TOP);
    popover.signal_closed().connect([this] {
      // Closed by a press on the button itself: that click's release must not reopen it.
      GdkEvent* event = gtk_get_current_event();
      if (event && event->type == GDK_BUTTON_PRESS && button_ && button_->get_window()) {
        // The button has no window of its own: its allocation is in its parent's window.
        int ox = 0, oy = 0;
        button_->get_window()->get_origin(ox, oy);
        const Gtk::Allocation a = button_->get_allocation();
        // Turns root coordinates into button coordinates. With the window's origin at (100, 50),
        // the button at (0, 600) sized 200 x 56 and a press at (150, 700), this gives (50, 50),
        // which is inside, so the coming click is swallowed.
        const double x = event->button.x_root - ox - a.get_x();
        const double y = event->button.y_root - oy - a.get_y();
        // A press elsewhere stores false, so closing the menu from outside doesn't cost the button
        // its next click. The right and bottom edges are exclusive.
        swallowRelease_ = x >= 0 && y >= 0 && x < a.get_width() && y < a.get_height();
      }
      if (event) gdk_event_free(event);
    });
    popover.signal_hide().connect([this] {
      // Dropped on a later turn: the hide may come from inside one of the panel's handlers.
      Glib::signal_idle().connect_once([guard = WidgetGuard(*this), this] {
        if (guard.alive()) dropPanel();
      });
    });
  }
  // The idle removal queued by the last hide may not have run yet. The old panel has to go now,
  // since a popover holds a single child.
  dropPanel();
  // Receives the action of a chosen item. The menu is closed first and the action waits for an
  // idle turn, so it runs neither inside the item's click handler nor under the popover's grab.
  panel_ = Gtk::make_managed<AccountMenuPanel>([this](std::function<void(Gtk::Widget&)> action) {
    closeMenu();
    // The action runs after the menu closed, with this button as the context of its dialogs.
    Glib::signal_idle().connect_once([guard = WidgetGuard(*this), this, action = std::move(action)] {
      if (guard.alive()) action(*this);
    });
  });
  // Hands the panel this view's scope, so that its watches and reads resolve against the same
  // providers as the button. It must be set before the rebuild below.
  panel_->setScope(own);
  popover.add(*panel_);
  // Runs the pending builds now, so that show_all reaches the panel's content and the popover
  // opens at its real size.
  View::rebuildDirtyViews();
  panel_->show_all();
  // The rectangle is in this view's coordinates, moved 8 px right and 4 px down. For a 200 x 60
  // view it spans 8 to 208 and 4 to 64, so a popover on top points at x = 108, y = 4. The lower
  // bound of 1 keeps it from being empty before the view has a size.
  popover.set_pointing_to(Gdk::Rectangle(8, 4, std::max(1, get_allocated_width()), std::max(1, get_allocated_height())));
  popover.popup();
}

// Destroys the popover's content and keeps the popover. Calling it again is harmless, as a missing
// popover or panel just leaves the pointer null.
void AccountMenu::dropPanel() {
  Gtk::Popover* popover = popover_.get();
  if (!popover || !panel_) {
    panel_ = nullptr;
    return;
  }
  // The menu may have been reopened between the hide and its idle turn. The panel is then the new
  // one in use and must stay.
  if (popover->get_visible()) return;
  destroyChildren(*popover);
  panel_ = nullptr;
}

}  // namespace qv::shell
