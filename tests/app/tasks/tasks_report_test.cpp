// A project's server-built report and its items dialog in real windows against the scripted
// server: the KPI grid by width, the rows shown and opened, the items' figures, the new item's
// checks and body, and failed loads that offer another try.
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/tasks/tasks_ui_project_feature.h"
#include "app/tasks/tasks_ui_project_report.h"
#include "app/tasks/tasks_ui_sub_project.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "tests/app/tasks/tasks_form_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;

// A place to open the dialogs from and to lay pieces out at a given width.
class Opener : public View {
 public:
  // Dereferences what build() stores, so the view must have been built first; opener() runs
  // finishLoads() before it hands the view out.
  Gtk::Box& slot() const { return *slot_; }

 protected:
  Gtk::Widget* build() override {
    auto& host = keyed<ui::MessageBarHost>("host");
    // Start alignment keeps the box at the size its children ask for instead of stretching it over
    // the window, so a holder packed into it gets the width it requests.
    slot_ = &keyed<Gtk::Box>("slot", [] {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      box->set_halign(Gtk::ALIGN_START);
      box->set_valign(Gtk::ALIGN_START);
      box->pack_start(*Gtk::make_managed<Gtk::Label>("·"), false, false);
      return box;
    });
    // build() can run again with the same keyed host and slot. The host holds a single child, so
    // the slot is added on the first run and found in place afterwards.
    if (!host.get_child()) host.add(*slot_);
    return &host;
  }

 private:
  Gtk::Box* slot_ = nullptr;
};

// The server's refusal of one call of action, with its message.
Json failure(const char* action, const char* message) {
  // The refusal travels in the body: the HTTP status is 200 and the body's own status says
  // "error". With times at 1 the rule covers a single call, which is why pressing "Thử lại" in the
  // tests below gets the usual answer.
  return Json{{"path", "/api/v1/app/api-task"}, {"action", action}, {"status", 200},
              {"body", {{"status", "error"}, {"message", message}}}, {"times", 1}};
}

// Fixture whose helpers open the two dialogs over one Opener view. Each dialog helper also lets
// the first load finish, so a test that wants that load to fail must script the server before it
// calls openReport() or openItems().
class ProjectReportTest : public test::TasksUiTest {
 protected:
  // The dialogs sit over the test window, so they are closed and given time to go before the base
  // class takes its own parts down.
  void TearDown() override {
    closeWindowsOver(window());
    settle();
    TasksUiTest::TearDown();
  }
  // Created on first use and kept, so two calls of gridAt() in one test stack their grids in the
  // same slot.
  Opener& opener() {
    if (!opener_) {
      opener_ = &showView(Gtk::make_managed<Opener>());
      finishLoads();
    }
    return *opener_;
  }
  // The label given here is the menu's short one. The report's answer brings a longer title, and
  // the tests look for that one after the load.
  ProjectFeatureDialog& openReport() {
    showProjectFeatureDialog(opener().slot(), 1, Json{{"key", "site_overview"}, {"label", "Tổng quan"}});
    ProjectFeatureDialog* dialog = test::waitForWindow<ProjectFeatureDialog>();
    EXPECT_NE(dialog, nullptr);
    finishLoads();
    return *dialog;
  }
  ui::FormDialogFrame& openItems() {
    showSubProjectForm(opener().slot(), 31);
    ui::FormDialogFrame* frame = test::waitForWindow<ui::FormDialogFrame>();
    EXPECT_NE(frame, nullptr);
    finishLoads();
    return *frame;
  }
  // Lays a KPI grid out at width inside the opener and gives its grid once the width chose it.
  Gtk::Grid& gridAt(int width) {
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // The width is a request on the holder, not on the grid, so the grid has to work out its
    // columns from the space it is given. The -1 leaves the height to the content.
    holder->set_size_request(width, -1);
    holder->set_halign(Gtk::ALIGN_START);
    // Five tiles fill a first row of up to five columns and still leave a second row at the tested
    // widths: 3 + 2 at 600 px, 2 + 2 + 1 at 500 px.
    std::vector<Json> kpis;
    for (const char* label : {"Tiến độ", "Việc trễ", "Nhân công", "Giá trị", "Vật tư"}) {
      kpis.push_back(Json{{"label", label}, {"value", "12"}, {"sub", ""}, {"tone", "ok"}});
    }
    auto* grid = Gtk::make_managed<ProjectKpiGrid>(kpis);
    holder->pack_start(*grid, false, false);
    opener().slot().pack_start(*holder, false, false);
    holder->show_all();
    settle();
    settle();
    EXPECT_NE(grid->grid(), nullptr);
    return *grid->grid();
  }
  // Walks the first row from column 0 to the first empty cell, so an empty grid counts as 0 and
  // tiles in lower rows don't matter.
  static int columnsOf(Gtk::Grid& grid) {
    int columns = 0;
    while (grid.get_child_at(columns, 0)) ++columns;
    return columns;
  }

