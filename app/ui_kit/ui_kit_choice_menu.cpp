#include "app/ui_kit/ui_kit_choice_menu.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {

namespace {

constexpr double kNamePx = 13;
constexpr double kDetailPx = 11.5;
constexpr double kBadgePx = 10.5;
constexpr double kCheckPx = 15;
constexpr int kGap = 10;
// The menu item's own side padding (theme: 12 px each side).
constexpr int kItemPadding = 24;

// An entry's texts: the name (and its pill) over the detail.
struct NameLine {
  Gtk::Box* box = nullptr;
  Gtk::Label* name = nullptr;
  Gtk::Label* detail = nullptr;
};

Gtk::Widget* badgePill(const std::string& text, const AppColor& accent) {
  auto* pill = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, tintedLook(accent, 0.12, 8),
                                             Padding{7, 1, 7, 1});
  pill->content().pack_start(*makeColouredText(text, kBadgePx, 600, accent, false), false, false);
  pill->set_valign(Gtk::ALIGN_CENTER);
  return pill;
}

Gtk::Label* makeCheck(const ChoiceMenuEntry& entry, const ChoiceMenuLook& look) {
  Gtk::Label* check = makeColouredIcon(glyph::check, kCheckPx, look.accent);
  check->set_valign(Gtk::ALIGN_CENTER);
  // Kept in place, unseen, so every name starts at the same x.
  if (!entry.current) check->set_opacity(0);
  return check;
}

NameLine makeTexts(const ChoiceMenuEntry& entry, const ChoiceMenuLook& look) {
  NameLine line;
  line.box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  line.box->set_valign(Gtk::ALIGN_CENTER);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  line.name = entry.current ? makeColouredText(entry.name, kNamePx, 700, look.accent, true)
                            : makeText(entry.name, kNamePx, 400, "qv-fg-menu-text", true);
  line.name->set_xalign(0);
  top->pack_start(*line.name, false, true);
  if (!entry.badge.empty()) top->pack_start(*badgePill(entry.badge, look.accent), false, false);
  line.box->pack_start(*top, false, false);
  if (!entry.detail.empty()) {
    line.detail = makeText(entry.detail, kDetailPx, 400, "qv-fg-muted", true);
    line.detail->set_xalign(0);
    line.box->pack_start(*line.detail, false, false);
  }
  return line;
}

// The row's width with its texts whole.
int naturalWidth(Gtk::Widget& row) {
  int minimum = 0, natural = 0;
  row.get_preferred_width(minimum, natural);
  return natural;
}

}  // namespace

int choiceMenuWidth(const std::vector<ChoiceMenuEntry>& entries, const ChoiceMenuLook& look, int anchorWidth) {
  int widest = anchorWidth;
  for (const ChoiceMenuEntry& entry : entries) {
    Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, kGap);
    row.pack_start(*makeCheck(entry, look), false, false);
    row.pack_start(*makeTexts(entry, look).box, true, true);
    row.show_all();
    widest = std::max(widest, naturalWidth(row) + kItemPadding);
  }
  return std::clamp(widest, look.minWidth, std::max(look.minWidth, look.maxWidth));
}

Gtk::MenuItem* buildChoiceMenuItem(const ChoiceMenuEntry& entry, const ChoiceMenuLook& look, int width) {
  auto* item = Gtk::make_managed<Gtk::MenuItem>();
  item->get_style_context()->add_class("qv-menu-entry");
  const int inner = std::max(0, width - kItemPadding);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kGap);
  row->set_size_request(inner, look.rowHeight);
  row->pack_start(*makeCheck(entry, look), false, false);
  row->pack_start(*makeTexts(entry, look).box, true, true);
  // The row's width rules: a long text is cut, never widening the menu.
  auto* limit = Gtk::make_managed<WidthLimit>();
  limit->setMaxWidth(inner);
  limit->add(*row);
  item->add(*limit);
  setAccessible(*item, entry.name, AccessibleRole::menuItem, entry.detail);
  return item;
}

void popChoiceMenu(Gtk::Widget& anchor, const std::vector<ChoiceMenuEntry>& entries, const ChoiceMenuLook& look,
                   std::function<void(const std::string& key)> onChosen) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  // The check is the row's own: no room is kept for a toggle, which would widen the menu.
  menu->set_reserve_toggle_size(false);
  auto chosen = std::make_shared<std::function<void(const std::string&)>>(std::move(onChosen));
  const WidgetGuard anchorAlive(anchor);
  const int width = choiceMenuWidth(entries, look, anchor.get_allocated_width());
  for (const ChoiceMenuEntry& entry : entries) {
    Gtk::MenuItem* item = buildChoiceMenuItem(entry, look, width);
    item->signal_activate().connect([anchorAlive, chosen, key = entry.key] {
      Glib::signal_idle().connect_once([anchorAlive, chosen, key] {
        if (anchorAlive.alive() && *chosen) (*chosen)(key);
      });
    });
    menu->append(*item);
  }
  menu->signal_deactivate().connect([menu] { destroyLater(*menu); });
  // Not attached to its button: assistive technology lists a button's menu only as a window of
  // its own. So it closes by itself when the button leaves the screen.
  anchor.signal_unmap().connect(whileAlive(*menu, [menu] { menu->popdown(); }));
  menu->show_all();
  const Gdk::Gravity side = look.alignEnd ? Gdk::GRAVITY_SOUTH_EAST : Gdk::GRAVITY_SOUTH_WEST;
  const Gdk::Gravity corner = look.alignEnd ? Gdk::GRAVITY_NORTH_EAST : Gdk::GRAVITY_NORTH_WEST;
  menu->popup_at_widget(&anchor, side, corner, nullptr);
}

}  // namespace qv::ui
