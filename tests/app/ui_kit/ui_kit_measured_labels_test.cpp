// The wrapping and ellipsizing labels against GTK's own label with the same text and settings, both
// shown in a real window: they ask for the same widths, heights and baselines, at every width and
// after each change.
#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

#include <cstddef>
#include <string>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_measured_labels.h"
#include "tests/app/ui_kit/ui_kit_roomy_style.h"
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

// A change made to GTK's label and to ours alike.
struct Change {
  const char* name;
  void (*apply)(Gtk::Label&);
};

// Makes each change to both labels in turn and checks them after each.
template <std::size_t N, typename Check>
void changeBoth(const Change (&changes)[N], Gtk::Label& gtkLabel, Gtk::Label& ours, Check check) {
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.apply(gtkLabel);
    change.apply(ours);
    test::waitForIdle();
    check();
  }
}

// Makes each change to a fresh pair that `showPair` shows, and checks the pair.
template <std::size_t N, typename Show, typename Check>
void changeFreshPairs(const Change (&changes)[N], Show showPair, Check check) {
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
    showPair(gtkLabel, ours);
    change.apply(*gtkLabel);
    change.apply(*ours);
    test::waitForIdle();
    check(*gtkLabel, *ours);
  }
}

class LabelPairTest : public test::UiTest {
 protected:
  LabelPairTest() : UiTest(900, 400) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  void showBox(Gtk::Box& box) {
    if (Gtk::Widget* old = window().get_child()) static_cast<Gtk::Container&>(window()).remove(*old);
    show(box);
  }
};

class WrappingLabelTest : public LabelPairTest {
 protected:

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
    showBox(*box);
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
    // Without a most, with one that wraps the longer texts, and with one none reaches.
    for (int maxChars : {-1, 10, 62}) {
      SCOPED_TRACE(std::string(c.name) + ", at most " + std::to_string(maxChars) + " characters");
      Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
      showPair(gtkLabel, ours, c.text, c.sizePx);
      for (Gtk::Label* label : {gtkLabel, ours}) {
        label->set_justify(c.justify);
        label->set_max_width_chars(maxChars);
      }
      const Sizes gtkFree = measure(*gtkLabel, -1);
      const int natural = gtkFree.naturalWidth;
      for (int width : {-1, natural, natural + 37, natural / 2, 40}) {
        SCOPED_TRACE(width);
        Sizes g = measure(*gtkLabel, width), o = measure(*ours, width);
        EXPECT_EQ(o, g);
      }
    }
  }
}

// The measure is kept between requests: a new text, font or style must each be measured anew.
TEST_F(WrappingLabelTest, FollowsChangesOfTextFontAndStyle) {
  RoomyStyle roomy;
  Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
  showPair(gtkLabel, ours, "Mật khẩu", 13);
  measure(*ours, -1);
  const Change changes[] = {
      {"text", [](Gtk::Label& l) { l.set_text("Email hoặc số điện thoại của bạn"); }},
      {"at most some characters", [](Gtk::Label& l) { l.set_max_width_chars(10); }},
      {"any number of characters", [](Gtk::Label& l) { l.set_max_width_chars(-1); }},
      {"font", [](Gtk::Label& l) { setFont(l, 17, 700); }},
      {"style", [](Gtk::Label& l) { l.get_style_context()->add_class("qv-test-roomy"); }},
      {"old padding", [](Gtk::Label& l) { l.set_padding(5, 2); }},
      {"markup", [](Gtk::Label& l) { l.set_markup("Mật <b>khẩu</b> <span size='x-large'>mới</span>"); }},
      {"no attributes", [](Gtk::Label& l) { gtk_label_set_attributes(l.gobj(), nullptr); }},
  };
  changeBoth(changes, *gtkLabel, *ours, [&] {
    const Sizes gtkFree = measure(*gtkLabel, -1);
    for (int width : {-1, gtkFree.naturalWidth, gtkFree.naturalWidth / 2}) {
      SCOPED_TRACE(width);
      EXPECT_EQ(measure(*ours, width), measure(*gtkLabel, width));
    }
  });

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

  // Words measured in the font of the context alone, then in a larger one: the words kept for the
  // first font are not the second's.
  const auto contextFont = [](Gtk::Label& label, const char* name) {
    PangoFontDescription* font = pango_font_description_from_string(name);
    pango_context_set_font_description(gtk_widget_get_pango_context(GTK_WIDGET(label.gobj())), font);
    pango_font_description_free(font);
    pango_layout_context_changed(gtk_label_get_layout(label.gobj()));
    label.queue_resize();
  };
  for (Gtk::Label* label : {gtkLabel, ours}) {
    gtk_label_set_attributes(label->gobj(), nullptr);
    label->set_text("Tin nhắn số mười hai");
    contextFont(*label, "Montserrat 15px");
  }
  EXPECT_EQ(measure(*ours, -1), measure(*gtkLabel, -1));
  for (Gtk::Label* label : {gtkLabel, ours}) contextFont(*label, "Montserrat Bold 31px");
  EXPECT_EQ(measure(*ours, -1), measure(*gtkLabel, -1));
}

