// The filling line against GTK's ellipsizing label in the same row beside a fixed neighbour, both
// shown in a real window: the same room for both, the same line height and the same pixels, for
// every text and after each change; and a new text of the same size is drawn without the row
// being laid out again.
#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_filling_line.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/ui_kit/ui_kit_roomy_style.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// The widgets are managed: the container each one is packed into owns it, so these pointers are
// borrowed and stay valid until showRows takes the old rows out of the window.
struct Row {
  Gtk::Box* box = nullptr;
  Gtk::Widget* line = nullptr;
  Gtk::Label* time = nullptr;
};

// The pixels the row draws, with room around it for letters that reach past it.
std::vector<unsigned char> pixelsOf(Gtk::Widget& row) {
  constexpr int kReach = 24;
  const int width = row.get_allocated_width() + 2 * kReach, height = row.get_allocated_height() + 2 * kReach;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // Moves the row's origin to (24, 24), so ink left of or above the row lands on the surface; at
  // negative coordinates it would be clipped and a difference there would go unseen.
  cairo_translate(cr, kReach, kReach);
  gtk_widget_draw(GTK_WIDGET(row.gobj()), cr);
  cairo_destroy(cr);
  // Cairo asks for a flush before the bytes are read directly, or pending drawing could be missing
  // from them.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Copies whole lines by stride while the surface still exists, since data points into its
  // memory. A row allocated 300 px wide gives a 348 px surface, thus at least 1392 bytes per line.
  std::vector<unsigned char> pixels(data, data + static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * height);
  cairo_surface_destroy(surface);
  return pixels;
}

// A new cairo image surface starts with zero bytes, fully transparent, so one non-zero byte is
// enough to show that something was painted.
bool drawsSomething(const std::vector<unsigned char>& pixels) {
  for (unsigned char byte : pixels) {
    if (byte != 0) return true;
  }
  return false;
}

// What a change does to GTK's label and to the filling line alike.
struct LineChange {
  const char* name;
  // Plain function pointers: the lambdas given here must capture nothing, and they get their
  // widget when the change is applied.
  void (*toLabel)(Gtk::Label&);
  void (*toLine)(FillingLine&);
};

// showRows builds the pair of rows, and expectAsGtksLabel compares them as they stand. A test must
// call waitForIdle between the two, and after each change, or it compares allocations from before
// the new layout.
class FillingLineTest : public test::UiTest {
 protected:
  FillingLineTest() : UiTest(900, 400) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  Row makeRow(Gtk::Widget* line, int rowWidth, Gtk::Box& rows) {
    setColourClass(*line, "qv-fg-text");
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    box->set_size_request(rowWidth, -1);
    // The line expands into the width the time leaves over, while the time keeps its own width. A
    // line that takes a different width therefore also moves the time, which the x comparison
    // catches.
    box->pack_start(*line, true, true);
    auto* time = makeText("17:45", 12, 400);
    box->pack_start(*time, false, false);
    rows.pack_start(*box, false, false);
    return Row{box, line, time};
  }

  void showRows(const std::string& text, int rowWidth) {
    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    // Keeps the box at its natural width instead of stretching to the window's. rowWidth is a
    // minimum request, so a row may still become wider than it.
    rows->set_halign(Gtk::ALIGN_START);
    label_ = Gtk::make_managed<Gtk::Label>(text);
    // Ellipsizing also lets the label's minimum width fall below that of its text; otherwise the
    // 400 letters of the long text would force the row wide.
    label_->set_ellipsize(Pango::ELLIPSIZE_END);
    // Ellipsizing alone cuts each paragraph separately, so "dòng một\ndòng hai" would still take
    // two lines; single line mode keeps it on one.
    label_->set_single_line_mode(true);
    // A label centres its text by default, which would show as soon as the line is given more room
    // than its text needs.
    label_->set_xalign(0);
    setFont(*label_, 13.5, 500);
    gtk_ = makeRow(label_, rowWidth, *rows);
    // Size and weight must equal those set on the label above, or the comparison measures two
    // different fonts.
    line_ = makeFillingLine(text, 13.5, 500);
    ours_ = makeRow(line_, rowWidth, *rows);
    // The window holds one child, so the previous rows go first, which also destroys them; the
    // members already point to the new ones. The cast is needed because Gtk::Bin's remove()
    // without arguments hides the container's remove(widget).
    if (Gtk::Widget* old = window().get_child()) static_cast<Gtk::Container&>(window()).remove(*old);
    show(*rows);
  }

