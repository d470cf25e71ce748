// The task detail panel in a real window against the scripted server: opening it on the
// fixture's task, serving changed answers, and finding, clicking and answering its controls.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <fstream>

#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/tasks/tasks_test_support.h"

namespace qv::tasks::test {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;


// The "data" of the fixture's answer to one task action.
inline Json fixtureData(const std::string& action) {
  std::ifstream file(qv::test::TestServer::fixturesDir() + "/api-task/" + action + ".json");
  return Json::parse(file).at("data");
}
inline Json fixtureTask() { return fixtureData("task"); }

class TaskDetailTest : public test::TasksUiTest {
 protected:
  // The answers so far, and the moment after them in which the panel takes no second action.
  void finishLoads() {
    TasksUiTest::finishLoads();
    advance(450);
  }
  TaskDetailPanel& openPanel(std::function<void()> onClose = {}) {
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    auto* panel = Gtk::make_managed<TaskDetailPanel>("501", std::move(onClose));
    panel->setScope(&scope());
    host_->add(*panel);
    show(*host_);
    settle();
    finishLoads();
    return *panel;
  }
  // The task answer with changes over the fixture's, in place of every earlier rule.
  void serveTask(const std::function<void(Json&)>& change) {
    Json answer = fixtureTask();
    change(answer);
    fixture_.server.script(Json::array({taskRule("task", answer)}));
  }
  // What the panel sent for one action, without the client's own members.
  Json sent(const std::string& action, std::size_t index = 0) {
    Json body = bodiesOf(action).at(index);
    body.erase("action");
    body.erase("tokenLoginApp");
    return body;
  }
  // The control named name (or showing it), scrolled into view.
  Gtk::Widget& button(Gtk::Widget& root, const std::string& name) {
    Gtk::Widget* found = findByName(&root, name);
    if (!found) found = findByText(&root, name);
    EXPECT_NE(found, nullptr) << name;
    static Gtk::Label none;
    if (!found) return none;
    scrollIntoView(*found);
    return *found;
  }
  // The scroller holding widget turned so that widget sits in its upper third, as a person
  // scrolls to what lies below the fold.
  void scrollIntoView(Gtk::Widget& widget) {
    for (Gtk::Widget* up = widget.get_parent(); up; up = up->get_parent()) {
      auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
      if (!scroller || !scroller->get_child()) continue;
      int x = 0;
      int y = 0;
      // Measured from the scroller's shown area, so it holds however far it is turned already.
      widget.translate_coordinates(*scroller, 0, 0, x, y);
      auto adjustment = scroller->get_vadjustment();
      adjustment->set_value(std::max(0.0, adjustment->get_value() + y - adjustment->get_page_size() / 3));
      settle();
      qv::test::waitForFrame(widget);
      break;
    }
  }
  bool shows(const std::string& text) { return findByText(host_, text) != nullptr; }
  // The window of an open dialog holding text.
  Gtk::Window* dialogWith(const std::string& text) {
    for (Gtk::Widget* found : qv::test::findAllByText(nullptr, text)) {
      auto* window = dynamic_cast<Gtk::Window*>(found->get_toplevel());
      if (window && window != &this->window()) return window;
    }
    return nullptr;
  }
  // Types text into the dialog's field and presses its confirm button.
  void answerDialog(Gtk::Window& dialog, const std::string& confirm, const std::optional<std::string>& text) {
    if (text) {
      auto entries = mappedOfType<Gtk::Entry>(dialog);
      auto views = mappedOfType<Gtk::TextView>(dialog);
      if (!entries.empty()) {
        entries.front()->set_text(*text);
      } else if (!views.empty()) {
        views.front()->get_buffer()->set_text(*text);
      }
    }
    ASSERT_TRUE(qv::test::click(button(dialog, confirm)));
    settle();
    finishLoads();
  }
  ui::MessageBarHost* host_ = nullptr;
};

}  // namespace qv::tasks::test
