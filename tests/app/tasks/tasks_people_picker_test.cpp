// The people picker in a real window over staff and a project's members from the scripted server.
#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/ui_kit/ui_kit_check_square.h"
#include "app/ui_kit/ui_kit_date_picker.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/tasks/tasks_form_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using test::FormEditorsTest;
using test::openWindow;
using test::taskRule;
using test::waitForWindow;

// The staff the scripted server answers: n people, two of them with the words "mai" and "doan".
Json staffAnswer(int n) {
  Json users = Json::array();
  for (int i = 1; i <= n; ++i) {
    std::string name = "Nhân viên số " + std::to_string(i);
    // With 1000 people these two names land on ids 333 and 998, far below the rows in view, so a
    // filter that looked only at rows with widgets would miss them.
    if (i == n / 3) name = "Đoàn Thị Mai";
    if (i == n - 2) name = "Mai Văn Đoàn";
    users.push_back({{"id", i}, {"name", name}, {"email", "nv" + std::to_string(i) + "@example.vn"}});
  }
  return Json{{"users", users}};
}

// Searches the widget and its descendants depth first and returns the first check square, or null
// if there is none. A widget that isn't a container ends its branch with an empty list of
// children.
ui::CheckSquare* checkOf(Gtk::Widget& widget) {
  if (auto* square = dynamic_cast<ui::CheckSquare*>(&widget)) return square;
  auto* container = dynamic_cast<Gtk::Container*>(&widget);
  for (Gtk::Widget* child : container ? container->get_children() : std::vector<Gtk::Widget*>{}) {
    if (ui::CheckSquare* square = checkOf(*child)) return square;
  }
  return nullptr;
}

// What one row of the list shows, and the widgets it shows it with.
struct ShownRow {
  std::string name;
  bool ticked = false;
  Gtk::Widget* widget = nullptr;
  ui::CheckSquare* square = nullptr;
  // Equality covers the two widget pointers as well as the name and the tick. Comparing rows
  // before and after an action thus also proves that the same widgets were kept, not merely
  // rebuilt with the same text.
  bool operator==(const ShownRow&) const = default;
};

// By default the pick has no project, accepts an empty result and allows several people; a case
// names only what differs.
PeoplePick peoplePick(std::set<std::string> ids, const char* title, std::optional<std::string> project = std::nullopt,
                      bool allowEmpty = true, bool single = false) {
  PeoplePick pick;
  pick.selectedIds = std::move(ids);
  pick.title = title;
  pick.projectId = std::move(project);
  pick.allowEmpty = allowEmpty;
  pick.single = single;
  return pick;
}

