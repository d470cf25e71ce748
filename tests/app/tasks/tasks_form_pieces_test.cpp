// The pieces of the task and project forms in a real window: the frame's height limit and close,
// the side panel, the drop-down, the picker field, the switches, the people line and the empty
// state.
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;

// The tests build their widgets as managed ones and hand them to a container, which then owns
// them. The members give either a lasting anchor for dialogs or a place for a single piece.
class FormPiecesTest : public shell::test::ThemedWindowTest {
 protected:
  // The dialog checks are worked out from this size: 700 high allows 652, and 1100 wide allows
  // 1052.
  FormPiecesTest() : shell::test::ThemedWindowTest(1100, 700) {}
  Gtk::Box& anchor() {
    // The anchor is made on first use and kept, so two dialogs opened in one test hang on the same
    // shown widget.
    if (!anchor_) {
      anchor_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      show(*anchor_);
    }
    return *anchor_;
  }
  // Shows piece alone in the window.
  template <class W>
  W& place(W* piece) {
    // The box packs the piece without expanding it, so the piece keeps its natural height. Shown
    // directly, it could be stretched to the window and a height check would say nothing.
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    box->set_margin_start(20);
    box->set_margin_top(20);
    box->pack_start(*piece, false, false);
    show(*box);
    qv::test::waitForIdle();
    return *piece;
  }

 private:
  Gtk::Box* anchor_ = nullptr;
};

TEST_F(FormPiecesTest, TheFramesHeightIsTheWindowsLess48WithinItsLimits) {
  // The result is the window's height less 48, held between 420 and 860. 700 gives 652; 400 would
  // give 352 and is raised to 420; 1200 would give 1152 and is cut to 860. 908 and 468 land
  // exactly on the two limits.
  for (auto [window, limit] : {std::pair{700, 652}, {400, 420}, {1200, 860}, {908, 860}, {468, 420}}) {
    EXPECT_EQ(ui::FormDialogFrame::maxHeightFor(window), limit) << window;
  }
  // On the 700 px window a tall body scrolls inside a dialog of at most 652 px.
  auto* tall = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  tall->set_size_request(-1, 2000);
  // Both dialogs count into the same variable, so it must read 1 after the first and 2 after the
  // second. A callback that ran twice would show at once.
  int closes = 0;
  ui::FormDialogFrame* frame =
      ui::showFormDialogFrame(anchor(), {ui::glyph::tasks, "Tạo công việc mới", tall, Gtk::make_managed<Gtk::Label>("chân"), 940},
                          [&] { ++closes; });
  // Sizes mean nothing until the dialog is mapped and laid out, hence this wait and the idle wait
  // after it.
  ASSERT_TRUE(qv::test::waitUntil([&] { return frame->get_mapped(); }));
  qv::test::waitForIdle();
  EXPECT_LE(frame->get_allocated_height(), 652);
  // The lower bound catches a scrolling body that collapses to its small minimum height instead of
  // using the room it has.
  EXPECT_GE(frame->get_allocated_height(), 500);
  // The dialog asks for 940, which fits within the 1052 that this window leaves.
  EXPECT_LE(frame->get_allocated_width(), 1100 - 48);
  ASSERT_TRUE(qv::test::pressKey(*frame, GDK_KEY_Escape));
  qv::test::waitForIdle();
  EXPECT_EQ(closes, 1);

  // A short body: the dialog is no taller than it needs; the close button closes it.
  ui::FormDialogFrame* small = ui::showFormDialogFrame(
      anchor(), {ui::glyph::tasks, "Ngắn", Gtk::make_managed<Gtk::Label>("thân"), nullptr, 480}, [&] { ++closes; });
  ASSERT_TRUE(qv::test::waitUntil([&] { return small->get_mapped(); }));
  qv::test::waitForIdle();
  // The height limit is a ceiling and not a fixed size: with one line as its body the dialog stays
  // far below 652.
  EXPECT_LT(small->get_allocated_height(), 300);
  Gtk::Widget* close = findByName(small, "Đóng (Esc)");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(click(*close));
  qv::test::waitForIdle();
  // The close button runs the same callback as Escape did, and also just once.
  EXPECT_EQ(closes, 2);
}

TEST_F(FormPiecesTest, TheSidePanelIs330WideWithItsChildrenAtFullWidth) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* body = Gtk::make_managed<Gtk::Label>("thân");
  auto* child = Gtk::make_managed<Gtk::Label>("bên");
  auto* side = Gtk::make_managed<ui::FormSidePanel>(std::vector<Gtk::Widget*>{child});
  // The body takes all the spare width, so the panel beside it can be measured at its own fixed
  // width.
  row->pack_start(*body, true, true);
  row->pack_start(*side, false, false);
  show(*row);
  qv::test::waitForIdle();
  EXPECT_EQ(side->get_allocated_width(), 330);
  // The child gets 293 of the 330. A label this short needs far less, so the number proves that
  // the panel stretches its children.
  EXPECT_EQ(child->get_allocated_width(), 330 - 1 - 36);
}

