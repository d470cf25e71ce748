/*
 * Builds the wallet cards and rearranges them by width at two levels. ZnsWalletSection reads the
 * watched load and lays one ZnsWalletCard per wallet in a grid of one or two columns; inside each
 * card a second WidthSwitch puts the balance button beside or below the texts. The switches get
 * builder functions instead of finished widgets, so those builders carry copies of the data they
 * need. The balance button passes its wallet on to editZnsWallet.
 */
#include "app/channels/channels_ui_zns_wallet.h"

#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <utility>
#include <vector>

#include "app/channels/channels_ui_zns_wallet_text.h"
#include "app/channels/channels_zns_wallet.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::channels {

using ui::translateText;

namespace {

// The wallet's badge is the Zalo blue.
constexpr ui::AppColor kBadgeColour = ui::channelKind::personZalo;

Gtk::Widget* buildBadge() {
  // The painter ignores the palette it is given, so the badge keeps its colour in light and dark
  // themes.
  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette&) { return ui::BoxDecoration{kBadgeColour, kBadgeColour, 0, 10}; });
  badge->set_size_request(38, 38);
  badge->set_valign(Gtk::ALIGN_START);
  auto* text = ui::makeColouredText("ZNS", 11, 700, ui::status::white, false);
  text->set_valign(Gtk::ALIGN_CENTER);
  text->set_halign(Gtk::ALIGN_CENTER);
  badge->content().pack_start(*text, true, true);
  return badge;
}

Gtk::Widget* buildBalanceButton(const Json& wallet) {
  // A balance of 0 is a number and so counts as known; only a value that is not a number asks for
  // a first entry.
  const bool known = znsWalletField(wallet, "estimated_balance").is_number();
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* label = ui::makeText(translateText(known ? "Cập nhật" : "Nhập số dư"), 13, 600, "qv-fg-accent");
  button->add(*label);
  button->get_style_context()->add_class("flat");
  button->set_valign(Gtk::ALIGN_CENTER);
  setAccessibleName(*button, label->get_text());
  // The wallet is captured by value, because the reference given to this function need not last
  // until a click. The button itself goes along as the widget from which the dialog finds its
  // surroundings.
  button->signal_clicked().connect([button, wallet] { editZnsWallet(wallet, *button); });
  return button;
}

Gtk::Widget* buildTexts(const Json& wallet, const ZnsWalletLevelStyle& level) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const Json& name = znsWalletField(wallet, "oa_name");
  auto* title = ui::makeText(translateText("Ví ZNS · {p}", {{"p", name.is_string() ? name.get<std::string>() : ""}}),
                             12.5, 500, "qv-fg-muted", true);
  title->set_xalign(0);
  titleRow->pack_start(*title, false, true);
  auto* pill = ui::buildStatusPill(level.label, level.colour, false);
  pill->set_valign(Gtk::ALIGN_CENTER);
  titleRow->pack_start(*pill, false, false);
  column->pack_start(*titleRow, false, false);

  const Json& balance = znsWalletField(wallet, "estimated_balance");
  Gtk::Label* amount = nullptr;
  // The type test has to come first, since the comparison below reads the value as a number. A
  // balance of zero or less takes the level's colour, and a positive one the normal text colour.
  if (!balance.is_number()) {
    amount = ui::makeText(translateText("Chưa nhập số dư ví"), 20, 700, "qv-fg-text", true);
  } else if (balance.get<double>() <= 0) {
    amount = ui::makeColouredText(znsMoneyText(balance), 20, 700, level.colour, true);
  } else {
    amount = ui::makeText(znsMoneyText(balance), 20, 700, "qv-fg-text", true);
  }
  amount->set_xalign(0);
  amount->set_name("zns-wallet-balance");
  column->pack_start(*amount, false, false);

  auto* detail = ui::makeText(znsWalletDetailText(wallet), 12, 400, "qv-fg-muted");
  detail->set_xalign(0);
  detail->set_line_wrap(true);
  // The two-line limit only works on a label that both wraps and ellipsizes, so these three
  // settings belong together.
  detail->set_lines(2);
  detail->set_ellipsize(Pango::ELLIPSIZE_END);
  // Keeps a long detail text from asking for its full width; the label wraps in the width its
  // column gets.
  detail->set_max_width_chars(1);
  detail->set_name("zns-wallet-detail");
  column->pack_start(*detail, false, false);
  return column;
}