class PeoplePickerTest : public FormEditorsTest {
 protected:
  PeoplePickerDialog& open(PeoplePick pick) {
    // Clears the answer of an earlier dialog, so that a value in picked_ can only come from a
    // callback that ran after this point.
    picked_.reset();
    PeoplePickerDialog* dialog = pickPeople(anchor(), std::move(pick), [this](PickedPeople people) { picked_ = people; });
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(qv::test::waitUntil([&] { return dialog->get_mapped(); }));
    finishLoads();
    return *dialog;
  }
  std::vector<std::string> namesIn(PeoplePickerDialog& dialog) {
    std::vector<std::string> names;
    // Looks for these five fixture names only, so the result follows the order written here and
    // says nothing about order on screen or about other people. Use rowsOf where order or further
    // names matter.
    for (const char* name : {"Lan Anh", "Minh Quân", "Trần Văn Đức", "Lê Anh Tuấn", "Phạm Thu Hà"}) {
      if (findByName(&dialog, name)) names.push_back(name);
    }
    return names;
  }
  // The rows that have widgets, top to bottom, once the list has laid them out for the query.
  std::vector<ShownRow> rowsOf(PeoplePickerDialog& dialog) {
    VirtualList* list = dialog.list();
    EXPECT_NE(list, nullptr);
    // There is no list after a failed staff load. The expectation above records that, and the
    // empty result keeps the rest from using a null pointer.
    if (!list) return {};
    // shown() can be ahead of the widgets, so this waits until both are empty or both are not. It
    // doesn't compare their contents, which is why callers settle after typing before they read
    // the rows.
    EXPECT_TRUE(qv::test::waitUntil([&] { return list->rowsWithWidgets().empty() == dialog.shown().empty(); }));
    std::vector<ShownRow> rows;
    for (std::size_t index : list->rowsWithWidgets()) {
      Gtk::Widget* widget = list->widgetFor(index);
      ui::CheckSquare* square = checkOf(*widget);
      // A row without a check square counts as not ticked.
      rows.push_back({qv::test::accessibleName(*widget), square && square->checked(), widget, square});
    }
    return rows;
  }
  std::vector<std::string> namesOf(const std::vector<ShownRow>& rows) {
    std::vector<std::string> names;
    for (const ShownRow& row : rows) names.push_back(row.name);
    return names;
  }
  void serveStaff(int people) {
    // Zero scripts nothing and leaves the server's own staff in place. The script has to be set
    // before the dialog opens, because opening it loads the people.
    if (people > 0) fixture_.server.script(Json::array({taskRule("staff", staffAnswer(people))}));
  }
  struct Filtering {
    const char* query;
    // Expected names from top to bottom, compared with the rows that have widgets.
    std::vector<std::string> names;
  };
  // Each query typed into one dialog over staff people shows its matches with the rows it had.
  void checkFilteringInPlace(int staff, const std::vector<Filtering>& cases) {
    serveStaff(staff);
    PeoplePickerDialog& dialog = open(peoplePick({}, "Thành viên tham gia"));
    VirtualList* list = dialog.list();
    ASSERT_NE(list, nullptr);
    // kFixtureStaff is 0 and stands for the server's five people, so 0 gives 5 and 1000 gives
    // 1000.
    const std::size_t everyone = staff > 0 ? staff : 5;
    EXPECT_EQ(dialog.shown().size(), everyone);
    // Called for its wait alone: the rows must have their widgets before the count is taken as the
    // baseline.
    rowsOf(dialog);
    // The count of widgets made so far is the ceiling for the whole loop. If filtering built new
    // rows instead of reusing these, the count would pass it.
    const std::size_t made = list->createdWidgetCount();
    EXPECT_LT(made, 30u) << "rows only for the people in view";
    EXPECT_TRUE(qv::test::saveScreenshot(dialog, qv::test::screenshotPath("tasks-people-picker-" +
                                                                           std::to_string(everyone) + "-light")));
    for (const Filtering& c : cases) {
      ASSERT_TRUE(qv::test::typeText(dialog.searchField(), c.query));
      settle();
      EXPECT_EQ(namesOf(rowsOf(dialog)), c.names) << c.query;
      EXPECT_EQ(dialog.list(), list) << "the same list, filtered";
      EXPECT_LE(list->createdWidgetCount(), made) << "the matches take rows the list had";
      // Typing adds to what the field holds, so it is emptied before the next query. The size
      // check after it shows that clearing brings everyone back.
      retype(dialog.searchField(), "");
      settle();
      EXPECT_EQ(dialog.shown().size(), everyone);
    }
  }
  // The first row's person, given as chosen, is unticked and the third one ticked.
  void checkTicking(int staff, const std::string& preselected, const std::string& ticked) {
    serveStaff(staff);
    PeoplePickerDialog& dialog = open(peoplePick({"1"}, "Thành viên tham gia"));
    // This snapshot is the reference for the steps below: expected is copied from it and changed
    // one tick at a time, so any other row that changes its tick or its widget breaks the
    // comparison.
    const std::vector<ShownRow> before = rowsOf(dialog);
    ASSERT_GE(before.size(), 3u);
    EXPECT_EQ(before[0].name, preselected);
    EXPECT_TRUE(before[0].ticked);
    ASSERT_EQ(before[2].name, ticked);
    ASSERT_TRUE(click(*before[2].widget));
    std::vector<ShownRow> expected = before;
    expected[2].ticked = true;
    EXPECT_EQ(rowsOf(dialog), expected) << "only the ticked row changed, in place";
    advance(200);
    EXPECT_TRUE(qv::test::saveScreenshot(dialog, qv::test::screenshotPath("tasks-people-picker-ticked-" +
                                                                           std::to_string(staff > 0 ? staff : 5) + "-light")));
    // The person given as chosen and the one just ticked make two.
    EXPECT_NE(findByText(&dialog, "Đã chọn 2"), nullptr);
    // The widget from the first snapshot can still be clicked because ticking keeps the rows in
    // place, as the comparison above checks.
    ASSERT_TRUE(click(*before[0].widget));
    expected[0].ticked = false;
    EXPECT_EQ(rowsOf(dialog), expected);
    EXPECT_TRUE(dialog.searchField().has_focus()) << "a click leaves the keyboard in the search";

    // Rows that leave the list and come back show the selection, whichever widgets they get.
    ASSERT_TRUE(qv::test::typeText(dialog.searchField(), "zz"));
    settle();
    EXPECT_TRUE(dialog.shown().empty());
    retype(dialog.searchField(), "");
    settle();
    const std::vector<ShownRow> after = rowsOf(dialog);
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0].name, preselected);
    EXPECT_FALSE(after[0].ticked) << "unticked stays unticked";
    EXPECT_TRUE(after[2].ticked);
    // The widgets may now serve other people than before. A tick carried over from a row's former
    // person would show up here.
    for (std::size_t i = 3; i < after.size(); ++i) EXPECT_FALSE(after[i].ticked) << after[i].name;
    ASSERT_TRUE(click(*dialog.doneButton()));
    // The first test asks whether the dialog answered at all, the second whether that answer holds
    // a list of people.
    ASSERT_TRUE(picked_ && *picked_);
    ASSERT_EQ((*picked_)->size(), 1u);
    EXPECT_EQ((**picked_)[0].value("name", ""), ticked);
  }
  // There are two levels of optional. An empty outer one means that no answer has come, a set
  // outer with an empty inner one is a cancel, and a set inner one holds the people, possibly
  // none.
  std::optional<PickedPeople> picked_;
};

