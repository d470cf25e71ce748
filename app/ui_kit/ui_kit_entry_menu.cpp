/*
 * Builds a fresh menu for every opening, pops it up at a widget and reports the chosen entry by
 * its key. The button variant asks its callback for the entries at each click and hands them to
 * the same popup function. Popping up returns at once, so the handlers must own whatever they use
 * later.
 */
#include "app/ui_kit/ui_kit_entry_menu.h"

#include <gtkmm/button.h>
#include <gtkmm/menu.h>
#include <gtkmm/separatormenuitem.h>

#include <memory>
#include <utility>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {

void popEntryMenu(Gtk::Widget& anchor, const std::vector<MenuEntry>& entries, ActionCallback onChosen) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  // One callback shared by all items; it lives as long as a handler still holds it, well after
  // this function has returned.
  auto chosen = std::make_shared<ActionCallback>(std::move(onChosen));
  for (const MenuEntry& entry : entries) {
    if (entry.dividerBefore) menu->append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
    Gtk::MenuItem* item = buildMenuEntryItem(entry.glyph, entry.label, entry.danger);
    // The key is copied, because the entries may be a temporary that is gone before the user
    // chooses.
    item->signal_activate().connect(whileAlive(anchor, [chosen, key = entry.key] {
      if (*chosen) (*chosen)(key);
    }));
    menu->append(*item);
  }
  // GTK deactivates the menu before it activates the chosen item, so destroying it right here
  // would come too early for that item's handler.
  menu->signal_deactivate().connect([menu] { destroyLater(*menu); });
  menu->show_all();
  menu->attach_to_widget(anchor);
  // Joins the menu's top right corner to the anchor's bottom right, so it opens below with right
  // edges in line.
  menu->popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST, nullptr);
}

Gtk::Button* buildActionMenuButton(std::function<std::vector<MenuEntry>()> entries, ActionCallback onChosen,
                                   const std::string& tooltip) {
  Gtk::Button* button = makeIconButton(glyph::more, 17, tooltip.empty() ? core::translateText("Thao tác") : tooltip);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect([button, entries = std::move(entries), onChosen = std::move(onChosen)] {
    popEntryMenu(*button, entries(), onChosen);
  });
  // The button's click ends with its release, which would go on to the card or row it sits on
  // and run that one's own tap as well.
  button->signal_button_release_event().connect(
      [](GdkEventButton* event) { return event->button == GDK_BUTTON_PRIMARY; }, true);
  return button;
}

}  // namespace qv::ui
