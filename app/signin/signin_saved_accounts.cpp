/*
 * Shows the saved accounts as a chip of overlapping faces with a popover menu. The constructor
 * builds nothing: refresh() makes the chip and an empty menu from the current list, and has to be
 * called again for the chip to follow a change. The rows are made by fillMenu() when the menu
 * opens, from a fresh read of the same AppState, so they may be newer than the chip. Choosing and
 * removing are handed to the callbacks in actions_; nothing here changes the list.
 */
#include "app/signin/signin_saved_accounts.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/fixed.h>
#include <gtkmm/overlay.h>

#include <algorithm>

#include "app/signin/signin_widgets.h"
#include "app/core/core_server_address.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::signin {
namespace {

using core::accountDisplayName;
using core::StoredSession;
using ui::translateText;

const ui::AppColor kReadyDot = ui::status::secure;
const ui::AppColor kNotReadyDot = ui::brand::amber;
const ui::AppColor kNotReadyText = ui::status::insecure;

// A UserAvatar with a 10 px dot at its lower right: green when the account is ready.
class AccountStatusAvatar : public Gtk::Overlay {
 public:
  AccountStatusAvatar(const std::string& name, bool ready) : ready_(ready) {
    add(*Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, std::nullopt, 34));
    auto* dot = Gtk::make_managed<Gtk::DrawingArea>();
    dot->set_size_request(10, 10);
    dot->set_halign(Gtk::ALIGN_END);
    dot->set_valign(Gtk::ALIGN_END);
    dot->signal_draw().connect([this, dot](const Cairo::RefPtr<Cairo::Context>& cr) {
      // Two discs make the dot: one of radius 5 in the surface colour and one of radius 3.5 in the
      // status colour, which leaves a 1.5 px rim that sets the dot off from the face. The palette
      // is looked up while drawing, so the rim follows the theme.
      const double r = 5;
      cr->arc(r, r, r, 0, 2 * G_PI);
      ui::setSource(cr, ui::AppPalette::of(*dot).surface);
      cr->fill();
      cr->arc(r, r, r - 1.5, 0, 2 * G_PI);
      ui::setSource(cr, ready_ ? kReadyDot : kNotReadyDot);
      cr->fill();
      return true;
    });
    add_overlay(*dot);
  }

 private:
  // The draw handler runs long after the constructor has returned, so the flag is kept here rather
  // than captured from the parameter.
  bool ready_;
};

}  // namespace

std::string savedAccountsLabel(const std::vector<StoredSession>& accounts) {
  // Any count but one takes the plural form, so three accounts give "3 tài khoản". refresh()
  // returns before asking for a label when the list is empty.
  if (accounts.size() == 1) return accountDisplayName(accounts.front());
  return translateText("{length} tài khoản", {{"length", std::to_string(accounts.size())}});
}

SavedAccountsChip::SavedAccountsChip(std::shared_ptr<core::AppState> state, Actions actions)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), state_(std::move(state)), actions_(std::move(actions)) {}

void SavedAccountsChip::setBusy(bool busy) {
  busy_ = busy;
  // An open menu is refilled so its rows change at once; a closed one picks up busy_ the next time
  // it opens. Without saved accounts there is no menu.
  if (menu_ && menu_->is_visible()) fillMenu();
}

