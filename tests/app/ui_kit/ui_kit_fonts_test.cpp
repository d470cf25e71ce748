// Widgets made before the default font map changes: their text moves to the new default map, and
// it is laid out there exactly as before, on screen.
#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <pango/pangocairo.h>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

PangoFontMap* mapOf(Gtk::Widget& widget) { return pango_context_get_font_map(widget.get_pango_context()->gobj()); }

int naturalWidth(Gtk::Widget& widget) {
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(widget.gobj(), &minimum, &natural);
  return natural;
}

// Makes a new map the default for the test's length, as a preload taken over does.
class NewDefaultFontMap {
 public:
  NewDefaultFontMap() : previous_(pango_cairo_font_map_get_default()), map_(pango_cairo_font_map_new()) {
    g_object_ref(previous_);
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map_));
  }
  ~NewDefaultFontMap() {
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(previous_));
    g_object_unref(previous_);
    g_object_unref(map_);
  }
  PangoFontMap* map() const { return map_; }

 private:
  PangoFontMap* previous_;
  PangoFontMap* map_;
};

class MoveTextToDefaultFontMapTest : public test::UiTest {
 protected:
  MoveTextToDefaultFontMapTest() : UiTest(600, 200) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
};

TEST_F(MoveTextToDefaultFontMapTest, EntriesAndLabelsMadeEarlierLayTheirTextOutInTheNewMapAsBefore) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* entry = Gtk::make_managed<Gtk::Entry>();  // lays out its invisible character as it is made
  entry->set_text("ten.ban@congty.vn");
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* label = Gtk::make_managed<Gtk::Label>("Đăng nhập");
  setFont(*label, 20, 700);
  inner->pack_start(*label, false, false);
  box->pack_start(*entry, false, false);
  box->pack_start(*inner, false, false);
  show(*box);
  const int entryWidth = naturalWidth(*entry), labelWidth = naturalWidth(*label);
  PangoFontMap* before = mapOf(*entry);
  ASSERT_EQ(before, mapOf(*label));

  NewDefaultFontMap fresh;
  ASSERT_NE(before, fresh.map());
  moveTextToDefaultFontMap(*box);

  for (Gtk::Widget* widget : {static_cast<Gtk::Widget*>(entry), static_cast<Gtk::Widget*>(label)}) {
    SCOPED_TRACE(G_OBJECT_TYPE_NAME(widget->gobj()));
    EXPECT_EQ(fresh.map(), mapOf(*widget));
  }
  EXPECT_EQ(fresh.map(), pango_context_get_font_map(pango_layout_get_context(entry->get_layout()->gobj())));
  entry->queue_resize();
  label->queue_resize();
  test::waitForIdle();
  EXPECT_EQ(entryWidth, naturalWidth(*entry));
  EXPECT_EQ(labelWidth, naturalWidth(*label));
}

TEST_F(MoveTextToDefaultFontMapTest, GivesNoContextToAWidgetThatHadNone) {
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL, 0);
  auto* label = Gtk::make_managed<Gtk::Label>("Mật khẩu");
  box.pack_start(*label, false, false);  // never shown nor measured: no context yet
  const GQuark key = g_quark_from_static_string("gtk-pango-context");
  ASSERT_EQ(nullptr, g_object_get_qdata(G_OBJECT(label->gobj()), key));

  NewDefaultFontMap fresh;
  moveTextToDefaultFontMap(box);

  EXPECT_EQ(nullptr, g_object_get_qdata(G_OBJECT(label->gobj()), key));
  EXPECT_EQ(fresh.map(), mapOf(*label));  // made later, in the default map as ever
}

}  // namespace
}  // namespace qv::ui
