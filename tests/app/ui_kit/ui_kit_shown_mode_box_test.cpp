// The box that takes its request mode from its shown children, against GTK's own box with the
// same children in a real window: the same sizes and the same places for every child, while a
// wrapping child is hidden, once it is shown (and wraps where the row is narrow) and hidden again.
#include <gtest/gtest.h>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_filling_line.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_measured_labels.h"
#include "app/ui_kit/ui_kit_shown_mode_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// A row's line: a wrapping chip (hidden at first), a line that fills what is left, a mark.
struct Line {
  Gtk::Box* box = nullptr;
  Gtk::Label* chip = nullptr;
  std::vector<Gtk::Widget*> children;

  explicit Line(Gtk::Box* made) : box(made) {
    chip = makeText("Khách hàng thân thiết lâu năm", 10.5, 500);
    chip->set_no_show_all(true);
    box->pack_start(*chip, false, false);
    Gtk::Widget* text = makeFillingLine("Tin nhắn cuối của hội thoại", 13);
    box->pack_start(*text, true, true);
    Gtk::Label* mark = makeText("12", 11, 400);
    mark->set_line_wrap(false);
    box->pack_start(*mark, false, false);
    children = {chip, text, mark};
  }
};

struct Measured {
  int minimumWidth = 0, naturalWidth = 0, minimumHeight = 0, naturalHeight = 0;
  bool operator==(const Measured&) const = default;
};

Measured measureFor(Gtk::Box& box, int width) {
  Measured m;
  box.get_preferred_width(m.minimumWidth, m.naturalWidth);
  box.get_preferred_height_for_width(width, m.minimumHeight, m.naturalHeight);
  return m;
}

class ShownModeBoxTest : public test::UiTest {
 protected:
  ShownModeBoxTest() : UiTest(600, 300) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
};

TEST_F(ShownModeBoxTest, SizesAndPlacesItsChildrenAsGtksBoxWhateverItShows) {
  Line gtks(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0));
  Line ours(Gtk::make_managed<ShownModeBox>(Gtk::ORIENTATION_HORIZONTAL, 0));
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*gtks.box, false, false);
  column->pack_start(*ours.box, false, false);
  show(*column);

  struct Step {
    const char* name;
    bool chipShown;
    Gtk::SizeRequestMode mode;
  };
  const Step steps[] = {
      {"chip hidden", false, Gtk::SIZE_REQUEST_CONSTANT_SIZE},
      {"chip shown", true, Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH},
      {"chip hidden again", false, Gtk::SIZE_REQUEST_CONSTANT_SIZE},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    gtks.chip->set_visible(step.chipShown);
    ours.chip->set_visible(step.chipShown);
    test::waitForIdle();
    EXPECT_EQ(ours.box->get_request_mode(), step.mode);
    // Narrow enough for the chip to wrap, and roomy.
    for (int width : {90, 160, 600}) {
      SCOPED_TRACE(width);
      EXPECT_EQ(measureFor(*ours.box, width), measureFor(*gtks.box, width));
    }
    for (std::size_t i = 0; i < ours.children.size(); ++i) {
      if (!ours.children[i]->get_visible()) continue;  // a hidden child keeps an old place
      SCOPED_TRACE(i);
      const Gtk::Allocation mine = ours.children[i]->get_allocation(), theirs = gtks.children[i]->get_allocation();
      EXPECT_EQ(mine.get_x(), theirs.get_x());
      EXPECT_EQ(mine.get_width(), theirs.get_width());
      EXPECT_EQ(mine.get_height(), theirs.get_height());
      EXPECT_EQ(mine.get_y() - ours.box->get_allocation().get_y(), theirs.get_y() - gtks.box->get_allocation().get_y());
    }
  }
  // Shown, the chip wraps in a narrow line as it does in GTK's box: the line is taller than one line.
  gtks.chip->show();
  ours.chip->show();
  test::waitForIdle();
  EXPECT_GT(measureFor(*ours.box, 90).minimumHeight, measureFor(*ours.box, 600).minimumHeight);
}

}  // namespace
}  // namespace qv::ui
