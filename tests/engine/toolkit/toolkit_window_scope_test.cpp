#include "engine/toolkit/toolkit_window_scope.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "engine/toolkit/toolkit_view.h"
#include "toolkit_test_gtk.h"

namespace qv {
namespace {

class LabelView : public View {
 protected:
  Gtk::Widget* build() override { return Gtk::make_managed<Gtk::Label>("nội dung"); }
};

class WindowScopeTest : public ::testing::Test {
 protected:
  void SetUp() override { test::initGtk(); }
  Scope root;
};

// A dialog sits in no view: it finds the scope it was given, else that of the window it was
// opened over, through dialogs over dialogs; a disposed scope is passed over.
TEST_F(WindowScopeTest, DialogsFindTheirOwnOrTheirOpenersScope) {
  Scope account(root);
  Scope other(root);
  Gtk::Window main;
  LabelView screen;
  screen.setScope(&account);
  main.add(screen);
  Gtk::Window dialog;
  Gtk::Label inDialog("trong hộp thoại");
  dialog.add(inDialog);
  Gtk::Window overDialog;
  Gtk::Label inOverDialog("hộp thoại trên");
  overDialog.add(inOverDialog);
  overDialog.set_transient_for(dialog);

  EXPECT_EQ(scopeAroundOrOpener(screen), &account) << "inside a view";
  EXPECT_EQ(scopeAroundOrOpener(inDialog), nullptr) << "no view, no scope, no opener";

  dialog.set_transient_for(main);
  EXPECT_EQ(scopeAroundOrOpener(inDialog), nullptr) << "the main window itself is in no view";

  rememberWindowScope(dialog, other);
  EXPECT_EQ(scopeAroundOrOpener(inDialog), &other);
  EXPECT_EQ(scopeAroundOrOpener(inOverDialog), &other) << "through the dialog it was opened over";

  rememberWindowScope(overDialog, account);
  EXPECT_EQ(scopeAroundOrOpener(inOverDialog), &account) << "its own comes first";

  account.dispose();
  EXPECT_EQ(scopeAroundOrOpener(inOverDialog), &other) << "a disposed scope is passed over";
}

}  // namespace
}  // namespace qv
