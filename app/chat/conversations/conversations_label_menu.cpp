#include "app/chat/conversations/conversations_label_menu.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <memory>

#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/conversations/conversations_filter_holders.h"
#include "app/chat/conversations/conversations_lasting_context.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using ui::translateText;

namespace {

bool sameLabel(const std::string& a, const std::string& b) { return labelColorKey(a) == labelColorKey(b); }

bool holds(const std::vector<std::string>& labels, const std::string& name) {
  return std::any_of(labels.begin(), labels.end(), [&](const std::string& l) { return sameLabel(l, name); });
}

Gtk::MenuItem* disabledNote(const std::string& text) {
  auto* item = ui::buildMenuEntryItem(ui::glyph::info, text);
  item->set_sensitive(false);
  return item;
}

void sendLabels(const LastingContext& lasting, const std::string& conversationId, const std::vector<std::string>& labels) {
  Scope* scope = lasting.scope();
  if (!scope) return;
  server::WorkerHandle* worker = scope->read(session::workerProvider);
  if (!worker) return;
  Json request{{"conversationId", conversationId}, {"tags", labels}};
  runActionWithToast(
      *lasting.widget(),
      [worker, request = std::move(request)](server::OutcomeCallback reply) {
        worker->call(server::makeRequest(server::request_kind::kSetConversationTags, request), std::move(reply));
      },
      std::nullopt);
}

// The option rows scroll past twelve rows.
constexpr int kRowHeight = 34;
constexpr int kRowsMaxHeight = 12 * kRowHeight;
constexpr int kRowWidth = 220;

// The option rows live in a scrolling box, not in the menu itself, so a chosen row closes the
// menus on its own: the outermost one, which takes its submenus with it.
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

// The coloured label dot, the name on one line and a tick when held; a click closes the menus
// and runs chosen.
Gtk::Widget* optionRow(const LabelOption& option, const ui::AppColor& colour, Gtk::Widget& box,
                       std::function<void()> chosen) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(option.name, AccessibleRole::menuItem,
                                                    [&box, chosen = std::move(chosen)] {
                                                      closeMenusAround(box);
                                                      chosen();
                                                    });
  auto* fill = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  fill->get_style_context()->add_class("qv-row-button");
  // Square, as the menu's own entries light up.
  ui::applyCss(*fill, "* { border-radius: 0; }");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_size_request(kRowWidth, kRowHeight);
  // The menu entries' own inset.
  row->set_margin_start(12);
  row->set_margin_end(12);
  row->pack_start(*ui::makeColouredText("●", 13, 400, colour, false), false, false);
  auto* name = ui::makeText(option.name, 13, 400, {}, true);
  name->set_xalign(0);
  name->set_max_width_chars(24);
  row->pack_start(*name, true, true);
  if (option.held) row->pack_end(*ui::makeIcon(ui::glyph::check, 16, "qv-fg-accent"), false, false);
  fill->pack_start(*row, true, true);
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

// One menu entry holding count option rows in a box at most kRowsMaxHeight high; the entry
// itself neither lights up nor takes room around them.
Gtk::MenuItem* optionsBox(Gtk::Widget& rows, std::size_t count) {
  auto* scroller = ui::buildControlledScrollbar(&rows, false);
  // A menu gives its entries their minimum height, so the box asks for the rows it shows.
  scroller->set_min_content_height(std::min(static_cast<int>(count) * kRowHeight, kRowsMaxHeight));
  scroller->set_max_content_height(kRowsMaxHeight);
  scroller->set_propagate_natural_width(true);
  auto* item = Gtk::make_managed<PointerThroughItem>();
  ui::applyCss(*item, "* { padding: 0; } *:hover { background-color: transparent; }");
  setAccessibleRole(*item, AccessibleRole::menu);
  item->add(*scroller);
  return item;
}

// The keys a menu answers, for the rows in the box: while the box is the menu's selected entry,
// Up and Down walk its rows (scrolled into view) and Enter or Space chooses one; past the first
// or the last row they move on to the menu's other entries.
void walkRowsByKeys(Gtk::Menu& menu, Gtk::MenuItem& box, std::vector<Gtk::Widget*> rows) {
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
  auto walk = std::make_shared<Walk>(Walk{static_cast<Gtk::ScrolledWindow*>(box.get_child()), std::move(rows)});
  const int last = static_cast<int>(walk->rows.size()) - 1;
  box.signal_select().connect([walk, last] {
    // Only the keyboard brings a row with it; the pointer lights its own row.
    GdkEvent* event = gtk_get_current_event();
    if (event && event->type == GDK_KEY_PRESS) walk->mark(event->key.keyval == GDK_KEY_Up ? last : 0);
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

// "Quản lý thẻ phân loại", through the opener the scope supplies; none without one.
Gtk::MenuItem* manageEntry(const LastingContext& lasting, const store::ConversationRow& row) {
  Scope* scope = lasting.scope();
  const auto opener = scope ? scope->read(labelsDialogOpenerProvider) : nullptr;
  if (!opener || !*opener) return nullptr;
  auto* item = ui::buildMenuEntryItem(ui::glyph::settings, translateText("Quản lý thẻ phân loại"));
  item->get_child()->set_size_request(kRowWidth, kRowHeight);
  item->signal_activate().connect([lasting, opener, row] {
    if (Gtk::Widget* context = lasting.widget()) (*opener)(*context, row);
  });
  return item;
}

}  // namespace

const StateHolder<std::shared_ptr<const LabelsDialogOpener>> labelsDialogOpenerProvider{"labelsDialogOpenerProvider",
                                                                                         nullptr};

std::vector<LabelOption> labelOptions(const std::vector<std::string>& catalogue, const std::vector<std::string>& held) {
  std::vector<LabelOption> options;
  for (const std::string& name : catalogue) options.push_back({name, holds(held, name)});
  for (const std::string& name : held) {
    if (!holds(catalogue, name) &&
        std::none_of(options.begin(), options.end(), [&](const LabelOption& o) { return sameLabel(o.name, name); })) {
      options.push_back({name, true});
    }
  }
  return options;
}

std::vector<std::string> toggledLabels(const std::vector<std::string>& held, const std::string& option) {
  std::vector<std::string> next;
  for (const std::string& label : held) {
    if (!sameLabel(label, option)) next.push_back(label);
  }
  if (next.size() == held.size()) next.push_back(option);
  return next;
}

Gtk::Menu* buildLabelsSubmenu(Gtk::Widget& context, const store::ConversationRow& row) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  if (row.type != store::ConversationType::business) {
    menu->append(*disabledNote(translateText("Chỉ gắn nhãn được cho hội thoại khách hàng")));
    return menu;
  }
  LastingContext lasting(context);
  Scope* scope = lasting.scope();
  const std::vector<std::string> catalogue = scope ? scope->read(filterLabelsProvider) : std::vector<std::string>();
  const LabelColors colours = scope ? scope->read(labelColorsProvider) : LabelColors();
  const std::vector<std::string> held = decodeStringList(row.labels);
  const std::vector<LabelOption> options = labelOptions(catalogue, held);
  if (options.empty()) {
    menu->append(*disabledNote(translateText("Chưa có nhãn nào")));
  } else {
    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    std::vector<Gtk::Widget*> rowWidgets;
    for (const LabelOption& option : options) {
      rowWidgets.push_back(optionRow(option, labelDotColor(colours, option.name), *rows,
                                     [lasting, id = row.id, next = toggledLabels(held, option.name)] {
                                       sendLabels(lasting, id, next);
                                     }));
      rows->pack_start(*rowWidgets.back(), false, false);
    }
    Gtk::MenuItem* box = optionsBox(*rows, options.size());
    menu->append(*box);
    walkRowsByKeys(*menu, *box, std::move(rowWidgets));
    // The rows' fill spans the whole width, so the entries below keep no room for a tick either.
    menu->set_reserve_toggle_size(false);
  }
  if (Gtk::MenuItem* manage = manageEntry(lasting, row)) {
    menu->append(*ui::menuDivider());
    menu->append(*manage);
  }
  return menu;
}

}  // namespace qv::chat