  void expectAsGtksLabel() {
    const std::pair<Gtk::Widget*, Gtk::Widget*> parts[] = {{gtk_.line, ours_.line}, {gtk_.time, ours_.time}};
    for (const auto& [theirs, mine] : parts) {
      // The rows are stacked, so y differs by design and is left out; x, width and height must
      // agree.
      const Gtk::Allocation a = theirs->get_allocation(), b = mine->get_allocation();
      EXPECT_EQ(a.get_x(), b.get_x());
      EXPECT_EQ(a.get_width(), b.get_width());
      EXPECT_EQ(a.get_height(), b.get_height());
    }
    // The horizontal box gives both children the height of the taller one, so equal allocations
    // could hide a different request. The requested heights are therefore compared too.
    int gtkMinimum = 0, gtkNatural = 0, ourMinimum = 0, ourNatural = 0;
    label_->get_preferred_height(gtkMinimum, gtkNatural);
    line_->get_preferred_height(ourMinimum, ourNatural);
    EXPECT_EQ(ourMinimum, gtkMinimum);
    EXPECT_EQ(ourNatural, gtkNatural);
    const std::vector<unsigned char> gtkPixels = pixelsOf(*gtk_.box);
    // Comparing inside EXPECT_TRUE makes a failure print the message instead of bytes from the
    // vectors.
    EXPECT_TRUE(gtkPixels == pixelsOf(*ours_.box)) << "the two rows draw different pixels";
    EXPECT_EQ(label_->get_layout()->is_ellipsized(), line_->cutShort());
  }

  // The same widgets as gtk_.line and ours_.line, kept under their own types for calls such as
  // set_text and setText.
  Gtk::Label* label_ = nullptr;
  FillingLine* line_ = nullptr;
  Row gtk_, ours_;
};

TEST_F(FillingLineTest, TakesTheRoomAndDrawsThePixelsOfGtksLabelForEveryText) {
  const std::pair<const char*, std::string> texts[] = {
      {"vietnamese", "Hội thoại số 42 với khách hàng Lụa"},
      {"accents over capitals", "ỔN ĐỊNH Ấn Độ"},
      {"short", "A"},
      {"empty", ""},
      {"emoji", "Chúc mừng năm mới 🎉"},
      {"chinese", "你好，Quorvel 的客户"},
      {"both directions", "שלום עולם, Quorvel مرحبا"},
      {"line breaks", "dòng một\ndòng hai"},
      {"long", std::string(400, 'm') + " cuối"},
  };
  // Nine texts at two widths make 18 passes, each with a newly built pair of rows, so no widget
  // carries a text over from the pass before.
  for (int rowWidth : {600, 160}) {
    for (const auto& [name, text] : texts) {
      // The checks fail inside a shared helper, at the same place for every text; the trace adds,
      // for example, "emoji in 160 px".
      SCOPED_TRACE(std::string(name) + " in " + std::to_string(rowWidth) + " px");
      showRows(text, rowWidth);
      test::waitForIdle();
      expectAsGtksLabel();
      if (!text.empty()) {
        EXPECT_TRUE(drawsSomething(pixelsOf(*ours_.box)));
      }
    }
  }
}

