// The conversation list panel in a real window over a real account, for the filter sheet and
// people picker tests: the panel, the toplevel windows it opens, and the rows it shows.
#pragma once

#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "app/chat/conversations/conversations_filter_sheet.h"
#include "app/chat/conversations/conversations_list_panel.h"
#include "app/chat/conversations/conversations_tile.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat::test {

// The first widget of type W at or under root, shown or not, or nullptr.
template <class W>
W* findWidget(Gtk::Widget* root) {
  if (auto* found = dynamic_cast<W*>(root)) return found;
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (W* found = findWidget<W>(child)) return found;
    }
  }
  return nullptr;
}

// The header's filter button of a panel, or nullptr.
inline ConversationFilterButton* filterButtonOf(Gtk::Widget& panel) {
  for (Gtk::Widget* named : qv::test::findAllByName(&panel, "Lọc hội thoại")) {
    for (Gtk::Widget* up = named; up; up = up->get_parent()) {
      if (auto* button = dynamic_cast<ConversationFilterButton*>(up)) return button;
    }
  }
  return nullptr;
}

// The panel inside a view that gives it the account's scope; a collapsible one has the header's
// collapse button.
class PanelHost : public View {
 public:
  explicit PanelHost(bool collapsible = false) : collapsible_(collapsible) {}
  ConversationListPanel* panel = nullptr;

 protected:
  Gtk::Widget* build() override {
    panel = &keyed<ConversationListPanel>("panel", [this] {
      return collapsible_ ? Gtk::make_managed<ConversationListPanel>([] {}) : Gtk::make_managed<ConversationListPanel>();
    });
    return panel;
  }

 private:
  bool collapsible_;
};

class PanelWindowTest : public shell::test::ShellWindowTest {
 protected:
  explicit PanelWindowTest(int width = 360) : shell::test::ShellWindowTest(width, 640) {}
  // A dialog a case leaves open would keep its modal grab and take the next case's clicks.
  void TearDown() override {
    for (Gtk::Window* other : Gtk::Window::list_toplevels()) {
      if (other != &window() && other->get_visible() && other->get_modal()) other->close();
    }
    shell::test::ShellWindowTest::TearDown();
  }

  ConversationListPanel& showPanel() { return *showView(Gtk::make_managed<PanelHost>()).panel; }

  // The ids the list's tiles show, top to bottom.
  std::vector<std::string> shownIds(ConversationListPanel& panel) {
    std::vector<std::string> ids;
    VirtualList* list = panel.body().list();
    if (!list) return ids;
    for (std::size_t i : list->rowsWithWidgets()) ids.push_back(static_cast<ConversationTile*>(list->widgetFor(i))->row().id);
    return ids;
  }

  // A visible toplevel other than the test's window with that accessible name, or nullptr.
  Gtk::Window* openWindow(const std::string& name) {
    for (Gtk::Window* candidate : Gtk::Window::list_toplevels()) {
      if (candidate != &window() && candidate->get_visible() && qv::test::accessibleName(*candidate) == name) {
        return candidate;
      }
    }
    return nullptr;
  }
};

}  // namespace qv::chat::test
