/*
 * Gathers the inputs of the section items from their holders and draws the items as a side rail, a
 * phone bar and a sheet that slides in for the rest. navInputsProvider is the shared source: the
 * rail, the bar and the sheet's content each watch it and run buildNavItems on the result, so they
 * agree on items and badges. A tap travels the other way, by setting currentSectionProvider, which
 * the same views watch to mark the selected item. The sheet is a window of its own, so it is
 * handed the scope explicitly and closes before it changes the section.
 */
#include "app/shell/shell_nav_rail.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <memory>

#include "app/core/core_translate.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/shell/shell_account_menu.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_drag_strip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::shell {
namespace {

using core::NavSection;
using core::translateText;

// A summary as the rail shows it: a failing holder keeps the value it had before.
Summary summaryOrKept(Ref& ref, const Holder<Summary>& holder, const std::optional<NavInputs>& before,
                      Summary NavInputs::*field) {
  // Catching here keeps one failing summary from taking down the whole set of inputs. The member
  // pointer names the field to fall back on, so the same function serves each summary; on the
  // first run there is nothing before, and a failure gives none.
  try {
    return ref.watch(holder);
  } catch (...) {
    return before ? (*before).*field : std::nullopt;
  }
}

ui::NavDestinationButton* destinationButton(const NavItem& item, bool horizontal, bool selected, Scope& scope) {
  ui::NavDestination destination;
  destination.horizontal = horizontal;
  destination.icon = item.glyph;
  // The short form is used only in the vertical rail and only when there is one: the care item
  // reads "CSKH" there and "Chăm sóc KH" on the phone bar. Texts here are translated already.
  destination.label = !horizontal && !item.railLabel.empty() ? item.railLabel : item.label;
  destination.hint = item.tooltip;
  destination.selected = selected;
  destination.count = item.badge;
  destination.dotColor = item.dot;
  // The rail's captions stay inside its width, 2 px from each edge.
  if (!horizontal) destination.labelWidth = NavRail::kWidth - 4;
  // Only the section changes: an open conversation stays open.
  destination.onTap = [scope = &scope, section = item.section] {
    // The tap may come when the scope is already disposed; it is then ignored.
    if (!scope->disposed()) scope->set(currentSectionProvider, section);
  };
  auto* button = Gtk::make_managed<ui::NavDestinationButton>(std::move(destination));
  // A shorter rail form is only what shows; the button is still named by its whole label.
  setAccessible(*button, item.label, AccessibleRole::pushButton);
  return button;
}

// ---- The "Chức năng khác" sheet

// The sheet's content: live, so a badge or the section that changes while it is open shows.
class MoreSectionsContent : public View {
 public:
  explicit MoreSectionsContent(std::function<void(NavSection)> choose) : choose_(std::move(choose)) {}

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildRow(const NavItem& item, bool current);
  std::function<void(NavSection)> choose_;
};

// Builds one tappable line: icon tile, label, optional badge and chevron. The click handler holds
// its own copy of the callback and the section, so it needs neither the item nor this view's
// members after the row is built.
Gtk::Widget* MoreSectionsContent::buildRow(const NavItem& item, bool current) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  auto* row = Gtk::make_managed<ui::HoverRegion>(item.label, AccessibleRole::pushButton,
                                                 [choose = choose_, section = item.section] { choose(section); });
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  line->set_margin_start(12);
  line->set_margin_end(12);
  line->set_margin_top(10);
  line->set_margin_bottom(10);

  // One colour class serves both icon and label, so the current row stands out as a whole.
  const std::string colour = current ? "qv-fg-accent" : "qv-fg-muted";
  auto* tile = Gtk::make_managed<Gtk::Box>();
  tile->set_size_request(34, 34);
  ui::applyCss(*tile, "* { border-radius: 9px; background-color: " +
                          (current ? palette.accent.withOpacity(0.12) : palette.softFill).css() + "; }");
  auto* icon = ui::makeIcon(item.glyph, 18, colour);
  icon->set_halign(Gtk::ALIGN_CENTER);
  icon->set_valign(Gtk::ALIGN_CENTER);
  tile->pack_start(*icon, true, true);
  line->pack_start(*tile, false, false);