  Opener* opener_ = nullptr;
};

TEST_F(ProjectReportTest, TheKpiGridTakesItsColumnsFromItsWidth) {
  Gtk::Grid& wide = gridAt(600);
  EXPECT_EQ(columnsOf(wide), 3);
  // Three columns have two gaps of 10 px between them: 600 - 20 = 580, or about 193.3 px a tile.
  // Allocations are whole pixels, hence the tolerance of 1.
  EXPECT_NEAR(wide.get_child_at(0, 0)->get_allocated_width(), 580.0 / 3, 1);

  Gtk::Grid& narrow = gridAt(500);
  EXPECT_EQ(columnsOf(narrow), 2);
  // Two columns have one gap: (500 - 10) / 2 = 245 divides evenly, so the widths are compared
  // exactly.
  EXPECT_EQ(narrow.get_child_at(0, 0)->get_allocated_width(), 245);
  EXPECT_EQ(narrow.get_child_at(1, 0)->get_allocated_width(), 245);
  // The tile with an empty sub is as tall as its neighbour.
  EXPECT_EQ(narrow.get_child_at(0, 1)->get_allocated_height(), narrow.get_child_at(0, 0)->get_allocated_height());
}

TEST_F(ProjectReportTest, ASectionShowsFiftyRowsThenAllAfterOnePress) {
  ProjectFeatureDialog& dialog = openReport();
  ASSERT_NE(findByText(&dialog, "Tổng quan công trường"), nullptr) << "the answer's title replaces the menu's";
  ASSERT_NE(findByText(&dialog, "Cột tầng 3 trễ 5 ngày so với kế hoạch."), nullptr);
  ASSERT_NE(dialog.page().kpiGrid(), nullptr);
  EXPECT_EQ(columnsOf(*dialog.page().kpiGrid()->grid()), 4) << "a 980 px dialog has room for four";
  auto sections = mappedOfType<ProjectReportSection>(dialog);
  ASSERT_EQ(sections.size(), 2u);
  ProjectReportSection& rows = *sections[0];
  EXPECT_EQ(mappedOfType<ProjectReportRow>(rows).size(), 50u);
  // The button's name carries the rows shown and the total, so finding it checks both counts
  // before the press.
  Gtk::Widget* more = findByName(&rows, "Xem thêm (50 / 120)");
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(click(*more));
  settle();
  EXPECT_EQ(mappedOfType<ProjectReportRow>(rows).size(), 120u);
  EXPECT_EQ(rows.moreButton(), nullptr);
  // A section without rows or its own text says so.
  EXPECT_NE(findByText(sections[1], "Chưa có dữ liệu."), nullptr);
}

TEST_F(ProjectReportTest, RowsIndentByDepthAndOpenTheirTaskClosingTheDialog) {
  ProjectFeatureDialog& dialog = openReport();
  auto rows = mappedOfType<ProjectReportRow>(dialog);
  ASSERT_GE(rows.size(), 5u);
  int x = 0, y = 0;
  // Translating the line's origin into its row's coordinates gives the indent in pixels, free of
  // where the row itself lies in the dialog.
  ASSERT_TRUE(rows[4]->line().translate_coordinates(*rows[4], 0, 0, x, y));
  EXPECT_EQ(x, 50) << "a row of depth 2";
  EXPECT_FALSE(rows[0]->tappable()) << "a group row without ids";

  // The second row names task 401 and project 2: the task opens.
  ASSERT_TRUE(rows[1]->tappable());
  ASSERT_TRUE(click(*rows[1]));
  settle();
  // The row carries both a task and a project id, and the task wins. The selection holds the id as
  // text.
  EXPECT_EQ(scope().read(selectedTaskIdProvider), std::optional<std::string>("401"));
  EXPECT_EQ(test::openWindow<ProjectFeatureDialog>(), nullptr);
}