TEST_F(FormPiecesTest, TheDropdownShowsTheFirstMatchOrTheHintAndReportsAChoice) {
  using Dropdown = FormOptionDropdown<int>;
  // Two options share the value 2 to show which one stands for it, and 7, used below, matches none
  // of them.
  const std::vector<Dropdown::Option> options{{1, "Thấp", ui::status::success}, {2, "Cao", std::nullopt}, {2, "Trùng", std::nullopt}};
  std::vector<int> chosen;
  auto* unknown = Gtk::make_managed<Dropdown>(7, options, [&](int v) { chosen.push_back(v); }, "Chọn mức");
  auto* twice = Gtk::make_managed<Dropdown>(2, options, [&](int v) { chosen.push_back(v); }, "Chọn mức");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->pack_start(*unknown, false, false);
  box->pack_start(*twice, false, false);
  show(*box);
  // A value without an option is not an error: the field shows the hint, as if nothing were
  // chosen.
  EXPECT_NE(findByText(unknown, "Chọn mức"), nullptr);
  EXPECT_NE(findByText(twice, "Cao"), nullptr);
  EXPECT_EQ(findByText(twice, "Trùng"), nullptr);

  ASSERT_TRUE(click(twice->field()));
  qv::test::waitForIdle();
  Gtk::Menu* menu = twice->menu();
  ASSERT_NE(menu, nullptr);
  // The items get their widths when the menu is mapped, so measuring them earlier would fail.
  ASSERT_TRUE(qv::test::waitUntil([&] { return menu->get_mapped(); }));
  const auto items = menu->get_children();
  // The duplicate is still listed as an item of its own. It loses out just in the field's text,
  // where the first match is shown.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_GE(items[0]->get_allocated_width(), 160);
  EXPECT_NE(findByText(items[1], ui::iconText(ui::glyph::check)), nullptr) << "the current value is checked";
  EXPECT_EQ(findByText(items[0], ui::iconText(ui::glyph::check)), nullptr);
  ASSERT_TRUE(click(*items[0]));
  qv::test::waitForIdle();
  // The callback gets the option's value and not its position: the first item reports 1.
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_FALSE(menu->get_mapped());
}

TEST_F(FormPiecesTest, ADisabledPickerFieldIgnoresTapsButItsClearWorks) {
  int taps = 0;
  int clears = 0;
  FormPickerFieldOptions options;
  // Disabling covers the tap on the field itself. The clear button stays in use, so a value can be
  // removed even where no other can be picked.
  options.enabled = false;
  options.onClear = [&] { ++clears; };
  options.accessibleName = "Dự án";
  auto& field = place(Gtk::make_managed<FormPickerField>(Gtk::make_managed<Gtk::Label>("Dự án A"), [&] { ++taps; }, options));
  EXPECT_GE(field.get_allocated_height(), 40);
  // click() returning true means that the click was delivered, and the count below shows that the
  // field ignored it.
  ASSERT_TRUE(click(field));
  EXPECT_EQ(taps, 0);
  ASSERT_NE(field.clearButton(), nullptr);
  ASSERT_TRUE(click(*field.clearButton()));
  EXPECT_EQ(clears, 1);
  // Checked again after the clear, because the button lies inside the field and its click must not
  // count as a tap on the field too.
  EXPECT_EQ(taps, 0);
}

TEST_F(FormPiecesTest, TheSwitchesReportATapAlsoOnTheSelectedPart) {
  std::vector<bool> sources;
  // The toggle starts on true, so the first click below hits the part that is already selected.
  auto* toggle = Gtk::make_managed<ProjectSourceToggle>(true, [&](bool v) { sources.push_back(v); });
  std::vector<std::string> modes;
  using Select = SegmentedSelect<std::string>;
  auto* select = Gtk::make_managed<Select>("week", Select::Options{{"month", "Tháng"}, {"week", "Tuần"}},
                                           [&](std::string v) { modes.push_back(v); });
  auto* empty = Gtk::make_managed<Select>("x", Select::Options{}, [](std::string) {});
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // The casts are needed because a braced list in a for loop must have one element type, and these
  // are pointers to different classes.
  for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(toggle), static_cast<Gtk::Widget*>(select), static_cast<Gtk::Widget*>(empty)}) {
    box->pack_start(*w, false, false);
  }
  show(*box);
  ASSERT_TRUE(click(*findByName(toggle, "Từ mẫu")));
  ASSERT_TRUE(click(*findByName(toggle, "Dự án trống")));
  // Two clicks give two reports, the first repeating the starting value. A caller that cares about
  // real changes has to compare for itself.
  EXPECT_EQ(sources, (std::vector<bool>{true, false}));
  // "week" is the second option, so the index counts from zero in the order the options were
  // given.
  EXPECT_EQ(select->selectedIndex(), 1);
  ASSERT_TRUE(click(select->segment(1)));
  ASSERT_TRUE(click(select->segment(0)));
  EXPECT_EQ(modes, (std::vector<std::string>{"week", "month"}));
  EXPECT_EQ(empty->size(), 0u);
  EXPECT_TRUE(empty->get_mapped()) << "an empty map is an empty bar";
}

