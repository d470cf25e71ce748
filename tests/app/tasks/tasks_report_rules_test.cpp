// The project report and items rules without a server: percent and money texts, the KPI grid's
// columns, row indents, bars and targets, the items' lines and the new item's parameters.
#include <gtest/gtest.h>

#include <string>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_project_money.h"
#include "app/tasks/tasks_project_report.h"
#include "app/tasks/tasks_sub_project.h"

namespace qv::tasks {
namespace {

using core::CalendarDate;

// Numbers sent as text count like numbers, and null, empty or unreadable values read as 0%.
// Rounding is to one decimal, written with a point: 45.46 gives "45.5%" and 0.05 gives "0.1%".
TEST(ReportRulesTest, PercentLabelsWriteWholeNumbersBareAndOthersWithOneDecimal) {
  struct Case {
    Json value;
    const char* expected;
  } cases[] = {
      {45.0, "45%"},    {45, "45%"},     {"12.34", "12.3%"}, {"abc", "0%"}, {45.46, "45.5%"},
      {nullptr, "0%"},  {"100", "100%"}, {0.05, "0.1%"},      {"", "0%"},
  };
  for (const Case& c : cases) EXPECT_EQ(percentLabel(c.value), c.expected) << c.value.dump();
}

// The unit changes at exactly a million and a billion, without rounding up into the next one:
// 999999 stays "999.999 đ". Billions keep up to two decimals, as in "1,23 tỷ", and trailing zeros
// are dropped. Here the comma is the decimal sign, unlike in percentLabel.
TEST(ReportRulesTest, ProjectMoneyReadsInBillionsMillionsOrDong) {
  struct Case {
    Json value;
    const char* expected;
  } cases[] = {
      {2500000000.0, "2,5 tỷ"}, {1200000, "1,2 triệu"}, {950000, "950.000 đ"}, {1234000000, "1,23 tỷ"},
      {999999, "999.999 đ"},     {1000000000, "1 tỷ"},   {3000000, "3 triệu"}, {"abc", "0 đ"},
      {"2500000", "2,5 triệu"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatProjectMoney(c.value), c.expected) << c.value.dump();
}

// The name wins over the key, a missing value reads as 0, and a missing unit leaves no trailing
// space. Decimals stop at three, so 0.12345 reads "0,123".
TEST(ReportRulesTest, SharedParametersReadNameValueAndUnit) {
  struct Case {
    const char* param;
    const char* expected;
  } cases[] = {
      {R"({"key": "area", "value": 1234.5, "unit": "m2"})", "area: 1.234,5 m2"},
      {R"({"name": "Số tầng", "key": "floors", "value": 5})", "Số tầng: 5"},
      {R"({"name": "Cao độ", "unit": "m"})", "Cao độ: 0 m"},
      {R"({"name": "Hệ số", "value": 0.12345})", "Hệ số: 0,123"},
  };
  for (const Case& c : cases) EXPECT_EQ(projectParamText(Json::parse(c.param)), c.expected) << c.param;
}

// The grid goes from two columns to three at 520 and to four at 820; the pairs 519/520 and 819/820
// pin both edges. Gaps of 10 between tiles come off first: at 820 four tiles share 820 - 30, which
// is 197.5 each.
TEST(ReportRulesTest, KpiGridColumnsFollowTheWidth) {
  struct Case {
    double width;
    int columns;
    double tile;
  } cases[] = {
      {600, 3, 580.0 / 3}, {500, 2, 245}, {820, 4, 197.5}, {819, 3, 799.0 / 3}, {520, 3, 500.0 / 3}, {519, 2, 254.5},
  };
  for (const Case& c : cases) {
    const KpiGridLayout layout = kpiGridLayout(c.width);
    EXPECT_EQ(layout.columns, c.columns) << c.width;
    EXPECT_DOUBLE_EQ(layout.tileWidth, c.tile) << c.width;
  }
}

// The indent is 14 plus 18 for each whole level: depth 2 gives 50, 1.7 counts as 1 and gives 32,
// and negative depths count as 0. Depth may come as text, but progress may not: "50" gives no bar,
// just like a missing value, whereas 150 and -5 are clamped to 1 and 0.
TEST(ReportRulesTest, RowsIndentByDepthAndFillTheirBarWithinBounds) {
  struct Case {
    const char* row;
    int indent;
    std::optional<double> fill;
  } cases[] = {
      {R"({"depth": 2, "progress": 40})", 50, 0.4},
      {R"({"progress": 150})", 14, 1.0},
      {R"({"depth": 1.7, "progress": -5})", 32, 0.0},
      {R"({"depth": "3"})", 68, std::nullopt},
      {R"({"depth": -4, "progress": "50"})", 14, std::nullopt},
  };
  for (const Case& c : cases) {
    const Json row = Json::parse(c.row);
    EXPECT_EQ(reportRowIndent(row), c.indent) << c.row;
    EXPECT_EQ(reportRowProgress(row), c.fill) << c.row;
  }
}

// Ids come out as text whether sent as numbers or strings, and null or empty ones count as absent.
// The target keeps both ids when both are there, and a row with neither, such as a total, has no
// target.
TEST(ReportRulesTest, ARowOpensItsTaskBeforeItsProject) {
  EXPECT_EQ(reportRowTarget(Json{{"task_id", 12}, {"project_id", "3"}}), (ReportRowTarget{"12", "3"}));
  EXPECT_EQ(reportRowTarget(Json{{"task_id", ""}, {"project_id", 3}}), (ReportRowTarget{"", "3"}));
  EXPECT_EQ(reportRowTarget(Json{{"title", "Tổng"}}), std::nullopt);
  EXPECT_EQ(reportRowTarget(Json{{"task_id", nullptr}, {"project_id", ""}}), std::nullopt);
}

// Done outranks late: an item with delta -8 that is both done and late reads as done. The day
// count needs a delta, so a late item without one keeps its tone but has no text.
TEST(ReportRulesTest, ItemDaysAndTonesReadTheServersFlags) {
  struct Case {
    const char* item;
    const char* days;
    ItemTone tone;
  } cases[] = {
      {R"({"delta": -3, "late": true})", "Trễ 3 ngày", ItemTone::late},
      {R"({"delta": 0})", "Còn 0 ngày", ItemTone::open},
      {R"({"delta": 12})", "Còn 12 ngày", ItemTone::open},
      {R"({"delta": -8, "is_done": true, "late": true})", "Xong hết việc", ItemTone::done},
      {R"({"all_done": true})", "Xong hết việc", ItemTone::done},
      {R"({"late": true})", "", ItemTone::late},
  };
  for (const Case& c : cases) {
    const Json item = Json::parse(c.item);
    EXPECT_EQ(itemDaysText(item), c.days) << c.item;
    EXPECT_EQ(itemTone(item), c.tone) << c.item;
  }
}

TEST(ReportRulesTest, AnItemsMetaLineLeavesOutWhatIsEmpty) {
  // Blank leads are skipped and at most two names are shown, so "Chi" is left out. The count of
  // tasks stays even when it is "0/0 việc", while zero overdue, zero value and an empty list of
  // leads drop their parts.
  EXPECT_EQ(itemMetaLine(Json::parse(R"({"status_name": "Đang làm", "done": 3, "total": 8, "overdue": 2,
      "leads": ["An", "", "Bình", "Chi"], "value": 2500000000})")),
            "Đang làm · 3/8 việc · 2 việc trễ hạn · An, Bình · 2,5 tỷ");
  EXPECT_EQ(itemMetaLine(Json::parse(R"({"overdue": 0, "value": 0, "leads": []})")), "0/0 việc");
}

TEST(ReportRulesTest, FiguresTakeTheRollUpElseTheProjectsProgress) {
  const Json rolled = Json::parse(R"({"progress": 10, "rollup": {"progress": 67.9, "mode": "value"},
      "totals": {"children": 4, "late_children": 1, "tasks_done": 12, "tasks": 30}})");
  // The roll-up's 67.9 replaces the project's own 10. The flag is true here with one late child
  // and false below with none.
  EXPECT_EQ(projectFigures(rolled), (ProjectFigures{"67.9%", "4", "1", true, "12/30"}));
  EXPECT_EQ(rollupNote(rolled), "Tiến độ cả dự án = bình quân tiến độ các hạng mục theo giá trị hạng mục.");

  const Json plain = Json::parse(R"({"progress": 45, "children": [{"id": 1}, {"id": 2}, 3]})");
  // Without totals the children are counted from the array, and only objects count: the bare 3 is
  // ignored, leaving two.
  EXPECT_EQ(projectFigures(plain), (ProjectFigures{"45%", "2", "0", false, "0/0"}));
  EXPECT_EQ(rollupNote(plain), std::nullopt);
  // The note depends on the roll-up being there, not on its progress being known. The figures
  // differ: with a null roll-up progress they fall back to the project's own 20.
  EXPECT_NE(rollupNote(Json::parse(R"({"rollup": {"progress": null, "mode": "count"}})")), std::nullopt);
  EXPECT_EQ(projectFigures(Json::parse(R"({"rollup": {"progress": null}, "progress": 20})")).progress, "20%");
}

TEST(ReportRulesTest, ANewItemIsCheckedBeforeItIsSent) {
  auto message = [](const SubProjectDraft& draft) {
    // The result is either a message or the parameters to send. The lambda turns accepted
    // parameters into empty text, so a draft that passed by mistake fails the comparison with the
    // expected message.
    const auto params = subProjectCreateParams("7", draft);
    return std::holds_alternative<std::string>(params) ? std::get<std::string>(params) : std::string();
  };
  EXPECT_EQ(message({"   ", "", std::nullopt, std::nullopt}), "Chưa nhập tên hạng mục");
  // An end one day before the start is refused, while the next draft shows that starting and
  // ending on the same day is allowed.
  EXPECT_EQ(message({"Móng", "", CalendarDate{2025, 5, 10}, CalendarDate{2025, 5, 9}}),
            "Ngày kết thúc phải sau ngày bắt đầu");

  const auto sameDay = subProjectCreateParams("7", {" Móng ", "1.500.000 đ", CalendarDate{2025, 5, 10}, CalendarDate{2025, 5, 10}});
  ASSERT_TRUE(std::holds_alternative<Json>(sameDay));
  // The name loses its outer spaces and the typed amount is reduced to its digits, sent as text.
  EXPECT_EQ(std::get<Json>(sameDay), (Json{{"project_id", "7"}, {"name", "Móng"}, {"sub_value", "1500000"},
                                           {"start_date", "2025-05-10"}, {"end_date", "2025-05-10"}}));
  const auto bare = subProjectCreateParams("7", {"Thân", "", std::nullopt, CalendarDate{2026, 1, 31}});
  ASSERT_TRUE(std::holds_alternative<Json>(bare));
  // A missing start date leaves its key out altogether, but an empty amount is still sent as an
  // empty sub_value.
  EXPECT_EQ(std::get<Json>(bare), (Json{{"project_id", "7"}, {"name", "Thân"}, {"sub_value", ""}, {"end_date", "2026-01-31"}}));
}

}  // namespace
}  // namespace qv::tasks
