// Accessible names, descriptions and roles (ATK) for any widget, custom-drawn ones included, so
// screen readers and UI tests find every control by what it says.
#pragma once

#include <functional>
#include <string>

namespace Gtk {
class Widget;
}

namespace qv {

enum class AccessibleRole {
  unchanged,  // keep the widget's own role
  pushButton,
  toggleButton,
  checkBox,
  radioButton,
  link,
  menu,
  menuItem,
  comboBox,
  textEntry,
  passwordText,
  spinButton,
  slider,
  progressBar,
  label,
  heading,
  image,
  icon,
  canvas,
  chart,
  list,
  listItem,
  table,
  tableCell,
  pageTab,
  pageTabList,
  panel,
  section,
  scrollPane,
  separator,
  dialog,
  alert,
  notification,
  statusBar,
  toolBar,
  toolTip,
  calendar,
};

// Name, role and description at once; empty texts and AccessibleRole::unchanged leave those as
// they are.
void setAccessible(Gtk::Widget& widget, const std::string& name,
                   AccessibleRole role = AccessibleRole::unchanged, const std::string& description = {});
void setAccessibleName(Gtk::Widget& widget, const std::string& name);
void setAccessibleDescription(Gtk::Widget& widget, const std::string& description);
void setAccessibleRole(Gtk::Widget& widget, AccessibleRole role);

// What assistive technology reads: the set name, else the widget's own (a button's label).
std::string accessibleName(Gtk::Widget& widget);
std::string accessibleDescription(Gtk::Widget& widget);
bool hasAccessibleRole(Gtk::Widget& widget, AccessibleRole role);

// The first widget at or below root (internal children included) with that accessible name.
Gtk::Widget* findByAccessibleName(Gtk::Widget& root, const std::string& name);

// Makes a custom-drawn widget (a Gtk::DrawingArea) a control: named, with a role, focusable,
// and activated by a primary click, Enter or Space (and, for an ActivatableArea, by its
// accessible action).
void makeActivatable(Gtk::Widget& widget, const std::string& name, AccessibleRole role,
                     std::function<void()> activate);
// Runs what makeActivatable gave widget; false when it gave nothing.
bool runActivation(Gtk::Widget& widget);

}  // namespace qv
