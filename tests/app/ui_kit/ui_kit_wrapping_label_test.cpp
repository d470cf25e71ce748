// The wrapping label against GTK's own label with the same text and settings, both shown in a real
// window: it asks for the same widths, heights and baselines, at every width and after each change.
#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

#include <string>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wrapping_label.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

struct Sizes {
  int minimumWidth = 0, naturalWidth = 0;
  int minimumHeight = 0, naturalHeight = 0;
  int minimumBaseline = 0, naturalBaseline = 0;
  bool operator==(const Sizes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sizes& s) {
  return out << "width " << s.minimumWidth << ".." << s.naturalWidth << ", height " << s.minimumHeight << ".."
             << s.naturalHeight << ", baseline " << s.minimumBaseline << "/" << s.naturalBaseline;
}

// Heights for `width` (-1: none given); widths as GTK reports them.
Sizes measure(Gtk::Label& label, int width) {
  Sizes s;
  gtk_widget_get_preferred_width(GTK_WIDGET(label.gobj()), &s.minimumWidth, &s.naturalWidth);
  gtk_widget_get_preferred_height_and_baseline_for_width(GTK_WIDGET(label.gobj()), width, &s.minimumHeight,
                                                         &s.naturalHeight, &s.minimumBaseline, &s.naturalBaseline);
  return s;
}

class WrappingLabelTest : public test::UiTest {
 protected:
  WrappingLabelTest() : UiTest(900, 400) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  // GTK's label and ours, the same in all else, side by side in the window.
  void showPair(Gtk::Label*& gtkLabel, Gtk::Label*& ours, const std::string& text, double sizePx) {
    gtkLabel = Gtk::make_managed<Gtk::Label>(text);
    ours = Gtk::make_managed<WrappingLabel>(text);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (Gtk::Label* label : {gtkLabel, ours}) {
      setFont(*label, sizePx, 500);
      label->set_line_wrap(true);
      label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
      label->set_xalign(0);
      box->pack_start(*label, false, false);
    }
    if (Gtk::Widget* old = window().get_child()) static_cast<Gtk::Container&>(window()).remove(*old);
    show(*box);
  }
};

TEST_F(WrappingLabelTest, AsksForGtksSizesWhereverItsTextFitsOnOneLine) {
  struct Case {
    const char* name;
    std::string text;
    double sizePx;
    Gtk::Justification justify = Gtk::JUSTIFY_LEFT;
  };
  const Case cases[] = {
      {"short", "Mật khẩu", 13},
      {"sentence", "Dùng tài khoản như trên app điện thoại", 12.5, Gtk::JUSTIFY_CENTER},
      {"two lines", "Phiên đăng nhập\nđược mã hoá, lưu an toàn trên máy", 11.5},
      {"empty", "", 14},
      {"one long word", "ten.ban.rat.dai@congty-co-ten-rat-dai.vn", 13.5},
      {"spaced", "  ·  Thứ Năm, 17 tháng 12  ·  Lụa ", 12.5, Gtk::JUSTIFY_RIGHT},
      {"punctuation", "Chuyển màn: Tin nhắn · Tổng đài — (Ctrl+Shift+1 … 7), 100% “ổn”!", 12},
      {"english", "Keep the window above other apps; don't wrap-me-if-you-can.", 12, Gtk::JUSTIFY_CENTER},
      {"both directions", "שלום עולם, Quorvel مرحبا بالعالم", 13, Gtk::JUSTIFY_CENTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
    showPair(gtkLabel, ours, c.text, c.sizePx);
    for (Gtk::Label* label : {gtkLabel, ours}) label->set_justify(c.justify);
    const Sizes gtkFree = measure(*gtkLabel, -1);
    const int natural = gtkFree.naturalWidth;
    for (int width : {-1, natural, natural + 37, natural / 2, 40}) {
      SCOPED_TRACE(width);
      Sizes g = measure(*gtkLabel, width), o = measure(*ours, width);
      EXPECT_EQ(o, g);
    }
  }
}

// The measure is kept between requests: a new text, font or style must each be measured anew.
TEST_F(WrappingLabelTest, FollowsChangesOfTextFontAndStyle) {
  auto css = Gtk::CssProvider::create();
  css->load_from_data(".qv-test-roomy { font-size: 19px; padding: 3px 7px; border: 2px solid black; }");
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_USER);
  Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
  showPair(gtkLabel, ours, "Mật khẩu", 13);
  measure(*ours, -1);

  struct Step {
    const char* name;
    void (*change)(Gtk::Label&);
  };
  const Step steps[] = {
      {"text", [](Gtk::Label& l) { l.set_text("Email hoặc số điện thoại của bạn"); }},
      {"font", [](Gtk::Label& l) { setFont(l, 17, 700); }},
      {"style", [](Gtk::Label& l) { l.get_style_context()->add_class("qv-test-roomy"); }},
      {"old padding", [](Gtk::Label& l) { l.set_padding(5, 2); }},
      {"markup", [](Gtk::Label& l) { l.set_markup("Mật <b>khẩu</b> <span size='x-large'>mới</span>"); }},
      {"no attributes", [](Gtk::Label& l) { gtk_label_set_attributes(l.gobj(), nullptr); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(*gtkLabel);
    step.change(*ours);
    test::waitForIdle();
    const Sizes gtkFree = measure(*gtkLabel, -1);
    for (int width : {-1, gtkFree.naturalWidth, gtkFree.naturalWidth / 2}) {
      SCOPED_TRACE(width);
      EXPECT_EQ(measure(*ours, width), measure(*gtkLabel, width));
    }
  }

  // The same layout, measured, then in a new font of its context: GTK keeps the layout.
  ours->queue_resize();
  measure(*ours, -1);
  for (Gtk::Label* label : {gtkLabel, ours}) {
    PangoFontDescription* font = pango_font_description_from_string("Montserrat 26px");
    pango_context_set_font_description(gtk_widget_get_pango_context(GTK_WIDGET(label->gobj())), font);
    pango_font_description_free(font);
    pango_layout_context_changed(gtk_label_get_layout(label->gobj()));
    label->queue_resize();
  }
  EXPECT_EQ(measure(*ours, -1).naturalWidth, measure(*gtkLabel, -1).naturalWidth);
  EXPECT_EQ(measure(*ours, 900).naturalHeight, measure(*gtkLabel, 900).naturalHeight);
  Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), css);
}

// An ellipsized label, one with a width in characters and a turned one mean something else by their
// minimum: GTK measures them, so they ask for just what GTK's label asks for.
TEST_F(WrappingLabelTest, LeavesEllipsizingCharacterWidthAndTurnedLabelsToGtk) {
  const std::pair<const char*, void (*)(Gtk::Label&)> settings[] = {
      {"ellipsized", [](Gtk::Label& l) { l.set_ellipsize(Pango::ELLIPSIZE_END); }},
      {"width in characters", [](Gtk::Label& l) { l.set_width_chars(12); }},
      {"at most some characters", [](Gtk::Label& l) { l.set_max_width_chars(10); }},
      {"turned", [](Gtk::Label& l) { l.set_angle(90); }},
  };
  for (const auto& [name, apply] : settings) {
    SCOPED_TRACE(name);
    Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
    showPair(gtkLabel, ours, "Dùng tài khoản như trên app điện thoại", 12.5);
    apply(*gtkLabel);
    apply(*ours);
    test::waitForIdle();
    for (int width : {-1, 300, 60}) {
      SCOPED_TRACE(width);
      EXPECT_EQ(measure(*ours, width), measure(*gtkLabel, width));
    }
  }
}

}  // namespace
}  // namespace qv::ui