void SavedAccountsChip::refresh(ui::Brightness brightness) {
  // The open menu is closed before the chip it points to is destroyed. Both pointers are then
  // cleared, so with an empty list chip() and menu() return null rather than destroyed widgets.
  if (menu_) menu_->popdown();
  destroyChildren(*this);
  chip_ = nullptr;
  menu_ = nullptr;
  const std::vector<StoredSession> accounts = state_->accounts();
  if (accounts.empty()) return;

  auto* chip = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // At most three faces are shown, and the return above guarantees at least one.
  const int faces = static_cast<int>(std::min<std::size_t>(accounts.size(), 3));
  auto* stack = Gtk::make_managed<Gtk::Fixed>();
  // Faces are 24 px wide and set 17 px apart, so neighbours overlap by 7 px: three need 24 + 17 *
  // 2 = 58 px, one needs 24.
  stack->set_size_request(24 + 17 * (faces - 1), 24);
  const auto ring = ui::AppPalette::forBrightness(brightness).surface;
  // Later children paint over earlier ones: the first account goes in last, on top.
  for (int i = faces - 1; i >= 0; --i) {
    auto* face = Gtk::make_managed<ui::UserAvatar>(accountDisplayName(accounts[static_cast<std::size_t>(i)]), std::nullopt,
                                                   std::nullopt, 24, ring);
    stack->put(*face, 17 * i, 0);
  }
  row->pack_start(*stack, false, false);
  row->pack_start(*ui::makeText(savedAccountsLabel(accounts), 12.5, 600, "", true), false, false);
  row->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 15, "qv-fg-muted"), false, false);
  chip->add(*row);
  setAccessible(*chip, translateText("Tài khoản trên máy này"), AccessibleRole::pushButton, savedAccountsLabel(accounts));
  menu_ = Gtk::make_managed<Gtk::Popover>(*chip);
  menu_->set_position(Gtk::POS_BOTTOM);
  chip->signal_clicked().connect([this] {
    // The chip works as a toggle: a click while the menu is open closes it and does not refill it.
    if (menu_->is_visible()) {
      menu_->popdown();
      return;
    }
    fillMenu();
    menu_->popup();
  });
  // Waits for realize because a GTK widget has no GDK window to carry a cursor before then.
  chip->signal_realize().connect([chip] { ui::useHandCursor(*chip); });
  pack_start(*chip, false, false);
  chip_ = chip;
  show_all();
}

void SavedAccountsChip::fillMenu() {
  // A popover holds a single child, so the old column has to go before a new one can be added.
  destroyChildren(*menu_);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_border_width(8);
  auto* heading = ui::makeText(translateText("Tài khoản trên máy này"), 12, 600, "qv-fg-muted");
  heading->set_xalign(0);
  heading->set_margin_bottom(4);
  column->pack_start(*heading, false, false);
  for (const StoredSession& account : state_->accounts()) {
    // Readiness affects only the dot and the second line; an account that needs its password again
    // can still be chosen.
    const bool ready = account.isUsable();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* choose = Gtk::make_managed<Gtk::Button>();
    choose->get_style_context()->add_class("flat");
    // Only the choose button is disabled during a sign-in; the remove button beside it is left
    // alone.
    choose->set_sensitive(!busy_);
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    inner->pack_start(*Gtk::make_managed<AccountStatusAvatar>(accountDisplayName(account), ready), false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    texts->set_valign(Gtk::ALIGN_CENTER);
    auto* name = ui::makeText(accountDisplayName(account), 13, 600);
    name->set_xalign(0);
    name->set_line_wrap(true);
    // GTK honours the line limit only on a label that both wraps and ellipsizes, so these settings
    // belong together.
    name->set_lines(2);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    name->set_max_width_chars(24);
    const std::string address = core::serverAddressText(account.baseUrl);
    auto* line = ui::makeText(ready ? address : translateText("{label} · cần nhập lại mật khẩu", {{"label", address}}), 11.5,
                              400, ready ? "qv-fg-muted" : "", true);
    if (!ready) line->override_color(kNotReadyText.rgba());
    line->set_xalign(0);
    line->set_max_width_chars(30);
    texts->pack_start(*name, false, false);
    texts->pack_start(*line, false, false);
    inner->pack_start(*texts, true, true);
    choose->add(*inner);
    setAccessible(*choose, accountDisplayName(account), AccessibleRole::menuItem);
    // The account is captured by value, because the handler outlives the list this loop runs over.
    // The menu is closed first, so nothing here touches menu_ once pick has taken over.
    choose->signal_clicked().connect([this, account] {
      menu_->popdown();
      actions_.pick(account);
    });
    row->pack_start(*choose, true, true);
    // This handler neither closes the menu nor takes the row away; the row stays until refresh()
    // or the next fillMenu().
    row->pack_start(*smallIconButton(ui::glyph::trash, translateText("Xoá khỏi máy này"),
                                     [this, account] { actions_.remove(account); }),
                    false, false);
    column->pack_start(*row, false, false);
  }
  menu_->add(*column);
  column->show_all();
}

}  // namespace qv::signin
