#include "app/chat/conversations/conversations_menu_rows_box.h"

#include <gtkmm/box.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <memory>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

namespace {

// The entries' own inset from the menu's sides.
constexpr int kInset = 12;

// Closes the outermost menu around inside, which takes its submenus with it.
void closeMenusAround(Gtk::Widget& inside) {
  GtkWidget* outermost = nullptr;
  for (GtkWidget* at = inside.gobj(); at;) {
    GtkWidget* menu = gtk_widget_get_ancestor(at, GTK_TYPE_MENU);
    if (!menu) break;
    outermost = menu;
    at = gtk_menu_get_attach_widget(GTK_MENU(menu));
  }
  if (outermost) gtk_menu_shell_deactivate(GTK_MENU_SHELL(outermost));
}

Gtk::Widget* boxRow(MenuBoxRow row, Gtk::Widget& box) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(row.name, AccessibleRole::menuItem,
                                                    [&box, chosen = std::move(row.chosen)] {
                                                      closeMenusAround(box);
                                                      if (chosen) chosen();
                                                    });
  auto* fill = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  fill->get_style_context()->add_class("qv-row-button");
  // Square, as the menu's own entries light up.
  ui::applyCss(*fill, "* { border-radius: 0; }");
  row.content->set_margin_start(kInset);
  row.content->set_margin_end(kInset);
  fill->pack_start(*row.content, true, true);
  region->add(*fill);
  return region;
}

// A menu entry lays an input window of its own over what it holds, so that its children never
// see the pointer; this one takes that window away each time it is shown, and its rows get
// their clicks and the box its wheel.
class PointerThroughItem : public Gtk::MenuItem {
 protected:
  void on_map() override {
    Gtk::MenuItem::on_map();
    GdkWindow* parent = gtk_widget_get_window(GTK_WIDGET(gobj()));
    for (GList* child = parent ? gdk_window_peek_children(parent) : nullptr; child; child = child->next) {
      auto* window = static_cast<GdkWindow*>(child->data);
      gpointer owner = nullptr;
      gdk_window_get_user_data(window, &owner);
      if (owner == gobj() && gdk_window_is_input_only(window)) gdk_window_hide(window);
    }
  }
};

// While the box is the menu's selected entry, Up and Down walk its rows (scrolled into view) and
// Enter or Space chooses one; past the first or the last row they move on to the other entries.
void walkRowsByKeys(Gtk::Menu& menu, Gtk::MenuItem& box, Gtk::ScrolledWindow& scroller,
                    std::vector<Gtk::Widget*> rows) {
  struct Walk {
    Gtk::ScrolledWindow* scroller;
    std::vector<Gtk::Widget*> rows;
    int at = -1;
    void mark(int next) {
      if (at >= 0) rows[at]->get_style_context()->remove_class("qv-hovered");
      at = next;
      if (at < 0) return;
      rows[at]->get_style_context()->add_class("qv-hovered");
      const Gtk::Allocation place = rows[at]->get_allocation();
      scroller->get_vadjustment()->clamp_page(place.get_y(), place.get_y() + place.get_height());
    }
  };
  auto walk = std::make_shared<Walk>(Walk{&scroller, std::move(rows)});
  const int last = static_cast<int>(walk->rows.size()) - 1;
  box.signal_select().connect([walk, last] {
    // Only the keyboard brings a row with it; the pointer lights its own row.
    GdkEvent* event = gtk_get_current_event();
    if (event && event->type == GDK_KEY_PRESS) {
      const bool up = event->key.keyval == GDK_KEY_Up || event->key.keyval == GDK_KEY_KP_Up;
      walk->mark(up ? last : 0);
    }
    if (event) gdk_event_free(event);
  });
  box.signal_deselect().connect([walk] { walk->mark(-1); });
  menu.signal_key_press_event().connect(
      [walk, last, &menu, &box](GdkEventKey* key) {
        if (menu.get_selected_item() != &box || walk->at < 0) return false;
        switch (key->keyval) {
          case GDK_KEY_Down:
          case GDK_KEY_KP_Down:
            if (walk->at == last) return false;
            walk->mark(walk->at + 1);
            return true;
          case GDK_KEY_Up:
          case GDK_KEY_KP_Up:
            if (walk->at == 0) return false;
            walk->mark(walk->at - 1);
            return true;
          case GDK_KEY_Return:
          case GDK_KEY_KP_Enter:
          case GDK_KEY_ISO_Enter:
          case GDK_KEY_space:
          case GDK_KEY_KP_Space:
            runActivation(*walk->rows[walk->at]);
            return true;
          default:
            return false;
        }
      },
      false);
}

}  // namespace

void appendScrollingRows(Gtk::Menu& menu, std::vector<MenuBoxRow> rows, int rowHeight, int maxShown) {
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::vector<Gtk::Widget*> shown;
  const int count = static_cast<int>(rows.size());
  for (MenuBoxRow& row : rows) {
    shown.push_back(boxRow(std::move(row), *list));
    list->pack_start(*shown.back(), false, false);
  }
  auto* scroller = ui::buildControlledScrollbar(list, false);
  // A menu gives its entries their minimum height, so the box asks for the rows it shows.
  scroller->set_min_content_height(std::min(count, maxShown) * rowHeight);
  scroller->set_max_content_height(maxShown * rowHeight);
  scroller->set_propagate_natural_width(true);
  auto* box = Gtk::make_managed<PointerThroughItem>();
  // The entry itself neither lights up nor takes room around the rows.
  ui::applyCss(*box, "* { padding: 0; } *:hover { background-color: transparent; }");
  setAccessibleRole(*box, AccessibleRole::menu);
  box->add(*scroller);
  menu.append(*box);
  // The rows' fill spans the whole width, so no entry keeps room for a tick either.
  menu.set_reserve_toggle_size(false);
  walkRowsByKeys(menu, *box, *scroller, std::move(shown));
}

}  // namespace qv::chat