// The scripted server's own five people, and a company of a thousand.
constexpr int kFixtureStaff = 0;
constexpr int kCompany = 1000;

TEST_F(PeoplePickerTest, TwoWordsMatchNameAndEmailInAnyOrderCaseAndMarksAside) {
  PeoplePickerDialog& dialog = open(peoplePick({}, "Người xử lý"));
  EXPECT_EQ(dialog.get_allocated_width(), 420);
  EXPECT_EQ(dialog.get_allocated_height(), 540);
  EXPECT_TRUE(dialog.searchField().is_focus());
  // The note about project members belongs to a pick with a project; this one has none.
  EXPECT_EQ(findByText(&dialog, "Chỉ thành viên của dự án."), nullptr);
  struct Case {
    const char* query;
    std::vector<std::string> names;
  } cases[] = {
      {"", {"Lan Anh", "Minh Quân", "Trần Văn Đức", "Lê Anh Tuấn", "Phạm Thu Hà"}},
      {"ANH lan", {"Lan Anh"}},
      {"quan MINH", {"Minh Quân"}},
      {"đức tran", {"Trần Văn Đức"}},
      {"example anh", {"Lan Anh", "Lê Anh Tuấn"}},
      {"  ha  ", {"Phạm Thu Hà"}},
      {"anh xyz", {}},
  };
  // All queries run in one dialog, and retype clears the field before each. Every word has to
  // match, in the name or the email: "example anh" finds two people through both fields, while
  // "anh xyz" finds nobody although "anh" alone would.
  for (const Case& c : cases) {
    retype(dialog.searchField(), c.query);
    settle();
    EXPECT_EQ(namesIn(dialog), c.names) << c.query;
  }
}

