/*
 * Gives widgets the name, role and description that assistive technology reads, through their ATK
 * objects, and makes plain widgets act like controls. The setters write to the ATK object and the
 * getters and the tree search read it back, so no second copy is kept here. makeActivatable puts
 * one callback behind the mouse, the keyboard and runActivation, which finds it again through data
 * attached to the widget.
 */
#include "engine/toolkit/toolkit_accessible.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <memory>

#include "platform/errors/platform_errors.h"

namespace qv {
namespace {

// There is no default case, so a compiler that checks enum switches can point out a role added
// without a mapping.
AtkRole atkRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::unchanged: return ATK_ROLE_INVALID;
    case AccessibleRole::pushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::toggleButton: return ATK_ROLE_TOGGLE_BUTTON;
    case AccessibleRole::checkBox: return ATK_ROLE_CHECK_BOX;
    case AccessibleRole::radioButton: return ATK_ROLE_RADIO_BUTTON;
    case AccessibleRole::link: return ATK_ROLE_LINK;
    case AccessibleRole::menu: return ATK_ROLE_MENU;
    case AccessibleRole::menuItem: return ATK_ROLE_MENU_ITEM;
    case AccessibleRole::comboBox: return ATK_ROLE_COMBO_BOX;
    case AccessibleRole::textEntry: return ATK_ROLE_ENTRY;
    case AccessibleRole::passwordText: return ATK_ROLE_PASSWORD_TEXT;
    case AccessibleRole::spinButton: return ATK_ROLE_SPIN_BUTTON;
    case AccessibleRole::slider: return ATK_ROLE_SLIDER;
    case AccessibleRole::progressBar: return ATK_ROLE_PROGRESS_BAR;
    case AccessibleRole::label: return ATK_ROLE_LABEL;
    case AccessibleRole::heading: return ATK_ROLE_HEADING;
    case AccessibleRole::image: return ATK_ROLE_IMAGE;
    case AccessibleRole::icon: return ATK_ROLE_ICON;
    case AccessibleRole::canvas: return ATK_ROLE_CANVAS;
    case AccessibleRole::chart: return ATK_ROLE_CHART;
    case AccessibleRole::list: return ATK_ROLE_LIST;
    case AccessibleRole::listItem: return ATK_ROLE_LIST_ITEM;
    case AccessibleRole::table: return ATK_ROLE_TABLE;
    case AccessibleRole::tableCell: return ATK_ROLE_TABLE_CELL;
    case AccessibleRole::pageTab: return ATK_ROLE_PAGE_TAB;
    case AccessibleRole::pageTabList: return ATK_ROLE_PAGE_TAB_LIST;
    case AccessibleRole::panel: return ATK_ROLE_PANEL;
    case AccessibleRole::section: return ATK_ROLE_SECTION;
    case AccessibleRole::scrollPane: return ATK_ROLE_SCROLL_PANE;
    case AccessibleRole::separator: return ATK_ROLE_SEPARATOR;
    case AccessibleRole::dialog: return ATK_ROLE_DIALOG;
    case AccessibleRole::alert: return ATK_ROLE_ALERT;
    case AccessibleRole::notification: return ATK_ROLE_NOTIFICATION;
    case AccessibleRole::statusBar: return ATK_ROLE_STATUSBAR;
    case AccessibleRole::toolBar: return ATK_ROLE_TOOL_BAR;
    case AccessibleRole::toolTip: return ATK_ROLE_TOOL_TIP;
    case AccessibleRole::calendar: return ATK_ROLE_CALENDAR;
  }
  // Reached by a value that no case lists.
  return ATK_ROLE_INVALID;
}

// Where makeActivatable keeps the widget's activation, for its accessible action.
constexpr const char* kActivationKey = "qv-activation";

// The widget owns the returned object; callers must not unref it.
AtkObject* accessibleOf(Gtk::Widget& widget) { return gtk_widget_get_accessible(widget.gobj()); }

// Carries the wanted name into the recursive GTK callback and the match back out. The name is
// borrowed, so it must outlive the search.
struct Search {
  const std::string* name;
  GtkWidget* found;
};

// Tests a widget before its children, so the outermost match on a branch wins, and among siblings
// the first one visited.
void searchTree(GtkWidget* widget, gpointer data) {
  auto* search = static_cast<Search*>(data);
  // gtk_container_forall cannot be stopped early; after a match the remaining calls return here.
  if (search->found) return;
  const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
  if (name && *search->name == name) {
    search->found = widget;
    return;
  }
  // forall also visits internal children, which gtk_container_foreach would skip.
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &searchTree, search);
}

}  // namespace

// Empty text and the unchanged role mean "leave as it is". To clear a name, call setAccessibleName
// with an empty string instead.
void setAccessible(Gtk::Widget& widget, const std::string& name, AccessibleRole role,
                   const std::string& description) {
  if (!name.empty()) setAccessibleName(widget, name);
  if (role != AccessibleRole::unchanged) setAccessibleRole(widget, role);
  if (!description.empty()) setAccessibleDescription(widget, description);
}