// A recycled row's line keeps its sizes for its font: each new text, weight, style and direction
// must still get GTK's.
TEST_F(FillingLineTest, FollowsEachNewTextFontStyleAndDirectionOfARecycledLine) {
  RoomyStyle roomy;
  showRows("Tin nhắn cuối của hội thoại", 300);
  test::waitForIdle();
  // The changes add up on the same two widgets, so their order matters: "bolder" meets the text
  // "客户 Lụa", and "right to left" meets a line that is already muted, slanted and roomy. Moving an
  // entry changes which combinations are tested.
  const LineChange changes[] = {
      {"another latin text", [](Gtk::Label& l) { l.set_text("Bạn: gửi báo giá giúp mình nhé"); },
       [](FillingLine& l) { l.setText("Bạn: gửi báo giá giúp mình nhé"); }},
      {"emoji", [](Gtk::Label& l) { l.set_text("Ảnh 📷 mới"); }, [](FillingLine& l) { l.setText("Ảnh 📷 mới"); }},
      {"latin again", [](Gtk::Label& l) { l.set_text("Khách hàng mới"); },
       [](FillingLine& l) { l.setText("Khách hàng mới"); }},
      {"begins in chinese", [](Gtk::Label& l) { l.set_text("客户 Lụa"); }, [](FillingLine& l) { l.setText("客户 Lụa"); }},
      {"bolder", [](Gtk::Label& l) { setFont(l, 13.5, 700); }, [](FillingLine& l) { l.setFont(13.5, 700); }},
      {"larger", [](Gtk::Label& l) { setFont(l, 17, 700); }, [](FillingLine& l) { l.setFont(17, 700); }},
      {"the first font again", [](Gtk::Label& l) { setFont(l, 13.5, 500); },
       [](FillingLine& l) { l.setFont(13.5, 500); }},
      {"muted colour", [](Gtk::Label& l) { setColourClass(l, "qv-fg-muted"); },
       [](FillingLine& l) { setColourClass(l, "qv-fg-muted"); }},
      {"slanted", [](Gtk::Label& l) { l.get_style_context()->add_class("qv-test-slanted"); },
       [](FillingLine& l) { l.get_style_context()->add_class("qv-test-slanted"); }},
      {"style", [](Gtk::Label& l) { l.get_style_context()->add_class("qv-test-roomy"); },
       [](FillingLine& l) { l.get_style_context()->add_class("qv-test-roomy"); }},
      {"right to left", [](Gtk::Label& l) { l.set_direction(Gtk::TEXT_DIR_RTL); },
       [](FillingLine& l) { l.set_direction(Gtk::TEXT_DIR_RTL); }},
      {"empty", [](Gtk::Label& l) { l.set_text(""); }, [](FillingLine& l) { l.setText(""); }},
  };
  for (const LineChange& change : changes) {
    SCOPED_TRACE(change.name);
    change.toLabel(*label_);
    change.toLine(*line_);
    test::waitForIdle();
    expectAsGtksLabel();
  }
}

TEST_F(FillingLineTest, ANewTextOfTheSameSizeIsDrawnWithoutLayingTheRowOutAgain) {
  showRows("Tin nhắn cuối của hội thoại", 300);
  test::waitForIdle();
  int laidOut = 0;
  // Connected after the first layout has settled, so the count covers later allocations of our row
  // and leaves out those of the label's row.
  ours_.box->signal_size_allocate().connect([&](Gtk::Allocation&) { ++laidOut; });
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(line_->gobj()));
  int renamed = 0;
  // The swapped form passes &renamed as the first argument, which is why the handler takes just
  // the counter. The unary plus turns the lambda into a function pointer, which G_CALLBACK needs
  // for its cast.
  g_signal_connect_swapped(accessible, "notify::accessible-name", G_CALLBACK(+[](int* count) { ++*count; }), &renamed);

  const std::string next = "Bạn: gửi báo giá giúp mình nhé";
  // The label gets the text as well, so the pixel comparison below fails if our line still draws
  // the old one.
  label_->set_text(next);
  line_->setText(next);
  test::waitForIdle();
  EXPECT_EQ(laidOut, 0) << "the row was laid out again for a text of the same size";
  expectAsGtksLabel();

  // Read as a label whose name and text are the new text.
  EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_LABEL);
  EXPECT_EQ(std::string(atk_object_get_name(accessible)), next);
  // An end of -1 reads to the end of the text. The caller owns the returned string, hence the
  // g_free.
  gchar* text = atk_text_get_text(ATK_TEXT(accessible), 0, -1);
  EXPECT_EQ(std::string(text), next);
  g_free(text);
  // Counted in characters, not bytes: "ạ" is one character but takes three bytes in UTF-8, so
  // next.size() would be too large.
  EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(accessible)), static_cast<int>(g_utf8_strlen(next.c_str(), -1)));
  EXPECT_EQ(renamed, 1);
  const std::vector<Gtk::Widget*> found = test::findAllByText(&window(), next);
  // The GTK label carries the same text and may be found too, so the test asks whether our line is
  // among the results, not how many there are.
  EXPECT_NE(std::find(found.begin(), found.end(), line_), found.end()) << "found by its text";

  // A line that asks for other sizes is measured again.
  label_->set_text("");
  line_->setText("");
  test::waitForIdle();
  // The counter was still 0 at the check above, so what it holds now comes from the empty text.
  EXPECT_GT(laidOut, 0);
  expectAsGtksLabel();
}

}  // namespace
}  // namespace qv::ui