TEST_F(PeoplePickerTest, UnknownSelectedIdsCountButAreNotReturned) {
  PeoplePickerDialog& dialog = open(peoplePick({"1", "2", "99"}, "Người xử lý"));
  // The footer counts selected ids, known or not, so "99" is included: 3 at first, 4 with one more
  // tick, and 3 again after the second click. Only the two ids found in the staff come back as
  // people.
  EXPECT_NE(findByText(&dialog, "Đã chọn 3"), nullptr);
  ASSERT_TRUE(click(*findByName(&dialog, "Trần Văn Đức")));
  EXPECT_NE(findByText(&dialog, "Đã chọn 4"), nullptr);
  ASSERT_TRUE(click(*findByName(&dialog, "Trần Văn Đức")));
  ASSERT_NE(dialog.doneButton(), nullptr);
  ASSERT_TRUE(click(*dialog.doneButton()));
  ASSERT_TRUE(picked_ && *picked_);
  ASSERT_EQ((*picked_)->size(), 2u);
  EXPECT_EQ((**picked_)[0].value("name", ""), "Lan Anh");
  EXPECT_EQ((**picked_)[1].value("name", ""), "Minh Quân");
}

TEST_F(PeoplePickerTest, WithAnEmptyResultRefusedDoneWaitsForATick) {
  PeoplePickerDialog& dialog = open(peoplePick({}, "Người thực hiện", std::string("1"), false));
  EXPECT_NE(findByText(&dialog, "Chỉ thành viên của dự án."), nullptr);
  EXPECT_EQ(namesIn(dialog), (std::vector<std::string>{"Lan Anh", "Minh Quân"})) << "the project's members";
  ASSERT_NE(dialog.doneButton(), nullptr);
  EXPECT_FALSE(dialog.doneButton()->get_sensitive());
  // The click on the insensitive button is delivered but must have no effect, so picked_ stays
  // without an answer.
  ASSERT_TRUE(click(*dialog.doneButton()));
  EXPECT_FALSE(picked_.has_value());
  ASSERT_TRUE(click(*findByName(&dialog, "Minh Quân")));
  EXPECT_TRUE(dialog.doneButton()->get_sensitive());
  // Somebody is ticked by now, so this also shows that cancelling drops the selection instead of
  // returning it.
  ASSERT_TRUE(click(*findByText(&dialog, "Huỷ")));
  ASSERT_TRUE(picked_.has_value());
  EXPECT_FALSE(picked_->has_value()) << "cancel answers nothing";
}

TEST_F(PeoplePickerTest, ASingleChoicePicksWithOneTapAndOffersNoneOnlyWithAPerson) {
  PeoplePickerDialog& fresh = open(peoplePick({}, "Người đánh giá", std::nullopt, true, true));
  EXPECT_EQ(findByText(&fresh, "Bỏ chọn"), nullptr);
  // A single choice has no done button: the click on a person is itself the answer.
  EXPECT_EQ(fresh.doneButton(), nullptr);
  ASSERT_TRUE(click(*findByName(&fresh, "Lê Anh Tuấn")));
  ASSERT_TRUE(picked_ && *picked_);
  ASSERT_EQ((*picked_)->size(), 1u);
  EXPECT_EQ((**picked_)[0].value("id", ""), "4");

  // open clears picked_, so the answer checked below comes from this second dialog, which starts
  // with person 4 chosen.
  PeoplePickerDialog& chosen = open(peoplePick({"4"}, "Người đánh giá", std::nullopt, true, true));
  ASSERT_NE(findByText(&chosen, "Bỏ chọn"), nullptr);
  ASSERT_TRUE(click(*findByText(&chosen, "Bỏ chọn")));
  ASSERT_TRUE(picked_ && *picked_);
  // "Bỏ chọn" answers with an empty list, which a caller can tell from a cancel, where there is no
  // list.
  EXPECT_TRUE((*picked_)->empty());
}

TEST_F(PeoplePickerTest, TypingANameFiltersTheRowsInPlaceWithAFewPeople) {
  checkFilteringInPlace(kFixtureStaff, {{"anh", {"Lan Anh", "Lê Anh Tuấn"}}});
}