// Setting a name or description tells the accessibility bridge each time, even when it is the
// same: a recycled row sets its own again and again.
void setAccessibleName(Gtk::Widget& widget, const std::string& name) {
  AtkObject* accessible = accessibleOf(widget);
  // A null current name differs from an empty one, so setting "" on an unnamed object still goes
  // through.
  if (const char* now = atk_object_get_name(accessible); now && name == now) return;
  atk_object_set_name(accessible, name.c_str());
}

void setAccessibleDescription(Gtk::Widget& widget, const std::string& description) {
  AtkObject* accessible = accessibleOf(widget);
  if (const char* now = atk_object_get_description(accessible); now && description == now) return;
  atk_object_set_description(accessible, description.c_str());
}

void setAccessibleRole(Gtk::Widget& widget, AccessibleRole role) {
  // Without this return, unchanged would be written as ATK_ROLE_INVALID and wipe out the widget's
  // role.
  if (role == AccessibleRole::unchanged) return;
  atk_object_set_role(accessibleOf(widget), atkRole(role));
}

std::string accessibleName(Gtk::Widget& widget) {
  const char* name = atk_object_get_name(accessibleOf(widget));
  // Null would be undefined behaviour in the std::string constructor, so an unset name reads as
  // empty.
  return name ? name : "";
}

std::string accessibleDescription(Gtk::Widget& widget) {
  const char* description = atk_object_get_description(accessibleOf(widget));
  return description ? description : "";
}

// Compares ATK roles after mapping; asking for unchanged therefore tests for ATK_ROLE_INVALID.
bool hasAccessibleRole(Gtk::Widget& widget, AccessibleRole role) {
  return atk_object_get_role(accessibleOf(widget)) == atkRole(role);
}

// The root itself can be the match. Names must be equal in full, including case, and the result is
// null when none is. The caller gets no ownership of the widget.
Gtk::Widget* findByAccessibleName(Gtk::Widget& root, const std::string& name) {
  Search search{&name, nullptr};
  searchTree(root.gobj(), &search);
  return search.found ? Glib::wrap(search.found) : nullptr;
}

// Call it once per widget: a second call replaces the stored activation but adds another pair of
// handlers, so a click would run both the old and the new callback.
void makeActivatable(Gtk::Widget& widget, const std::string& name, AccessibleRole role,
                     std::function<void()> activate) {
  setAccessible(widget, name, role);
  // Key presses reach the widget through the focus, so it must be able to take it.
  widget.set_can_focus(true);
  // GDK delivers only the events in a widget's mask, and a plain widget may not have asked for
  // these.
  widget.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
  // Both handlers and the widget's data share this one function object, which lives until the last
  // of them lets go.
  auto shared = std::make_shared<std::function<void()>>(std::move(activate));
  // The data slot holds a raw pointer, so the shared_ptr is boxed on the heap; GObject calls the
  // deleter when the data is replaced or the widget is finalized.
  g_object_set_data_full(G_OBJECT(widget.gobj()), kActivationKey, new std::shared_ptr<std::function<void()>>(shared),
                         [](gpointer data) { delete static_cast<std::shared_ptr<std::function<void()>>*>(data); });
  widget.signal_button_release_event().connect([shared, &widget](GdkEventButton* event) {
    if (event->button != GDK_BUTTON_PRIMARY) return false;
    // Released outside the control: no click.
    if (event->x < 0 || event->y < 0 || event->x >= widget.get_allocated_width() ||
        event->y >= widget.get_allocated_height()) {
      // With an allocated width of 80, x = 79.5 passes the test and x = 80 ends here.
      return false;
    }
    // A control that leaves the keyboard where it was (a text's toolbar) does not take it.
    if (widget.get_focus_on_click()) widget.grab_focus();
    runGuarded(*shared);
    return true;
  });
  widget.signal_key_press_event().connect([shared](GdkEventKey* event) {
    switch (event->keyval) {
      case GDK_KEY_Return:
      case GDK_KEY_KP_Enter:
      case GDK_KEY_ISO_Enter:
      case GDK_KEY_space:
      case GDK_KEY_KP_Space:
        runGuarded(*shared);
        return true;
      default:
        // Other keys stay unhandled, so Tab, for example, can still move the focus.
        return false;
    }
  });
}

// Runs the same callback as a click, without an event and without moving the focus. False means
// that nothing ran.
bool runActivation(Gtk::Widget& widget) {
  auto* activation =
      static_cast<std::shared_ptr<std::function<void()>>*>(g_object_get_data(G_OBJECT(widget.gobj()), kActivationKey));
  // The first test catches a widget that never went through makeActivatable, the second one that
  // was given an empty function.
  if (activation == nullptr || !**activation) return false;
  runGuarded(**activation);
  return true;
}

}  // namespace qv