// Words are kept with their narrowest widths: each case comes after others with the same words, so
// a word shown again in another font, weight, wrap mode, with other attributes over it or over part
// of it, or among paragraphs, must still give GTK's sizes.
TEST_F(WrappingLabelTest, WordsShownBeforeKeepGtksSizesInEveryNewSetting) {
  struct Case {
    const char* name;
    std::string text;
    double sizePx;
    int weight = 500;
    Pango::WrapMode wrap = Pango::WRAP_WORD_CHAR;
    const char* markup = nullptr;
  };
  const Case cases[] = {
      {"first", "Tin nhắn số 12 có thêm vài chữ", 13},
      {"same words again", "vài chữ có thêm Tin nhắn số 12", 13},
      {"same words larger", "Tin nhắn số 12 có thêm vài chữ", 17},
      {"same words bold", "Tin nhắn số 12 có thêm vài chữ", 13, 700},
      {"same words by word", "Tin nhắn số 12 có thêm vài chữ", 13, 500, Pango::WRAP_WORD},
      {"same words by letter", "Tin nhắn số 12 có thêm vài chữ", 13, 500, Pango::WRAP_CHAR},
      {"one word bold", "", 13, 500, Pango::WRAP_WORD_CHAR, "Tin nhắn <b>số</b> 12 có thêm vài chữ"},
      {"one word larger", "", 13, 500, Pango::WRAP_WORD_CHAR, "Tin <span size='xx-large'>nhắn</span> vài chữ"},
      {"part of a word larger", "", 13, 500, Pango::WRAP_WORD_CHAR, "Tin nh<span size='xx-large'>ắn</span> vài"},
      {"room at the end", "", 13, 500, Pango::WRAP_WORD_CHAR,
       "Tin nhắn số 12 <span fgalpha='1' size='8000'>  23:42  vài</span>"},
      {"room again in another size", "", 13, 500, Pango::WRAP_WORD_CHAR,
       "Tin nhắn số 12 <span fgalpha='1' size='12000'>  23:42  vài</span>"},
      {"paragraphs", "Tin\r\nnhắn\rsố\xE2\x80\xA9mười hai\n\nchữ  ", 13},
      {"long word among kept ones", "Tin nhắn ten.ban.rat.dai@congty-co-ten-rat-dai.vn vài chữ", 13},
      {"word too long to keep", "Tin https://congty-co-ten-rat-dai.vn/tai-lieu/bao-cao-thang-muoi-hai-nam-2026.pdf", 13},
      {"word too long to keep, again larger",
       "vài https://congty-co-ten-rat-dai.vn/tai-lieu/bao-cao-thang-muoi-hai-nam-2026.pdf", 16},
      {"right to left among kept ones", "Tin nhắn שלום vài chữ", 13},
      {"spaced letters", "", 13, 500, Pango::WRAP_WORD_CHAR, "Tin <span letter_spacing='4096'>nhắn</span> vài"},
      {"font features", "", 13, 500, Pango::WRAP_WORD_CHAR, "Tin <span font_features='smcp'>nhắn</span> vài"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
    showPair(gtkLabel, ours, c.text, c.sizePx);
    for (Gtk::Label* label : {gtkLabel, ours}) {
      setFont(*label, c.sizePx, c.weight);
      label->set_line_wrap_mode(c.wrap);
      if (c.markup) label->set_markup(c.markup);
    }
    const Sizes gtkFree = measure(*gtkLabel, -1);
    for (int width : {-1, gtkFree.naturalWidth, gtkFree.naturalWidth / 2}) {
      SCOPED_TRACE(width);
      EXPECT_EQ(measure(*ours, width), measure(*gtkLabel, width));
    }
  }
}

// An ellipsized label, one with a width in characters and a turned one mean something else by their
// minimum: GTK measures them, so they ask for just what GTK's label asks for.
TEST_F(WrappingLabelTest, LeavesEllipsizingCharacterWidthAndTurnedLabelsToGtk) {
  const Change settings[] = {
      {"ellipsized", [](Gtk::Label& l) { l.set_ellipsize(Pango::ELLIPSIZE_END); }},
      {"width in characters", [](Gtk::Label& l) { l.set_width_chars(12); }},
      {"turned", [](Gtk::Label& l) { l.set_angle(90); }},
  };
  changeFreshPairs(
      settings, [&](Gtk::Label*& g, Gtk::Label*& o) { showPair(g, o, "Dùng tài khoản như trên app điện thoại", 12.5); },
      [](Gtk::Label& gtkLabel, Gtk::Label& ours) {
        for (int width : {-1, 300, 60}) {
          SCOPED_TRACE(width);
          EXPECT_EQ(measure(ours, width), measure(gtkLabel, width));
        }
      });
}

class EllipsizingLabelTest : public LabelPairTest {
 protected:
  // GTK's label and ours in rows of the given width, so both are allocated and drawn (cut where
  // the text is wider) before they are measured again.
  void showPair(Gtk::Label*& gtkLabel, Gtk::Label*& ours, const std::string& text, int rowWidth) {
    gtkLabel = Gtk::make_managed<Gtk::Label>(text);
    gtkLabel->set_ellipsize(Pango::ELLIPSIZE_END);
    gtkLabel->set_single_line_mode(true);
    ours = Gtk::make_managed<EllipsizingLabel>(text);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (Gtk::Label* label : {gtkLabel, ours}) {
      setFont(*label, 13.5, 500);
      label->set_xalign(0);
      label->set_size_request(rowWidth, -1);
      box->pack_start(*label, false, false);
    }
    box->set_halign(Gtk::ALIGN_START);
    showBox(*box);
  }

  static void expectSameAtEveryWidth(Gtk::Label& ours, Gtk::Label& gtkLabel) {
    const int natural = measure(gtkLabel, -1).naturalWidth;
    for (int width : {-1, natural, natural + 37, natural / 2, 40, 1}) {
      SCOPED_TRACE(width);
      EXPECT_EQ(measure(ours, width), measure(gtkLabel, width));
    }
  }
};

// The cases where the ellipsis is kept for the label's font (texts that begin with a Latin letter)
// and where it is measured each time (digits, signs, other scripts, nothing at all), shown wide
// enough and cut.
TEST_F(EllipsizingLabelTest, AsksForGtksSizesForEveryTextAndCut) {
  const std::pair<const char*, std::string> texts[] = {
      {"vietnamese", "Hội thoại số 42 với khách hàng Lụa"},
      {"one letter", "A"},
      {"empty", ""},
      {"digits first", "17:45 · đã gửi"},
      {"emoji first", "🎉 Chúc mừng năm mới"},
      {"chinese first", "你好，Quorvel 的客户"},
      {"both directions", "שלום עולם, Quorvel مرحبا"},
      {"long", std::string(400, 'm') + " cuối"},
  };
  const Pango::EllipsizeMode modes[] = {Pango::ELLIPSIZE_END, Pango::ELLIPSIZE_MIDDLE, Pango::ELLIPSIZE_START};
  for (int rowWidth : {600, 90}) {
    for (const auto& [name, text] : texts) {
      for (Pango::EllipsizeMode mode : modes) {
        SCOPED_TRACE(std::string(name) + " in " + std::to_string(rowWidth) + " px, mode " + std::to_string(mode));
        Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
        showPair(gtkLabel, ours, text, rowWidth);
        for (Gtk::Label* label : {gtkLabel, ours}) label->set_ellipsize(mode);
        test::waitForIdle();
        expectSameAtEveryWidth(*ours, *gtkLabel);
      }
    }
  }
}

// One label shown again with other texts, as a recycled list row is: what it keeps for its font
// must follow each new text, font and style.
TEST_F(EllipsizingLabelTest, FollowsEachNewTextFontAndStyleOfARecycledLabel) {
  RoomyStyle roomy;
  Gtk::Label *gtkLabel = nullptr, *ours = nullptr;
  showPair(gtkLabel, ours, "Tin nhắn cuối của hội thoại", 120);
  measure(*ours, -1);
  const Change changes[] = {
      {"another latin text", [](Gtk::Label& l) { l.set_text("Bạn: gửi báo giá giúp mình nhé"); }},
      {"chinese", [](Gtk::Label& l) { l.set_text("你好，客户"); }},
      {"latin again", [](Gtk::Label& l) { l.set_text("Khách hàng mới"); }},
      {"bolder", [](Gtk::Label& l) { setFont(l, 13.5, 700); }},
      {"larger", [](Gtk::Label& l) { setFont(l, 17, 700); }},
      {"the first font again", [](Gtk::Label& l) { setFont(l, 13.5, 500); }},
      {"style", [](Gtk::Label& l) { l.get_style_context()->add_class("qv-test-roomy"); }},
      {"markup", [](Gtk::Label& l) { l.set_markup("Mật <b>khẩu</b> <span size='x-large'>mới của bạn</span>"); }},
      {"no attributes", [](Gtk::Label& l) { gtk_label_set_attributes(l.gobj(), nullptr); }},
      {"empty", [](Gtk::Label& l) { l.set_text(""); }},
  };
  changeBoth(changes, *gtkLabel, *ours, [&] { expectSameAtEveryWidth(*ours, *gtkLabel); });
}

// Wrapping, a width in characters and a turned label mean something else: GTK measures them.
TEST_F(EllipsizingLabelTest, LeavesWrappingCharacterWidthAndTurnedLabelsToGtk) {
  const Change settings[] = {
      {"wrapping", [](Gtk::Label& l) { l.set_line_wrap(true); }},
      {"several lines", [](Gtk::Label& l) { l.set_single_line_mode(false); }},
      {"width in characters", [](Gtk::Label& l) { l.set_width_chars(12); }},
      {"turned", [](Gtk::Label& l) { l.set_angle(90); }},
  };
  changeFreshPairs(
      settings, [&](Gtk::Label*& g, Gtk::Label*& o) { showPair(g, o, "Dùng tài khoản\nnhư trên app điện thoại", 200); },
      [](Gtk::Label& gtkLabel, Gtk::Label& ours) { expectSameAtEveryWidth(ours, gtkLabel); });
}

}  // namespace
}  // namespace qv::ui