  auto* label = ui::makeText(item.label, 14, current ? 500 : 400, colour, true);
  label->set_xalign(0);
  line->pack_start(*label, true, true);

  // A badge of 0 or below adds no pill.
  if (item.badge >= 1) {
    // The whole number: the sheet has room for it.
    auto* pill = ui::makeText(std::to_string(item.badge), 11.5, 600, "qv-fg-white");
    ui::applyCss(*pill, "* { background-color: " + ui::status::alert.css() +
                            "; border-radius: 10px; padding: 1px 7px; min-width: 8px; }");
    pill->set_valign(Gtk::ALIGN_CENTER);
    line->pack_start(*pill, false, false);
  }
  auto* chevron = ui::makeIcon(ui::glyph::chevronRight, 18, "qv-fg-muted");
  chevron->set_valign(Gtk::ALIGN_CENTER);
  line->pack_start(*chevron, false, false);
  row->add(*line);
  return row;
}

std::string boxCss(const ui::AppPalette& palette) {
  return "* { border: 1px solid " + palette.border.css() + "; border-radius: 14px; }";
}

Gtk::Widget* MoreSectionsContent::build() {
  // Both holders are watched rather than read, so the rows follow a section change or a new badge.
  // With seven items in the full list, the sheet gets the last three.
  const NavSection current = watch(currentSectionProvider);
  const auto items = phoneSheetItems(buildNavItems(watch(navInputsProvider)));
  const ui::AppPalette& palette = ui::AppPalette::of(*this);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(14);
  column->set_margin_bottom(16);

  auto* title = ui::makeText(translateText("Chức năng khác"), 13, 500, "qv-fg-muted");
  title->set_xalign(0);
  title->set_margin_start(4);
  title->set_margin_bottom(10);
  column->pack_start(*title, false, false);

  // Up to four items all fit on the bar; skipping the box then avoids an empty bordered frame
  // above the account menu.
  if (!items.empty()) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    ui::applyCss(*box, boxCss(palette));
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Dividers go between rows only: three rows get two.
      if (i > 0) box->pack_start(*ui::buildDivider(), false, false);
      // Compares the section itself instead of calling selectedFor, the same rule
      // phoneMoreSelected follows, so the also-active sets play no part in the sheet.
      box->pack_start(*buildRow(items[i], items[i].section == current), false, false);
    }
    box->set_margin_bottom(12);
    column->pack_start(*box, false, false);
  }

  auto* accountBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  ui::applyCss(*accountBox, boxCss(palette));
  accountBox->pack_start(keyed<AccountMenu>("account", [] { return Gtk::make_managed<AccountMenu>(false); }), false,
                         false);
  column->pack_start(*accountBox, false, false);
  return column;
}

// The window around MoreSectionsContent. Both ways out that it defines, dismiss and choose, go
// through finishWith, and differ only in the step they pass to it. The scope is borrowed, not
// owned.
class MoreSectionsSheet : public ui::SelfClosingWindow {
 public:
  MoreSectionsSheet(Gtk::Window* parent, Scope& scope) : scope_(&scope) {
    ui::prepareModalWindow(*this, parent);
    set_title(translateText("Chức năng khác"));
    auto* content = Gtk::make_managed<MoreSectionsContent>([this](NavSection section) { choose(section); });
    // The content lives in a separate toplevel, so it has no view of the main window among its
    // ancestors to take a scope from. It gets the scope directly, before it joins the window.
    content->setScope(&scope);
    add(*content);
    // White in the light theme, the surface colour in the dark one; rounded at the top only.
    const ui::AppPalette& palette = ui::AppPalette::of(parent ? static_cast<Gtk::Widget&>(*parent) : *this);
    const ui::AppColor fill = palette.isDark ? palette.surface : ui::status::white;
    ui::applyCss(*this, "* { background-color: " + fill.css() + "; border-radius: 18px 18px 0 0; }");
    // A default height of -1 leaves the height to the content.
    if (parent) set_default_size(parent->get_allocated_width(), -1);
  }

