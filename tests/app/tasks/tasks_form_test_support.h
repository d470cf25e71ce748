// The editors of the task forms in a real window over an account: a place in the account's scope
// to open them from, the dialogs they leave found and closed, entries found by name.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <optional>
#include <string>

#include "app/tasks/tasks_ui_work_spec_editor.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "tests/app/tasks/tasks_test_support.h"

namespace qv::tasks::test {

// A place in the account's scope under a message bar host, for pieces and the dialogs they open.
class Anchor : public View {
 public:
  Gtk::Box& slot() { return *slot_; }

 protected:
  Gtk::Widget* build() override {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    slot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    slot_->set_margin_start(20);
    slot_->set_margin_top(20);
    host->add(*slot_);
    return host;
  }

 private:
  Gtk::Box* slot_ = nullptr;
};

template <class W>
W* openWindow() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (auto* typed = dynamic_cast<W*>(window); typed && typed->get_mapped()) return typed;
  }
  return nullptr;
}
// The dialog of that type once it is on screen, or none after the wait.
template <class W>
W* waitForWindow() {
  W* found = nullptr;
  qv::test::waitUntil([&] { return (found = openWindow<W>()) != nullptr; });
  return found;
}

class FormEditorsTest : public TasksUiTest {
 protected:
  // Dialogs a case leaves open go before the next case's clicks.
  void TearDown() override {
    closeWindowsOver(window());
    settle();
    TasksUiTest::TearDown();
  }
  Anchor& anchor() {
    if (!anchor_) {
      anchor_ = &showView(Gtk::make_managed<Anchor>());
      finishLoads();
    }
    return *anchor_;
  }
  Gtk::Entry* entryNamed(Gtk::Widget* root, const std::string& name) {
    for (Gtk::Widget* found : qv::test::findAllByName(root, name)) {
      if (auto* entry = dynamic_cast<Gtk::Entry*>(found)) return entry;
    }
    return nullptr;
  }
  void retype(Gtk::Entry& entry, const std::string& text) {
    entry.set_text("");
    if (!text.empty()) {
      ASSERT_TRUE(qv::test::typeText(entry, text));
    }
  }
  // Opens the kind editor on spec; the answer lands in answer_.
  ui::FormDialog& openEditor(const WorkSpec& spec) {
    answer_.reset();
    ui::FormDialog* dialog = WorkSpecEditor::show(anchor(), spec, "Kiểu việc & kết quả cần đạt",
                                                  [this](std::optional<WorkSpec> spec) { answer_ = spec; });
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(qv::test::waitUntil([&] { return dialog && dialog->get_mapped(); }));
    finishLoads();
    return *dialog;
  }
  void choose(ui::FormDialog& dialog) {
    Gtk::Widget* confirm = qv::test::findByName(&dialog, "Chọn");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(qv::test::click(*confirm));
    settle();
  }

  std::optional<std::optional<WorkSpec>> answer_;

 private:
  Anchor* anchor_ = nullptr;
};

}  // namespace qv::tasks::test