TEST_F(ProjectReportTest, AFailedReportOffersTryAgain) {
  fixture_.server.script(Json::array({failure("project_feature", "Báo cáo đang được tính lại")}));
  ProjectFeatureDialog& dialog = openReport();
  EXPECT_NE(findByText(&dialog, "Báo cáo đang được tính lại"), nullptr);
  // The link to the full page is missing while the report has failed and comes with a loaded one;
  // the check after the retry looks for the reverse.
  EXPECT_EQ(findByName(&dialog, "Mở trang đầy đủ trên web"), nullptr);
  Gtk::Widget* retry = findByName(&dialog, "Thử lại");
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(click(*retry));
  finishLoads();
  EXPECT_NE(findByText(&dialog, "Tổng quan công trường"), nullptr);
  EXPECT_EQ(findByName(&dialog, "Thử lại"), nullptr);
  EXPECT_NE(findByName(&dialog, "Mở trang đầy đủ trên web"), nullptr);
  const auto bodies = bodiesOf("project_feature");
  // The last body is the retry's, so this shows that trying again repeats the same request. The
  // project id goes out as text although the dialog was opened with the number 1.
  ASSERT_FALSE(bodies.empty());
  EXPECT_EQ(bodies.back().value("project_id", ""), "1");
  EXPECT_EQ(bodies.back().value("key", ""), "site_overview");

  // The web button asks the server for the report's link; none given says so in the dialog.
  fixture_.server.script(Json::array({test::taskRule("web_link", Json{{"url", ""}})}), true);
  ASSERT_TRUE(click(*findByName(&dialog, "Mở trang đầy đủ trên web")));
  finishLoads();
  const auto links = bodiesOf("web_link");
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links.back().value("path", ""), "/projects/1/site");
  // The notice is polled for instead of checked once, as it need not be up the moment the request
  // has finished.
  EXPECT_TRUE(qv::test::waitUntil([&] { return findByText(&dialog, "Không tạo được link") != nullptr; }));
}

TEST_F(ProjectReportTest, TheItemsDialogShowsFiguresItemsAndParameters) {
  ui::FormDialogFrame& frame = openItems();
  // The frame opened around a spinner and took the height of what loaded.
  int minimum = 0, natural = 0;
  // The form is measured at the width it has inside the frame, 44 px less than the frame's own.
  // The frame must then be taller than the form's natural height, but by less than 200 px: the
  // lower bound fails for a frame that kept a spinner's height, the upper one for a frame left far
  // too tall.
  mappedOfType<SubProjectForm>(frame)[0]->get_preferred_height_for_width(frame.get_allocated_width() - 44, minimum, natural);
  EXPECT_LT(frame.get_allocated_height(), natural + 200);
  EXPECT_GT(frame.get_allocated_height(), natural);
  EXPECT_EQ(qv::test::accessibleName(frame), "Hạng mục dự án · Khu nhà ở Phước An");
  for (const char* text : {"56.5%", "14/40", "Trễ 3 ngày", "Xong hết việc", "Còn 40 ngày", "area: 1.234,5 m2",
                           "Số tầng: 5", "Đang làm · 2/20 việc · 3 việc trễ hạn · Lê Bình, Phạm Chi · 1,2 triệu",
                           "Tiến độ cả dự án = bình quân tiến độ các hạng mục theo giá trị hạng mục."}) {
    EXPECT_NE(findByText(&frame, text), nullptr) << text;
  }
  // Tapping an item closes the dialog and shows the item's tasks.
  Gtk::Widget* item = findByName(&frame, "Phần thân");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(click(*item));
  settle();
  // An item is filtered as a project of its own: the filter holds the item's id 33, not the id 31
  // of the project the dialog was opened for.
  EXPECT_EQ(scope().read(taskFilterProvider), TaskFilter::project("33"));
  EXPECT_EQ(test::openWindow<ui::FormDialogFrame>(), nullptr);
}