  // Sits along the bottom of the parent window.
  void placeAtBottom(Gtk::Window* parent) {
    // Without a parent, or with one that has no GDK window because it is not realized yet, there
    // is no position to work from, and the sheet stays where it was put.
    if (!parent) return;
    auto gdkWindow = parent->get_window();
    if (!gdkWindow) return;
    int x = 0, y = 0;
    // The origin is in root window coordinates, which is what move expects.
    gdkWindow->get_origin(x, y);
    const int width = parent->get_allocated_width();
    const int height = parent->get_allocated_height();
    int minimum = 0, natural = 0;
    // The height is asked for at the parent's width, because wrapping content can need a different
    // height at another width.
    get_preferred_height_for_width(width, minimum, natural);
    resize(width, natural);
    // The offset puts the bottom edges together: a parent at y 50 and 800 high with a sheet of 300
    // gives 50 + 500 = 550. A sheet taller than the parent gets offset 0, so its top stays level
    // with the parent's top.
    move(x, y + std::max(0, height - natural));
  }

 protected:
  // Closes with nothing left to do, so the section stays as it was.
  void dismiss() override { finishWith([] {}); }

 private:
  void choose(NavSection section) {
    // The local copy lets the lambda capture the scope pointer instead of this, so the step that
    // follows the closing touches no member of the sheet.
    Scope* scope = scope_;
    // Closed first, then the section changes.
    finishWith([scope, section] {
      if (!scope->disposed()) scope->set(currentSectionProvider, section);
    });
  }

  Scope* scope_;
};

}  // namespace

const Holder<NavInputs> navInputsProvider{"navInputsProvider", [](Ref& ref) {
  // The previous inputs are fetched once, up front, and serve as the fallback for each summary and
  // for the unread total.
  const std::optional<NavInputs> before = ref.previous<NavInputs>();
  NavInputs in;
  in.tasks = summaryOrKept(ref, taskBootstrapProvider, before, &NavInputs::tasks);
  in.sales = summaryOrKept(ref, salesSummaryProvider, before, &NavInputs::sales);
  in.care = summaryOrKept(ref, careSummaryProvider, before, &NavInputs::care);
  in.approvals = summaryOrKept(ref, approvalsSummaryProvider, before, &NavInputs::approvals);
  in.documents = summaryOrKept(ref, documentsSummaryProvider, before, &NavInputs::documents);
  in.channels = summaryOrKept(ref, channelsSummaryProvider, before, &NavInputs::channels);
  in.marketingAccess = summaryOrKept(ref, marketingAccessProvider, before, &NavInputs::marketingAccess);
  if (needsMarketingTools(in.marketingAccess)) {
    // While the marketing access is present this field stays none. If that access later goes away
    // and the tools access fails on its first watch, there is therefore no earlier value to keep
    // and the marketing item is hidden.
    in.mktoolsAccess = summaryOrKept(ref, mktoolsAccessProvider, before, &NavInputs::mktoolsAccess);
  }
  in.callCenter = ref.watch(callCenterProvider);
  std::vector<std::string> orderStates;
  // Only the states are needed, and only their count enters the inputs: three queued orders of
  // which one is "synced" give 2.
  for (const auto& entry : ref.watch(sales::offlineQueueStateProvider).items) orderStates.push_back(entry.state);
  in.unsyncedOrders = unsyncedOrderCount(orderStates);
  try {
    in.unreadTotal = ref.watch(unreadTotalProvider);
  } catch (...) {
    // Same rule as for the summaries: a failure keeps the last total, or 0 on the first run.
    in.unreadTotal = before ? before->unreadTotal : 0;
  }
  in.notificationCount = ref.watch(notificationUnreadCountProvider);
  return in;
}};