TEST_F(PeoplePickerTest, TypingANameFiltersTheRowsInPlaceWithAThousandPeople) {
  // The matches come in the order of the staff, 333 before 998, although the query puts "mai"
  // first. The second query keeps only the person whose name also has "thi".
  checkFilteringInPlace(kCompany, {{"mai doan", {"Đoàn Thị Mai", "Mai Văn Đoàn"}}, {"doan THI", {"Đoàn Thị Mai"}}});
}

TEST_F(PeoplePickerTest, ATickChangesThatPersonOnlyAndAnUntickedPersonStaysUntickedWithAFewPeople) {
  checkTicking(kFixtureStaff, "Lan Anh", "Trần Văn Đức");
}

TEST_F(PeoplePickerTest, ATickChangesThatPersonOnlyAndAnUntickedPersonStaysUntickedWithAThousandPeople) {
  checkTicking(kCompany, "Nhân viên số 1", "Nhân viên số 3");
}

TEST_F(PeoplePickerTest, AFailedStaffLoadShowsItsErrorInPlaceOfTheRows) {
  // The HTTP status is 200 and only the body reports an error, so the dialog has to read the
  // body's status to notice the failure.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "staff"}, {"status", 200},
                                       {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}}}));
  PeoplePickerDialog& dialog = open(peoplePick({"1"}, "Thành viên tham gia"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return findByText(&dialog, "Máy chủ bận") != nullptr; }));
  // Without a list rowsOf can't be used here; the case asks shown() and the texts instead.
  EXPECT_EQ(dialog.list(), nullptr);
  ASSERT_TRUE(qv::test::typeText(dialog.searchField(), "anh"));
  settle();
  EXPECT_TRUE(dialog.shown().empty());
  // The selection outlives the failed load and still counts, but with no staff to look the id up
  // in, Done returns an empty list.
  EXPECT_NE(findByText(&dialog, "Đã chọn 1"), nullptr);
  ASSERT_TRUE(click(*dialog.doneButton()));
  ASSERT_TRUE(picked_ && *picked_);
  EXPECT_TRUE((*picked_)->empty()) << "nobody known, nobody returned";
}

TEST_F(PeoplePickerTest, ArrowKeysWalkTheRowsFromTheSearchAndScrollThemIntoView) {
  serveStaff(kCompany);
  PeoplePickerDialog& dialog = open(peoplePick({}, "Thành viên tham gia"));
  VirtualList* list = dialog.list();
  ASSERT_NE(list, nullptr);
  rowsOf(dialog);
  ASSERT_TRUE(qv::test::pressKey(dialog.searchField(), GDK_KEY_Down));
  // widgetFor may give null for a row that has no widget at the moment, so it is tested before the
  // focus is asked for.
  ASSERT_TRUE(qv::test::waitUntil([&] { return list->widgetFor(0) && list->widgetFor(0)->has_focus(); }));
  Gtk::Widget* first = list->widgetFor(0);
  // The rows are one stop of Tab, between the search and the buttons.
  ASSERT_TRUE(qv::test::pressKey(*first, GDK_KEY_Tab));
  EXPECT_TRUE(qv::test::waitUntil([&] { return findByText(&dialog, "Huỷ")->has_focus(); }));
  ASSERT_TRUE(qv::test::pressKey(*findByText(&dialog, "Huỷ"), GDK_KEY_Tab, GDK_SHIFT_MASK));
  // Shift+Tab must return to the very row that Tab left, not to the search or to another row.
  ASSERT_TRUE(qv::test::waitUntil([&] { return first->has_focus(); }));
  ASSERT_TRUE(qv::test::pressKey(*first, GDK_KEY_space));
  EXPECT_NE(findByText(&dialog, "Đã chọn 1"), nullptr);
  // Twenty rows down is past the viewport: the list follows the keyboard.
  const auto focusedRow = [&](std::size_t index) {
    return qv::test::waitUntil([&] { return list->widgetFor(index) && list->widgetFor(index)->has_focus(); });
  };
  // Each press goes to the row that has the focus, and the wait after it ensures that the next row
  // has a widget before the next press is sent there.
  for (std::size_t row = 1; row <= 20; ++row) {
    ASSERT_TRUE(qv::test::pressKey(*list->widgetFor(row - 1), GDK_KEY_Down));
    ASSERT_TRUE(focusedRow(row)) << row;
  }
  const auto page = static_cast<std::int64_t>(list->verticalAdjustment()->get_page_size());
  EXPECT_TRUE(qv::test::waitUntil([&] {
    // The list has scrolled, and the bottom edge of row 20 lies at or above the bottom of the
    // viewport, so the whole row has come in from below.
    return list->viewportTop() > 0 && list->rowTop(20) + list->rowHeight(20) <= list->viewportTop() + page;
  })) << "row 20 in view";
  // Rows count from 0 and staff ids from 1, so index 20 is "Nhân viên số 21", the second name
  // expected at the end.
  ASSERT_TRUE(qv::test::pressKey(*list->widgetFor(20), GDK_KEY_space));
  EXPECT_NE(findByText(&dialog, "Đã chọn 2"), nullptr);
  for (std::size_t row = 20; row > 0; --row) {
    ASSERT_TRUE(qv::test::pressKey(*list->widgetFor(row), GDK_KEY_Up));
    ASSERT_TRUE(focusedRow(row - 1)) << row - 1;
  }
  ASSERT_TRUE(qv::test::pressKey(*list->widgetFor(0), GDK_KEY_Up));
  EXPECT_TRUE(qv::test::waitUntil([&] { return dialog.searchField().has_focus(); })) << "above the first row";
  // Walking up has to scroll as well: the list is back at its very top once the focus has left row
  // 0 for the search.
  EXPECT_TRUE(qv::test::waitUntil([&] { return list->viewportTop() == 0; }));
  ASSERT_TRUE(click(*dialog.doneButton()));
  ASSERT_TRUE(picked_ && *picked_);
  ASSERT_EQ((*picked_)->size(), 2u);
  EXPECT_EQ((**picked_)[0].value("name", ""), "Nhân viên số 1");
  EXPECT_EQ((**picked_)[1].value("name", ""), "Nhân viên số 21");
}

