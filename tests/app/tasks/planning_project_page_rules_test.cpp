// The project page's rules without a window: the summary line, the menus' entries, where a
// feature leads, the percentages of the items, and how an export replaces a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>

#include "app/planning/planning_project_page.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_project_actions.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::planning {
namespace {

namespace fs = std::filesystem;

// Progress is cut to a whole percent, not rounded: 67.9 gives 67. The text "40" is read as a
// number, -5 and 130 are held to 0 and 100, and a missing value counts as 0.
TEST(ProjectPageRules, TheSummaryUsesTheWholeProgressAndEndsAtTheStatusWithoutADeadline) {
  struct Case {
    Json project;
    int progress;
    std::string summary;
  };
  // A part with nothing to show disappears together with its separator: the second case has an
  // empty type and a null deadline, so its line starts at the percentage and stops at the status.
  // An unreadable date counts as no deadline, while missing counts still show as 0/0.
  const Case cases[] = {
      {{{"progress", 67.9}, {"completed_tasks", 19}, {"total_tasks", 28}, {"status_name", "Đang làm"},
        {"project_type_label", "Xây dựng"}, {"end_date", "2027-03-31T00:00:00"}},
       67,
       "Xây dựng · 67% · 19/28 việc · Đang làm · hạn 31/03/2027"},
      {{{"progress", "40"}, {"completed_tasks", 2}, {"total_tasks", 5}, {"status_name", "Mới"},
        {"project_type_label", ""}, {"end_date", nullptr}},
       40,
       "40% · 2/5 việc · Mới"},
      {{{"status_name", "Mới"}, {"end_date", "không phải ngày"}}, 0, "0% · 0/0 việc · Mới"},
      {{{"progress", -5}, {"status_name", "Mới"}}, 0, "0% · 0/0 việc · Mới"},
      {{{"progress", 130}, {"status_name", "Xong"}}, 100, "100% · 0/0 việc · Xong"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wholeProjectProgress(c.project), c.progress) << c.project.dump();
    EXPECT_EQ(projectSummaryText(c.project), c.summary) << c.project.dump();
  }
}

TEST(ProjectPageRules, TheTemplateEntryNeedsTheRightToEditAndFeaturesFollowTheirView) {
  // Keeps the entries' order, so the comparisons below fix the sequence of the menu as well as its
  // contents.
  auto values = [](const Json& project) {
    std::vector<std::string> out;
    for (const MoreEntry& entry : projectMoreEntries(project)) out.push_back(entry.value);
    return out;
  };
  EXPECT_EQ(values({{"can_edit", true}}), (std::vector<std::string>{"ai", "schedule", "web", "template"}));
  // The right must be the JSON value true: the text "true" does not grant it. A null project still
  // gets the three entries that need no right.
  EXPECT_EQ(values({{"can_edit", "true"}}), (std::vector<std::string>{"ai", "schedule", "web"}));
  EXPECT_EQ(values(nullptr), (std::vector<std::string>{"ai", "schedule", "web"}));

  // The key excel appears twice and the first item decides the route, since the second, with view
  // false, would lead to the web. projectFeatureItems keeps both, which puts the site item at
  // index 2.
  const Json project{{"feature_items",
                      {{{"key", "excel"}, {"view", true}, {"label", "Bảng tính"}},
                       {{"key", "excel"}, {"view", false}, {"path", "/second"}},
                       {{"key", "site"}, {"view", true}, {"label", "Công trường"}},
                       {{"key", "gantt"}, {"view", "true"}, {"path", "/gantt"}},
                       "not a map"}}};
  // No item carries sub_projects, so its key alone decides the route. The view of gantt is the
  // text "true", not the value, and that sends it to the web.
  const std::pair<std::string, FeatureRoute> routes[] = {
      {"excel", FeatureRoute::excel},   {"site", FeatureRoute::dialog}, {"gantt", FeatureRoute::web},
      {"missing", FeatureRoute::none}, {"sub_projects", FeatureRoute::subProjects}};
  for (const auto& [key, route] : routes) EXPECT_EQ(featureRouteOf(project, key), route) << key;
  EXPECT_EQ(featureRouteOf({{"feature_items", {{{"key", "excel"}, {"view", false}}}}}, "excel"), FeatureRoute::web);
  EXPECT_EQ(featureEntryLabel(projectFeatureItems(project).at(0)), "Xuất Excel");
  EXPECT_EQ(featureEntryLabel(projectFeatureItems(project).at(2)), "Công trường");
  EXPECT_EQ(featureEntryLabel(Json{{"key", "x"}}), "");
}

TEST(ProjectPageRules, PercentLabelsShowOneDecimalOnlyWhenThereIsOne) {
  // The trailing zero goes after rounding: 12.96 becomes 13.0 and shows as 13%. A value that
  // rounds to zero from below, such as -0.01, must not keep its minus sign.
  const std::pair<Json, std::string> cases[] = {
      {45.0, "45%"},      {50, "50%"},   {"12.34", "12.3%"}, {33.333, "33.3%"}, {"abc", "0%"},
      {nullptr, "0%"},    {12.96, "13%"}, {-0.01, "0%"},     {"7", "7%"},      {Json::object(), "0%"}};
  for (const auto& [value, label] : cases) EXPECT_EQ(tasks::percentLabel(value), label) << value.dump();
}

TEST(ProjectPageRules, TheExportNameDropsAnyFolderPartOfTheServersName) {
  // Both slash and backslash end a folder part, whatever the platform. When nothing usable is
  // left, as after "exports/" or for "..", the fixed name du-an.xlsx takes over.
  const std::pair<Json, std::string> cases[] = {
      {{{"filename", "bao-cao.xlsx"}}, "bao-cao.xlsx"},
      {{{"filename", "../../.config/autostart/x.xlsx"}}, "x.xlsx"},
      {{{"filename", "C:\\exports\\du-an-1.xlsx"}}, "du-an-1.xlsx"},
      {{{"filename", "exports/"}}, "du-an.xlsx"},
      {{{"filename", ".."}}, "du-an.xlsx"},
      {Json::object(), "du-an.xlsx"}};
  for (const auto& [answer, name] : cases) EXPECT_EQ(tasks::projectExcelFileName(answer), name) << answer.dump();
}

TEST(ProjectPageRules, AWriteReplacesTheFileWholeAndAFailedOneLeavesWhatWasThere) {
  qv::test::TempFolder folder;
  const fs::path target = folder.path() / "du-an.xlsx";
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // the replacement starts.
  std::ofstream(target, std::ios::binary) << "old workbook";
  tasks::writeFileReplacing_worker(target.string(), std::string("PK\x03\x04 new", 8));
  EXPECT_EQ(qv::test::readFileBytes(target), std::string("PK\x03\x04 new", 8));

  // A folder in the way cannot be replaced by a file: it stays, and no half-written file is left.
  const fs::path busy = folder.path() / "busy.xlsx";
  fs::create_directory(busy);
  std::ofstream(busy / "inside.txt") << "kept";
  EXPECT_THROW(tasks::writeFileReplacing_worker(busy.string(), "new"), std::runtime_error);
  EXPECT_EQ(qv::test::readFileBytes(busy / "inside.txt"), "kept");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before the comparison.
  // Exactly two names means that the failed write left no temporary file beside its target.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"busy.xlsx", "du-an.xlsx"}));

  EXPECT_THROW(tasks::writeFileReplacing_worker((folder.path() / "missing" / "x.xlsx").string(), "new"),
               std::runtime_error);
}

TEST(ProjectPageRules, ProjectIdsReadAsNumbersOnlyWhenTheyAreOne) {
  // The whole text has to be a number that fits: "12a" is not read as 12, and twenty nines exceed
  // 64 bits. Both give 0, the same answer as for an empty id.
  EXPECT_EQ(projectIdNumber("42"), 42);
  EXPECT_EQ(projectIdNumber(""), 0);
  EXPECT_EQ(projectIdNumber("12a"), 0);
  EXPECT_EQ(projectIdNumber("99999999999999999999"), 0);
}

}  // namespace
}  // namespace qv::planning
