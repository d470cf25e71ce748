// The people picker in a real window over staff and a project's members from the scripted server.
#include "app/tasks/tasks_ui_form_frame.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/ui_kit/ui_kit_date_picker.h"
#include "tests/app/tasks/tasks_form_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using test::FormEditorsTest;
using test::openWindow;
using test::waitForWindow;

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
    picked_.reset();
    PeoplePickerDialog* dialog = pickPeople(anchor(), std::move(pick), [this](PickedPeople people) { picked_ = people; });
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(qv::test::waitUntil([&] { return dialog->get_mapped(); }));
    finishLoads();
    return *dialog;
  }
  std::vector<std::string> namesIn(PeoplePickerDialog& dialog) {
    std::vector<std::string> names;
    for (const char* name : {"Lan Anh", "Minh Quân", "Trần Văn Đức", "Lê Anh Tuấn", "Phạm Thu Hà"}) {
      if (findByName(&dialog, name)) names.push_back(name);
    }
    return names;
  }
  std::optional<PickedPeople> picked_;
};

TEST_F(PeoplePickerTest, TwoWordsMatchNameAndEmailInAnyOrderCaseAndMarksAside) {
  PeoplePickerDialog& dialog = open(peoplePick({}, "Người xử lý"));
  EXPECT_EQ(dialog.get_allocated_width(), 420);
  EXPECT_EQ(dialog.get_allocated_height(), 540);
  EXPECT_TRUE(dialog.searchField().is_focus());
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
  for (const Case& c : cases) {
    retype(dialog.searchField(), c.query);
    settle();
    EXPECT_EQ(namesIn(dialog), c.names) << c.query;
  }
}

TEST_F(PeoplePickerTest, UnknownSelectedIdsCountButAreNotReturned) {
  PeoplePickerDialog& dialog = open(peoplePick({"1", "2", "99"}, "Người xử lý"));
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
  ASSERT_TRUE(click(*dialog.doneButton()));
  EXPECT_FALSE(picked_.has_value());
  ASSERT_TRUE(click(*findByName(&dialog, "Minh Quân")));
  EXPECT_TRUE(dialog.doneButton()->get_sensitive());
  ASSERT_TRUE(click(*findByText(&dialog, "Huỷ")));
  ASSERT_TRUE(picked_.has_value());
  EXPECT_FALSE(picked_->has_value()) << "cancel answers nothing";
}

TEST_F(PeoplePickerTest, ASingleChoicePicksWithOneTapAndOffersNoneOnlyWithAPerson) {
  PeoplePickerDialog& fresh = open(peoplePick({}, "Người đánh giá", std::nullopt, true, true));
  EXPECT_EQ(findByText(&fresh, "Bỏ chọn"), nullptr);
  EXPECT_EQ(fresh.doneButton(), nullptr);
  ASSERT_TRUE(click(*findByName(&fresh, "Lê Anh Tuấn")));
  ASSERT_TRUE(picked_ && *picked_);
  ASSERT_EQ((*picked_)->size(), 1u);
  EXPECT_EQ((**picked_)[0].value("id", ""), "4");

  PeoplePickerDialog& chosen = open(peoplePick({"4"}, "Người đánh giá", std::nullopt, true, true));
  ASSERT_NE(findByText(&chosen, "Bỏ chọn"), nullptr);
  ASSERT_TRUE(click(*findByText(&chosen, "Bỏ chọn")));
  ASSERT_TRUE(picked_ && *picked_);
  EXPECT_TRUE((*picked_)->empty());
}

// A form dialog sits in no view: what it opens works in the account of the screen it came from.
TEST_F(PeoplePickerTest, APickerOpenedFromAFormDialogListsTheAccountsPeople) {
  auto* inside = Gtk::make_managed<Gtk::Label>("thân");
  FormDialogFrame* frame = showFormDialogFrame(anchor(), {ui::glyph::tasks, "Tạo công việc mới", inside, nullptr, 940});
  ASSERT_TRUE(qv::test::waitUntil([&] { return frame->get_mapped(); }));
  PeoplePickerDialog* dialog = pickPeople(*inside, peoplePick({}, "Người xử lý"), [](PickedPeople) {});
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->get_mapped(); }));
  finishLoads();
  EXPECT_EQ(namesIn(*dialog).size(), 5u);
  EXPECT_EQ(dialog->get_transient_for(), frame);
}

TEST_F(PeoplePickerTest, TheFormsDatePickerOffersTheTimeFromTwoYearsBackToFiveAhead) {
  const ui::DatePickOptions options = taskDatePickOptions("Hạn của mục", 2026);
  EXPECT_EQ(options.title, "Hạn của mục");
  EXPECT_TRUE(options.withTime);
  EXPECT_EQ(options.firstDate, (core::CalendarDateTime{{2024, 1, 1}, {0, 0}}));
  EXPECT_EQ(options.lastDate, (core::CalendarDateTime{{2031, 1, 1}, {0, 0}}));
  ui::DatePickerDialog* dialog = pickDateInRange(anchor(), std::nullopt, "Hạn của mục", [](auto) {});
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->get_mapped(); }));
  EXPECT_NE(findByText(dialog, "Hạn của mục"), nullptr);
}

}  // namespace
}  // namespace qv::tasks
