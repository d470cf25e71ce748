// Modal dialogs over a window and over one another, in real windows: a dialog that would nearly
// cover the dialog under it takes that dialog's whole frame, a smaller one stays centred on its
// scrim, the scrim lies once over the parent's widgets that have windows of their own, the screens
// under a dialog hear when it comes and goes, the parent's focus ring is set aside under it, and
// every dialog's foot buttons are one height.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_modal_stack.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

GdkRectangle onScreen(Gtk::Window& window) {
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  GdkRectangle r{0, 0, gdk_window_get_width(own), gdk_window_get_height(own)};
  gdk_window_get_origin(own, &r.x, &r.y);
  return r;
}

bool contains(const GdkRectangle& outer, const GdkRectangle& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
         outer.y + outer.height >= inner.y + inner.height;
}

std::string describe(const GdkRectangle& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
         std::to_string(r.y);
}

class ModalStackTest : public test::UiTest {
 protected:
  ModalStackTest() : test::UiTest(600, 860) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  // A form dialog over context with a body bodyHeight px tall.
  static FormDialog* open(Gtk::Widget& context, const std::string& title, int bodyHeight) {
    FormDialog* dialog = showFormDialog(
        context,
        [bodyHeight, title](std::function<void()>) -> Gtk::Widget* {
          auto* body = Gtk::make_managed<Gtk::Label>(title + " nội dung");
          body->set_size_request(-1, bodyHeight);
          return body;
        },
        glyph::add, [](std::function<void(std::optional<std::string>)> done) { done(std::nullopt); }, title);
    EXPECT_TRUE(test::waitUntil([dialog] { return dialog->get_mapped(); }));
    test::waitForIdle();
    return dialog;
  }

  // A widget inside dialog to open the next dialog from.
  static Gtk::Widget& insideOf(FormDialog& dialog, const std::string& title) {
    Gtk::Widget* body = test::findByText(&dialog, title + " nội dung");
    EXPECT_NE(body, nullptr);
    return *body;
  }
};

TEST(ModalStackRule, OnlyADialogReachingIntoItsParentsTitleOrFooterBandCoversIt) {
  struct Case {
    const char* what;
    int width, height, parentWidth, parentHeight;
    bool covers;
  };
  const Case cases[] = {
      {"a small confirmation in the middle", 400, 220, 552, 780, false},
      {"a wide but short confirmation", 504, 220, 552, 780, false},
      {"a picker that leaves the bands free", 620, 640, 940, 828, false},
      {"the source dialog over the editor at 1320 px", 592, 676, 640, 750, true},
      {"the work kind over the new task at 600 px", 504, 640, 552, 828, true},
      {"as tall as its parent", 400, 780, 552, 780, true},
      {"taller than its parent", 400, 820, 552, 780, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leavesParentSlivers(c.width, c.height, c.parentWidth, c.parentHeight), c.covers) << c.what;
  }
}

// At 600 px the nested dialog is as wide as the one under it: it takes that dialog's whole frame,
// so neither its title nor its footer shows around the nested one.
TEST_F(ModalStackTest, ANestedDialogNearlyAsBigAsItsParentCoversItsWholeFrame) {
  auto* anchor = Gtk::make_managed<Gtk::Box>();
  show(*anchor);
  FormDialog* editor = open(*anchor, "Mô tả công việc", 560);
  FormDialog* nested = open(insideOf(*editor, "Mô tả công việc"), "HTML nguồn", 520);
  ASSERT_TRUE(test::waitUntil([&] { return contains(onScreen(*nested), onScreen(*editor)); }))
      << "nested " << describe(onScreen(*nested)) << " over " << describe(onScreen(*editor));
  EXPECT_TRUE(dialogIsOver(*editor));
  nested->hide();
  test::waitForIdle();
  EXPECT_FALSE(dialogIsOver(*editor));
  editor->hide();
  test::waitForIdle();
}

// A small dialog stays centred over its parent dialog, which the scrim dims.
TEST_F(ModalStackTest, ASmallNestedDialogStaysCentredOnItsParentsScrim) {
  auto* anchor = Gtk::make_managed<Gtk::Box>();
  show(*anchor);
  FormDialog* form = open(*anchor, "Tạo công việc mới", 600);
  Gtk::Widget& inside = insideOf(*form, "Tạo công việc mới");
  const std::array<int, 3> before = test::pixelAt(*form, 30, 30);
  FormDialog* small = open(inside, "Loại việc", 60);
  const GdkRectangle parent = onScreen(*form), child = onScreen(*small);
  EXPECT_GT(child.y, parent.y + 88) << describe(child) << " over " << describe(parent);
  EXPECT_LT(child.y + child.height, parent.y + parent.height - 88);
  ASSERT_TRUE(test::waitUntil([&] { return test::pixelAt(*form, 30, 30)[0] < before[0] - 20; }))
      << "the title band under the small dialog is not dimmed";
  small->hide();
  form->hide();
  test::waitForIdle();
}