// The badge and the texts, with the button closing the row when beside.
Gtk::Widget* buildCardBody(const Json& wallet, bool canManage, bool buttonBeside) {
  const ZnsWalletLevelStyle level = znsWalletLevel(znsWalletField(wallet, "level"));
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->pack_start(*buildBadge(), false, false);
  row->pack_start(*buildTexts(wallet, level), true, true);
  body->pack_start(*row, false, false);
  // Without the right to manage, both layouts of the card come out the same, with no button.
  if (!canManage) return body;
  Gtk::Widget* button = buildBalanceButton(wallet);
  if (buttonBeside) {
    row->pack_end(*button, false, false);
  } else {
    button->set_halign(Gtk::ALIGN_END);
    body->pack_start(*button, false, false);
  }
  return body;
}

}  // namespace

// The parameter is moved into wallet_ first, so everything below must read wallet_ and never
// wallet, which has been emptied.
ZnsWalletCard::ZnsWalletCard(Json wallet, bool canManage) : wallet_(std::move(wallet)) {
  const Json& level = znsWalletField(wallet_, "level");
  const ui::AppColor colour = znsWalletLevel(level).colour;
  const bool warns = znsWalletLevelWarns(level);
  // The painter runs later, with the palette of that moment, so it holds copies of the colour and
  // the flag. A warning level tints the border at half opacity.
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [colour, warns](const ui::AppPalette& p) {
        return ui::BoxDecoration{p.surface, warns ? colour.withOpacity(0.5) : p.border, 1, 12};
      },
      ui::Padding{14, 14, 14, 14});
  // The first builder serves narrow cards and the second takes over from the given width. That
  // width is the layout's, not the card's: the 380 px limit becomes 352 here.
  auto* layout = Gtk::make_managed<WidthSwitch>(
      [shown = wallet_, canManage](WidthSwitch&) { return buildCardBody(shown, canManage, false); });
  // The switch sits inside the card's 14 px sides.
  layout->from(kZnsWalletButtonBesideWidth - 28,
               [shown = wallet_, canManage](WidthSwitch&) { return buildCardBody(shown, canManage, true); });
  card->content().pack_start(*layout, true, true);
  set_name("zns-wallet-card");
  const Json& name = znsWalletField(wallet_, "oa_name");
  setAccessibleName(*this, translateText("Ví ZNS · {p}", {{"p", name.is_string() ? name.get<std::string>() : ""}}));
  add(*card);
}

Gtk::Widget* ZnsWalletSection::build() {
  const ZnsWalletLoad load = watch(znsWalletProvider);
  // Only the value is tested. Returning no widget, here and for an empty list, leaves the strip
  // without any content.
  if (!load.value) return nullptr;
  std::vector<Json> wallets = znsWalletItems(*load.value);
  if (wallets.empty()) return nullptr;
  const bool canManage = znsWalletCanManage(*load.value);
  // Captures copies because the width switch can call it again after this build has returned.
  auto grid = [wallets, canManage](int columns) {
    auto* rows = Gtk::make_managed<Gtk::Grid>();
    rows->set_column_spacing(kZnsWalletGap);
    rows->set_row_spacing(kZnsWalletGap);
    rows->set_column_homogeneous(true);
    for (std::size_t i = 0; i < wallets.size(); ++i) {
      auto* card = Gtk::make_managed<ZnsWalletCard>(wallets[i], canManage);
      card->set_hexpand(true);
      // Fills row by row: with two columns, the third wallet (i = 2) lands in column 0 of row 1.
      rows->attach(*card, static_cast<int>(i) % columns, static_cast<int>(i) / columns);
    }
    // A lone card of the last row keeps its column's width.
    if (columns > 1 && wallets.size() % columns != 0) {
      // With three wallets in two columns, 3 % 2 is 1, so an empty box fills column 1 of row 1.
      // One filler is enough because the grid is built with one or two columns only.
      auto* room = Gtk::make_managed<Gtk::Box>();
      room->set_hexpand(true);
      rows->attach(*room, columns - 1, static_cast<int>(wallets.size()) / columns);
    }
    return rows;
  };
  auto* layout = Gtk::make_managed<WidthSwitch>([grid](WidthSwitch&) { return grid(1); });
  layout->from(kZnsWalletTwoColumnsWidth, [grid](WidthSwitch&) { return grid(2); });
  layout->set_name("zns-wallet-section");
  return layout;
}

}  // namespace qv::channels