TEST_F(ProjectReportTest, ANewItemIsCheckedThenSentWithItsDates) {
  ui::FormDialogFrame& frame = openItems();
  auto forms = mappedOfType<SubProjectForm>(frame);
  ASSERT_EQ(forms.size(), 1u);
  // This reference is used to the end of the test, across cancelling and reopening the entry part.
  // The name field is asked for again after reopening instead of being kept.
  SubProjectForm& form = *forms[0];
  Gtk::Widget* add = findByName(&frame, "Thêm hạng mục");
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(click(*add));
  settle();
  ASSERT_NE(form.nameField(), nullptr);
  EXPECT_TRUE(form.nameField()->is_focus());
  ASSERT_TRUE(qv::test::typeText(*form.nameField(), "Phần mái"));
  // The flag picks the end of the range: true sets the start date, false the end date. The end is
  // put one day before the start, the nearest pair that must be refused.
  form.setDate(true, core::CalendarDate{2025, 5, 10});
  form.setDate(false, core::CalendarDate{2025, 5, 9});
  settle();
  EXPECT_NE(findByText(&frame, "10/05/2025"), nullptr);
  Gtk::Widget* create = findByName(&frame, "Tạo hạng mục");
  ASSERT_NE(create, nullptr);
  ASSERT_TRUE(click(*create));
  finishLoads();
  EXPECT_NE(findByText(&frame, "Ngày kết thúc phải sau ngày bắt đầu"), nullptr);
  // The refusal comes from the form itself, so no create request may have reached the server.
  EXPECT_TRUE(bodiesOf("sub_project_create").empty());

  // "Huỷ" keeps what was typed; the same day for both ends goes out, with an empty value.
  ASSERT_TRUE(click(*findByName(&frame, "Huỷ")));
  settle();
  ASSERT_TRUE(click(*findByName(&frame, "Thêm hạng mục")));
  settle();
  ASSERT_NE(form.nameField(), nullptr);
  EXPECT_EQ(form.nameField()->get_text(), "Phần mái");
  // Equal dates are the boundary that is still accepted, although the message speaks of an end
  // after the start.
  form.setDate(false, core::CalendarDate{2025, 5, 10});
  settle();
  // Counted before the create, so that a later read of the project can be told from the one that
  // filled the dialog.
  const std::size_t reads = bodiesOf("project").size();
  ASSERT_TRUE(click(*findByName(&frame, "Tạo hạng mục")));
  finishLoads();
  const auto sent = bodiesOf("sub_project_create");
  ASSERT_EQ(sent.size(), 1u);
  for (const char* key : {"project_id", "name", "sub_value", "start_date", "end_date"}) {
    // A key missing from the body reads as null, which differs from the empty text expected for
    // sub_value: an untouched value must be sent as "" and not left out. The dates go out as
    // year-month-day though the form shows 10/05/2025.
    EXPECT_EQ(sent[0].value(key, Json()), (Json{{"project_id", "31"}, {"name", "Phần mái"}, {"sub_value", ""},
                                               {"start_date", "2025-05-10"}, {"end_date", "2025-05-10"}})[key])
        << key;
  }
  EXPECT_FALSE(form.adding());
  EXPECT_GT(bodiesOf("project").size(), reads) << "the project is read again and shows the new item";
  // The message of the earlier refusal must be gone once a create succeeds.
  EXPECT_EQ(findByText(&frame, "Ngày kết thúc phải sau ngày bắt đầu"), nullptr);
}

TEST_F(ProjectReportTest, AFailedItemsLoadOffersTryAgainInsteadOfASpinner) {
  fixture_.server.script(Json::array({failure("project", "Không đọc được dự án")}));
  ui::FormDialogFrame& frame = openItems();
  EXPECT_NE(findByText(&frame, "Không đọc được dự án"), nullptr);
  Gtk::Widget* retry = findByName(&frame, "Thử lại");
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(click(*retry));
  finishLoads();
  // The failure was scripted for one call, so the second load succeeds and has to take the
  // message's place with the items.
  EXPECT_EQ(findByName(&frame, "Thử lại"), nullptr);
  EXPECT_NE(findByText(&frame, "Phần móng"), nullptr);
}

}  // namespace
}  // namespace qv::tasks