// A widget with a window of its own (a floating pane) is painted after its window's own drawing:
// the scrim lies over it too, once.
TEST_F(ModalStackTest, TheScrimLiesOverWidgetsWithTheirOwnWindow) {
  auto* page = Gtk::make_managed<Gtk::Box>();
  auto* pane = Gtk::make_managed<Gtk::EventBox>();
  pane->set_visible_window(true);
  pane->set_size_request(300, 300);
  // Opaque, as a pane with its own background is.
  auto* fill = Gtk::make_managed<Gtk::DrawingArea>();
  fill->signal_draw().connect([](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    return true;
  });
  pane->add(*fill);
  page->pack_start(*pane, false, false);
  show(*page);
  ASSERT_TRUE(test::waitForFrame(*pane));
  const std::array<int, 3> before = test::pixelAt(*pane, 10, 10);
  const std::array<int, 3> outside = test::pixelAt(window(), 590, 850);
  FormDialog* dialog = open(*page, "Cài đặt", 40);
  ASSERT_TRUE(test::waitUntil([&] { return test::pixelAt(*pane, 10, 10)[0] < before[0] - 20; }))
      << "the pane under the dialog is not dimmed";
  // Drawn again on its own (a caret, a spinner) it stays dimmed.
  for (int again = 0; again < 3; ++again) {
    fill->queue_draw();
    ASSERT_TRUE(test::waitForFrame(*fill));
  }
  test::waitForIdle();
  // The same dim as the window's own content, not twice.
  const int paneDrop = before[0] - test::pixelAt(*pane, 10, 10)[0];
  const int windowDrop = outside[0] - test::pixelAt(window(), 590, 850)[0];
  EXPECT_NEAR(paneDrop, windowDrop, 6);
  dialog->hide();
  test::waitForIdle();
  EXPECT_TRUE(test::waitUntil([&] { return test::pixelAt(*pane, 10, 10)[0] == before[0]; }));
}

// The foot buttons of every dialog kind share one height: the form dialog's "Huỷ" and confirm
// (with its glyph), a form's filled and outlined actions, the editor dialogs' buttons.
TEST_F(ModalStackTest, EveryDialogFootButtonIsOneHeight) {
  auto* anchor = Gtk::make_managed<Gtk::Box>();
  show(*anchor);
  FormDialog* form = open(*anchor, "Mục checklist", 120);
  auto* foot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  foot->set_size_request(-1, 64);
  Gtk::Button* cancel = buildDialogCancelButton({});
  Gtk::Button* outlined = buildCompactActionButton("Tạo & thêm tiếp", {}, false);
  Gtk::Button* filled = buildCompactActionButton("Tạo công việc", {}, true, glyph::check);
  keepDialogButtonHeight(*outlined);
  keepDialogButtonHeight(*filled);
  auto* rich = Gtk::make_managed<RichDialogButton>("Áp dụng", RichBtnKind::primary, [] {});
  for (Gtk::Widget* each : std::initializer_list<Gtk::Widget*>{cancel, outlined, filled, rich}) {
    foot->pack_start(*each, false, false);
  }
  auto* second = new Gtk::Window();
  prepareModalWindow(*second, &window());
  second->add(*foot);
  second->show_all();
  ASSERT_TRUE(test::waitUntil([&] { return second->get_mapped(); }));
  test::waitForIdle();
  std::vector<std::pair<std::string, Gtk::Widget*>> buttons = {
      {"Huỷ", cancel}, {"Tạo & thêm tiếp", outlined}, {"Tạo công việc", filled}, {"Áp dụng", rich}};
  for (Gtk::Widget* each : test::findAllByRole(form, ATK_ROLE_PUSH_BUTTON)) {
    const std::string name = test::accessibleName(*each);
    if (name == "Huỷ" || name == "Lưu") buttons.emplace_back("form " + name, each);
  }
  ASSERT_EQ(buttons.size(), 6u);
  for (const auto& [name, button] : buttons) {
    EXPECT_EQ(button->get_allocated_height(), kDialogButtonHeight) << name;
  }
  delete second;
  form->hide();
  test::waitForIdle();
}

TEST_F(ModalStackTest, TheFieldWithTheFocusShowsNoRingUnderADialogAndHasTheFocusBackAfter) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  show(*entry);
  entry->grab_focus();
  ASSERT_EQ(window().get_focus(), entry);
  auto* dialog = new Gtk::Window();
  prepareModalWindow(*dialog, &window());
  setFocusAsideWhileOpen(*dialog, window());
  dialog->add(*Gtk::make_managed<Gtk::Label>("Cài đặt"));
  int changes = 0;
  sigc::connection watch = onDialogsOverChanged(window(), [&changes] { ++changes; });
  dialog->show_all();
  ASSERT_TRUE(test::waitUntil([&] { return dialog->get_mapped(); }));
  EXPECT_EQ(window().get_focus(), nullptr);
  dialog->hide();
  test::waitForIdle();
  EXPECT_EQ(window().get_focus(), entry);
  EXPECT_EQ(changes, 2);
  watch.disconnect();
  delete dialog;
}

}  // namespace
}  // namespace qv::ui