TEST_F(FormPiecesTest, ThePeopleLineShowsFourFacesAndEveryName) {
  std::vector<Json> six;
  // Six people are two more than the line has faces for.
  for (int i = 1; i <= 6; ++i) six.push_back({{"id", i}, {"name", "Người " + std::to_string(i)}, {"avatar", "a.png"}});
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* many = Gtk::make_managed<PeopleNamesText>(six, "Chưa chọn");
  auto* none = Gtk::make_managed<PeopleNamesText>(std::vector<Json>{}, "Chưa chọn");
  box->pack_start(*many, false, false);
  box->pack_start(*none, false, false);
  show(*box);
  // Faces stop at four while the text goes on to all six names, so nobody is left out of what can
  // be read.
  EXPECT_EQ(mappedOfType<ui::UserAvatar>(*many).size(), 4u);
  EXPECT_EQ(many->shownText(), "Người 1, Người 2, Người 3, Người 4, Người 5, Người 6");
  // Without people there are no faces at all, and the hint takes the place of the names.
  EXPECT_TRUE(mappedOfType<ui::UserAvatar>(*none).empty());
  EXPECT_NE(findByText(none, "Chưa chọn"), nullptr);
}

TEST_F(FormPiecesTest, TheEmptyStateEndsWithItsMessageOrItsAction) {
  auto* bare = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::tasks, "Trống", "Chưa có gì");
  auto* action = ui::buildCompactActionButton("Thử lại", [] {}, true, ui::glyph::refresh);
  auto* withAction = Gtk::make_managed<ui::EmptyStateView>(
      ui::glyph::tasks, "Không có công việc", "Bấm \"Tạo công việc\" để giao việc mới cho mình hoặc đồng nghiệp.", action);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->pack_start(*bare, false, false);
  box->pack_start(*withAction, false, false);
  show(*box);
  qv::test::waitForIdle();
  const auto children = bare->get_children();
  // Without an action there are just three children and no empty slot is kept for a button, so the
  // message is last.
  ASSERT_EQ(children.size(), 3u);
  // The search must return the last child itself, which shows that the message is a direct child
  // and not wrapped in another box.
  EXPECT_EQ(findByText(children.back(), "Chưa có gì"), children.back());
  EXPECT_EQ(withAction->get_children().back(), action);
  // No width was passed, so the default limit applies, and the long message has to wrap within it.
  EXPECT_LE(withAction->get_allocated_width(), 360);
  // The texts are centred under the icon.
  for (Gtk::Widget* child : withAction->get_children()) {
    int x = 0;
    int y = 0;
    // This gives the child's left edge within the view. Adding half its width gives its centre,
    // which may differ from the view's centre by at most 2 px.
    child->translate_coordinates(*withAction, 0, 0, x, y);
    EXPECT_NEAR(x + child->get_allocated_width() / 2.0, withAction->get_allocated_width() / 2.0, 2);
    if (auto* label = dynamic_cast<Gtk::Label*>(child)) {
      // A label can be centred as a widget while its text still sits at the left inside it, so the
      // alignment of the text is checked separately.
      EXPECT_EQ(label->get_xalign(), 0.5f);
    }
  }
  screenshot("tasks-empty-state-light");
}

TEST_F(FormPiecesTest, TheEmptyStateKeepsWithinTheWidthItIsGiven) {
  const std::string message = "Máy chủ không trả lời trong thời gian chờ, hãy kiểm tra kết nối mạng rồi thử lại sau ít phút.";
  // The last argument replaces the default width limit with 240.
  auto* narrow = Gtk::make_managed<ui::EmptyStateView>(ui::glyph::warning, "Không tải được", message, nullptr, 240);
  show(*narrow);
  qv::test::waitForIdle();
  EXPECT_LE(narrow->get_allocated_width(), 240);
  // The lower bound rules out a message wrapped into a needlessly thin column, which would also
  // pass the check above.
  EXPECT_GT(narrow->get_allocated_width(), 120);
}

}  // namespace
}  // namespace qv::tasks