// ---- The rail

NavRail::NavRail() {
  set_size_request(kWidth, -1);
}

Gtk::Widget* NavRail::build() {
  const NavSection current = watch(currentSectionProvider);
  const auto items = buildNavItems(watch(navInputsProvider));
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_size_request(kWidth, -1);
  column->get_style_context()->add_class("qv-bg-sidebar");
  column->pack_start(*ui::buildWindowDragStrip(kDragStripHeight), false, false);
  // selectedFor includes the also-active sets, so the chats button is lit while storage is on
  // show.
  for (const auto& item : items) {
    auto* button = destinationButton(item, false, item.selectedFor(current), scope());
    button->set_halign(Gtk::ALIGN_CENTER);
    column->pack_start(*button, false, false);
  }
  // The flexible space pushes the account button to the bottom.
  auto* account = &keyed<AccountMenu>("account", [] { return Gtk::make_managed<AccountMenu>(true); });
  account->set_halign(Gtk::ALIGN_CENTER);
  account->set_margin_top(4);
  account->set_margin_bottom(10);
  column->pack_end(*account, false, false);
  return column;
}

// ---- The phone bar

PhoneNavBar::PhoneNavBar() = default;

Gtk::Widget* PhoneNavBar::build() {
  const NavSection current = watch(currentSectionProvider);
  const auto items = buildNavItems(watch(navInputsProvider));
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  bar->get_style_context()->add_class("qv-bg-sidebar");
  auto* line = Gtk::make_managed<Gtk::Box>();
  line->set_size_request(-1, 1);
  line->get_style_context()->add_class("qv-bg-border");
  bar->pack_start(*line, false, false);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // Equal shares for all buttons: four items and "Thêm" take a fifth of the width each.
  buttons->set_homogeneous(true);
  buttons->set_size_request(-1, kHeight);
  // Both bounds are needed, since the list can be shorter than the bar: with only chats, tasks and
  // notifications there are three buttons before "Thêm".
  for (std::size_t i = 0; i < items.size() && i < static_cast<std::size_t>(kPhoneBarItems); ++i) {
    auto* button = destinationButton(items[i], true, items[i].selectedFor(current), scope());
    button->set_valign(Gtk::ALIGN_CENTER);
    buttons->pack_start(*button, true, true);
  }
  ui::NavDestination more;
  more.horizontal = true;
  more.icon = ui::glyph::add;
  more.label = translateText("Thêm");
  more.hint = translateText("Thêm");
  // Selection and badge are derived from the same list as the buttons above, so a section is
  // marked either on the bar or on "Thêm" and a badge is not counted in both places.
  more.selected = phoneMoreSelected(items, current);
  more.count = phoneMoreBadge(items);
  // The button is there even when no items are left over, because the sheet also holds the account
  // menu. This view is passed as the context from which the scope and the parent window are found.
  more.onTap = [this] { showMoreSectionsSheet(*this); };
  auto* moreButton = Gtk::make_managed<ui::NavDestinationButton>(std::move(more));
  moreButton->set_valign(Gtk::ALIGN_CENTER);
  buttons->pack_start(*moreButton, true, true);
  bar->pack_start(*buttons, false, false);
  return bar;
}

void showMoreSectionsSheet(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  // get_toplevel returns the topmost ancestor even if it is not a window; the cast then gives
  // null, and the sheet opens without a parent and is not repositioned.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* sheet = new MoreSectionsSheet(parent, *scope);
  // Showing comes before placing: hidden children take no part in GTK's size request, so measuring
  // first would leave the content out of the height.
  sheet->show_all();
  sheet->placeAtBottom(parent);
}

}  // namespace qv::shell