// A form dialog sits in no view: what it opens works in the account of the screen it came from.
TEST_F(PeoplePickerTest, APickerOpenedFromAFormDialogListsTheAccountsPeople) {
  auto* inside = Gtk::make_managed<Gtk::Label>("thân");
  ui::FormDialogFrame* frame = ui::showFormDialogFrame(anchor(), {ui::glyph::tasks, "Tạo công việc mới", inside, nullptr, 940});
  ASSERT_TRUE(qv::test::waitUntil([&] { return frame->get_mapped(); }));
  // The picker is opened from the label inside the frame, not from the anchor, so the account has
  // to be found through the dialog.
  PeoplePickerDialog* dialog = pickPeople(*inside, peoplePick({}, "Người xử lý"), [](PickedPeople) {});
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->get_mapped(); }));
  finishLoads();
  EXPECT_EQ(namesIn(*dialog).size(), 5u);
  // The picker belongs to the form dialog it was opened from, not to the main window underneath.
  EXPECT_EQ(dialog->get_transient_for(), frame);
}

TEST_F(PeoplePickerTest, TheFormsDatePickerOffersTheTimeFromTwoYearsBackToFiveAhead) {
  const ui::DatePickOptions options = taskDatePickOptions("Hạn của mục", 2026);
  EXPECT_EQ(options.title, "Hạn của mục");
  EXPECT_TRUE(options.withTime);
  // The year is passed in, which keeps the bounds independent of the clock: 2026 - 2 gives 1
  // January 2024 and 2026 + 5 gives 1 January 2031, both at midnight.
  EXPECT_EQ(options.firstDate, (core::CalendarDateTime{{2024, 1, 1}, {0, 0}}));
  EXPECT_EQ(options.lastDate, (core::CalendarDateTime{{2031, 1, 1}, {0, 0}}));
  ui::DatePickerDialog* dialog = pickDateInRange(anchor(), std::nullopt, "Hạn của mục", [](auto) {});
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->get_mapped(); }));
  EXPECT_NE(findByText(dialog, "Hạn của mục"), nullptr);
}

}  // namespace
}  // namespace qv::tasks
