// The project page in a real window over a real account against the scripted server: its
// header, menus and view switch, the strip of the project's items, the template, and the Excel
// export through the real file chooser's save dialog.
#include <glib/gstdio.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <filesystem>
#include <fstream>

#include "app/planning/planning_project_page.h"
#include "app/planning/planning_ui_main_column.h"
#include "app/planning/planning_ui_project_page.h"
#include "app/planning/planning_ui_project_views.h"
#include "app/planning/planning_ui_task_list.h"
#include "app/planning/planning_ui_workspace.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_project_category_strip.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "file_chooser/file_chooser_plugin.h"
#include "tests/app/tasks/tasks_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"

namespace qv::planning {
namespace {

namespace fs = std::filesystem;
using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using tasks::test::taskRule;

// The workspace inside a message bar host, as the shell shows it.
class PageHost : public View {
 protected:
  Gtk::Widget* build() override {
    auto& host = keyed<ui::MessageBarHost>("host");
    auto& workspace = keyed<TasksWorkspace>("workspace");
    // The build can run again with a host that already holds the workspace. A bin takes a single
    // child, so the workspace is added only while there is none.
    if (!host.get_child()) host.add(workspace);
    return &host;
  }
};

// Runs the page with its two dialog hooks replaced by recorders: opening a feature or the items
// form adds a line to opened_, such as "feature 1 site_overview", instead of showing a dialog. The
// other parts, from the shared scope to the scripted server, come from the base fixture.
class ProjectPageTest : public tasks::test::TasksUiTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up only returns from that function; this wrapper stops here
    // too, before anything uses a fixture that is not ready.
    ASSERT_NO_FATAL_FAILURE(tasks::test::TasksUiTest::SetUp());
    // projectPageHooks gives a reference to shared hooks, so the originals are copied before they
    // are overwritten. The replacements capture this fixture and must not outlive it, which is why
    // TearDown puts the originals back.
    saved_ = projectPageHooks();
    projectPageHooks().featureDialog = [this](Gtk::Widget&, std::int64_t id, const Json& item) {
      opened_.push_back("feature " + std::to_string(id) + " " + item.value("key", ""));
    };
    projectPageHooks().subProjectForm = [this](Gtk::Widget&, std::int64_t id) {
      opened_.push_back("items " + std::to_string(id));
    };
  }
  void TearDown() override {
    projectPageHooks() = saved_;
    tasks::test::TasksUiTest::TearDown();
  }
  // The project page of project 1 (or the given one) in the view chosen.
  ProjectPage& openPage(const std::string& view = "list", const std::string& id = "1") {
    // View and filter are set before the host exists, so the first build already shows the right
    // page. The host is made once per test; later calls only change the shared choices and let the
    // open window follow.
    projectViewChoice.set(scope(), view);
    scope().set(tasks::taskFilterProvider, tasks::TaskFilter::project(id));
    if (!host_) host_ = &showView(Gtk::make_managed<PageHost>());
    finishLoads();
    auto pages = mappedOfType<ProjectPage>(*host_);
    // Expecting one page also catches an old page still mapped after a switch. With no page at
    // all, at(0) throws instead of returning a bad reference.
    EXPECT_EQ(pages.size(), 1u);
    return *pages.at(0);
  }
  Json project(Json changes) {
    std::ifstream in(qv::test::TestServer::fixturesDir() + "/api-task/project.json");
    Json answer = Json::parse(in);
    Json data = answer["data"];
    // update replaces whole top-level values: a given parent or children takes the place of the
    // stored one without merging, and a null is stored as null rather than removing the key.
    data.update(changes);
    return data;
  }
  bool shows(const std::string& text) { return findByText(host_, text) != nullptr; }
  // The last body of an action without what every call carries.
  Json lastSent(const std::string& action) {
    const auto bodies = bodiesOf(action);
    // An action that was never sent gives null, so a comparison with an expected body fails
    // instead of reading from an empty list.
    if (bodies.empty()) return nullptr;
    Json body = bodies.back();
    body.erase("action");
    body.erase("tokenLoginApp");
    return body;
  }
  // The member avatars of the page's header band.
  std::size_t memberStacks(ProjectPage& page) {
    // Searches the header alone, so an avatar stack anywhere else on the page cannot change the
    // count.
    return mappedOfType<tasks::AvatarStack>(*mappedOfType<TaskListHeader>(page).at(0)).size();
  }

  // Null until the first openPage. The widget is managed, so its GTK parent owns it and the
  // fixture never deletes it.
  View* host_ = nullptr;
  ProjectPageHooks saved_;
  std::vector<std::string> opened_;
};

TEST_F(ProjectPageTest, TheHeaderShowsTheWholeProgressAndHidesTheMembersWhileATaskIsOpen) {
  ProjectPage& page = openPage("list");
  EXPECT_TRUE(shows("Nhà máy Bình Dương"));
  EXPECT_TRUE(shows("Xây dựng · 67% · 19/28 việc · Đang thực hiện · hạn 31/03/2027"));
  ASSERT_EQ(mappedOfType<ProjectProgressBar>(page).size(), 1u);
  // The bar is drawn from the same whole percent as the summary text, so the two cannot disagree:
  // 67% fills 0.67 of it.
  EXPECT_DOUBLE_EQ(mappedOfType<ProjectProgressBar>(page).at(0)->fraction(), 0.67);
  ASSERT_EQ(memberStacks(page), 1u);
  EXPECT_EQ(mappedOfType<tasks::AvatarStack>(*mappedOfType<TaskListHeader>(page).at(0)).at(0)->shownCount(), 3);

  // Opening a task must take the member avatars out of the header, and closing it must bring them
  // back without a reload of the page.
  scope().set(tasks::selectedTaskIdProvider, std::optional<std::string>("401"));
  finishLoads();
  EXPECT_EQ(memberStacks(page), 0u);
  scope().set(tasks::selectedTaskIdProvider, std::nullopt);
  finishLoads();
  EXPECT_EQ(memberStacks(page), 1u);

  // Without a deadline or a type the summary is progress, counts and status.
  fixture_.server.script(Json::array({taskRule(
      "project", project({{"end_date", nullptr}, {"project_type_label", ""}, {"progress", nullptr}}))}));
  // The project is already loaded, so the newly scripted answer is seen only after a refresh asks
  // the server again.
  tasks::bumpTaskRefresh(scope());
  finishLoads();
  EXPECT_TRUE(shows("0% · 19/28 việc · Đang thực hiện"));
}

TEST_F(ProjectPageTest, AProjectThatDidNotLoadStillOffersItsMoreMenu) {
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "project"}, {"status", 500},
                                       {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}}}));
  // The failing rule is scripted before the page opens, so no earlier successful answer can fill
  // the header. The title falls back to "…", and the parts that need project data stay away.
  ProjectPage& page = openPage("board");
  EXPECT_NE(findByText(&page, "…"), nullptr);
  EXPECT_TRUE(mappedOfType<ProjectProgressBar>(page).empty());
  EXPECT_TRUE(mappedOfType<tasks::ProjectCategoryStrip>(page).empty());
  EXPECT_EQ(findByName(&page, "Chức năng"), nullptr);
  ASSERT_NE(findByName(&page, "Thêm"), nullptr);
  ASSERT_TRUE(click(*findByName(&page, "Thêm")));
  settle();
  // A null root searches beyond the page, which is how the entries of the opened menu are found.
  EXPECT_NE(findByText(nullptr, "Hỏi AI: báo cáo tiến độ, rủi ro, kế hoạch"), nullptr);
  // Without a loaded project there is no right to edit, so the template entry is missing while the
  // others remain.
  EXPECT_EQ(findByText(nullptr, "Lưu làm mẫu"), nullptr);
  ASSERT_TRUE(qv::test::pressKey(*findByText(nullptr, "Mở trên web"), GDK_KEY_Escape));
  settle();
}

TEST_F(ProjectPageTest, TheViewSwitchChoosesTheBodyTheChipAndTheStateFilter) {
  struct Case {
    const char* view;
    bool onlyMine;
    bool stateFilter;
    bool list;
  };
  // The calendar is the one view with both the chip and the state filter; the list has the filter
  // without the chip, and board and timeline the reverse.
  const Case cases[] = {{"list", false, true, true},
                        {"board", true, false, false},
                        {"timeline", true, false, false},
                        {"calendar", true, true, false}};
  for (const Case& c : cases) {
    ProjectPage& page = openPage(c.view);
    EXPECT_EQ(findByName(&page, "Việc của tôi") != nullptr, c.onlyMine) << c.view;
    EXPECT_EQ(findByText(&page, "Đang làm") != nullptr, c.stateFilter) << c.view;
    EXPECT_EQ(mappedOfType<TaskList>(page).size(), c.list ? 1u : 0u) << c.view;
  }
  // The chip writes the shared choice; a segment writes the remembered view at once.
  ProjectPage& page = openPage("board");
  ASSERT_TRUE(click(*findByName(&page, "Việc của tôi")));
  settle();
  EXPECT_TRUE(scope().read(onlyMyTasksProvider));
  ASSERT_TRUE(click(*findByText(&page, "Danh sách")));
  finishLoads();
  // A click on a segment has to reach three places: the shared choice, the body of the page, and
  // the stored setting that the last line of this test reads.
  EXPECT_EQ(scope().read(projectViewChoice.holder()), "list");
  EXPECT_EQ(mappedOfType<TaskList>(page).size(), 1u);
  EXPECT_EQ(findByName(&page, "Việc của tôi"), nullptr);
  EXPECT_EQ(storedSetting("tasks.project_view"), "list");
}

TEST_F(ProjectPageTest, SavingAsATemplateIsOfferedOnlyWithTheRightToEditAndSendsTheTypedName) {
  for (const bool canEdit : {false, true}) {
    fixture_.server.script(Json::array({taskRule("project", project({{"can_edit", canEdit}}))}));
    // The rule is scripted first and the refresh follows, so in the second round the open page
    // loads the project again with the right granted instead of keeping the first answer.
    tasks::bumpTaskRefresh(scope());
    ProjectPage& page = openPage();
    ASSERT_TRUE(click(*findByName(&page, "Thêm")));
    settle();
    EXPECT_NE(findByText(nullptr, "Mở trên web"), nullptr);
    EXPECT_EQ(findByText(nullptr, "Lưu làm mẫu") != nullptr, canEdit);
    // Escape closes the menu, so its entries cannot be found by the searches of the next round.
    ASSERT_TRUE(qv::test::pressKey(*findByText(nullptr, "Mở trên web"), GDK_KEY_Escape));
    settle();
  }
  ProjectPage& page = openPage();
  // The action is run directly, without the menu. The last scripted rule, with can_edit true,
  // still holds here.
  page.runMoreAction("template");
  settle();
  ASSERT_NE(findByText(nullptr, "Lưu thành mẫu dự án"), nullptr);
  // Going up to the title's top-level window limits the search to the dialog, so text entries of
  // the page behind it are not counted.
  auto entries = mappedOfType<Gtk::Entry>(*findByText(nullptr, "Lưu thành mẫu dự án")->get_toplevel());
  ASSERT_EQ(entries.size(), 1u);
  Gtk::Entry* entry = entries.at(0);
  EXPECT_EQ(entry->get_text(), "Mẫu: Nhà máy Bình Dương");
  // The blanks around the name must be gone from the request: "  Mẫu: X " is sent as "Mẫu: X".
  entry->set_text("  Mẫu: X ");
  ASSERT_TRUE(click(*findByName(nullptr, "Lưu mẫu")));
  finishLoads();
  ASSERT_FALSE(bodiesOf("save_project_template").empty());
  EXPECT_EQ(lastSent("save_project_template"), (Json{{"project_id", "1"}, {"name", "Mẫu: X"}}));
  EXPECT_TRUE(qv::test::waitUntil([&] {
    return shows("Đã lưu mẫu \"Mẫu: X\" (12 công việc) — dùng khi tạo dự án");
  }));
}

TEST_F(ProjectPageTest, TheStripCountsTheItemsThatAreOnAndOpensThemButNotAClosedParent) {
  ProjectPage& page = openPage();
  ASSERT_EQ(mappedOfType<tasks::ProjectCategoryStrip>(page).size(), 1u);
  tasks::ProjectCategoryStrip& strip = *mappedOfType<tasks::ProjectCategoryStrip>(page).at(0);
  EXPECT_NE(findByText(&strip, "Hạng mục (2)"), nullptr);
  EXPECT_NE(findByName(&strip, "Xưởng lắp ráp"), nullptr);
  EXPECT_NE(findByText(&strip, "33.3%"), nullptr);
  EXPECT_EQ(findByText(&strip, "Nhà ăn tạm"), nullptr);
  ASSERT_TRUE(click(*findByName(&strip, "Hạng mục (2)")));
  settle();
  // The strip's heading is itself a button: it opens the items form of the project shown, here
  // project 1. An item instead moves the shared filter to its own project.
  EXPECT_EQ(opened_, (std::vector<std::string>{"items 1"}));
  ASSERT_TRUE(click(*findByName(&strip, "Xưởng lắp ráp")));
  settle();
  EXPECT_EQ(scope().read(tasks::taskFilterProvider), tasks::TaskFilter::project("2"));

  // An item shows only the way back; a parent the user may not open does not react.
  for (const bool canOpen : {false, true}) {
    fixture_.server.script(Json::array({taskRule(
        "project", project({{"id", 2}, {"name", "Xưởng lắp ráp"},
                            {"parent", {{"id", 1}, {"name", "Nhà máy Bình Dương"}, {"can_open", canOpen}}}}))}));
    tasks::bumpTaskRefresh(scope());
    // openPage sets the filter to project 2 again in each round. A click without the right must
    // leave it there, and a click with the right must move it to project 1.
    ProjectPage& item = openPage("list", "2");
    auto strips = mappedOfType<tasks::ProjectCategoryStrip>(item);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_NE(findByText(strips.at(0), "Hạng mục của "), nullptr);
    // project() changed only the id, name and parent, so any children in the stored answer are
    // still sent. An item with a parent must nevertheless not list them.
    EXPECT_EQ(findByText(strips.at(0), "Kho thành phẩm"), nullptr);
    Gtk::Widget* parent = findByName(strips.at(0), "Nhà máy Bình Dương");
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(click(*parent));
    settle();
    EXPECT_EQ(scope().read(tasks::taskFilterProvider), tasks::TaskFilter::project(canOpen ? "1" : "2"));
  }

  // Items all switched off and no parent: no strip.
  fixture_.server.script(Json::array({taskRule("project", project({{"children", {{{"id", 5}, {"is_off", true}}}}}))}));
  tasks::bumpTaskRefresh(scope());
  // The only child left is switched off, and a project without visible items or a parent gets no
  // strip at all, not one that counts zero.
  EXPECT_TRUE(mappedOfType<tasks::ProjectCategoryStrip>(openPage()).empty());
}

TEST_F(ProjectPageTest, FeaturesOpenTheirPageTheWebOrTheItemsAndUnknownKeysNothing) {
  ProjectPage& page = openPage();
  // The first two keys go through the hooks and leave a line each. The third matches nothing and
  // must leave no trace, so the list has exactly two lines.
  page.openFeature("site_overview");
  page.openFeature("sub_projects");
  page.openFeature("nothing_like_it");
  EXPECT_EQ(opened_, (std::vector<std::string>{"feature 1 site_overview", "items 1"}));
  // A link the server could not make is said on the page.
  fixture_.server.script(Json::array({taskRule("web_link", Json::object())}));
  // The item's path goes to the server, which is to turn it into a link. The scripted answer is an
  // empty object, so there is no link to open and the page has to say so.
  page.openFeature("gantt_web");
  finishLoads();
  ASSERT_FALSE(bodiesOf("web_link").empty());
  EXPECT_EQ(lastSent("web_link"), (Json{{"path", "/project/1/gantt"}}));
  EXPECT_TRUE(qv::test::waitUntil([&] { return shows("Không tạo được link"); }));

  // "excel" whose page is not in the program opens its path on the web instead of exporting.
  fixture_.server.script(Json::array({taskRule("web_link", Json::object()),
                                      taskRule("project", project({{"feature_items",
                                                                    {{{"key", "excel"}, {"view", false}, {"path", "/x/excel"}}}}}))}));
  tasks::bumpTaskRefresh(scope());
  // The page takes the route from the project it has loaded, so the new feature_items must arrive
  // before the next click is tried.
  finishLoads();
  page.openFeature("excel");
  finishLoads();
  EXPECT_EQ(lastSent("web_link"), (Json{{"path", "/x/excel"}}));
  // The path having been sent is not enough: the export request must also be absent, or excel
  // would have taken both routes.
  EXPECT_TRUE(bodiesOf("project_excel").empty());
}

TEST_F(ProjectPageTest, TheExcelExportWritesTheDecodedBytesWhereTheUserChose) {
  qv::test::PluginHostView plugins;
  // Registers the real file chooser plugin, so the export opens a true GTK dialog that the test
  // can find and answer.
  plugins.add("FileChooserPlugin", qv_file_chooser_plugin_register_with_registrar);
  std::ifstream in(qv::test::TestServer::fixturesDir() + "/api-task/project_excel.json");
  const std::string encoded = Json::parse(in)["data"]["content_base64"];
  gsize size = 0;
  // The expected workbook is decoded here with GLib, apart from the page's own code. The size goes
  // into the string because a workbook may contain zero bytes, at which a plain C string would
  // end. The buffer belongs to the caller and is freed with g_free.
  guchar* raw = g_base64_decode(encoded.c_str(), &size);
  const std::string workbook(reinterpret_cast<const char*>(raw), size);
  g_free(raw);

  ProjectPage& page = openPage();
  qv::test::TempFolder folder;
  const fs::path chosen = folder.path() / "du-an.xlsx";
  // An older file already stands at the chosen path, so the export has to replace it and not
  // merely create a new one.
  std::ofstream(chosen, std::ios::binary) << "an older export";
  page.openFeature("excel");
  settle();
  EXPECT_TRUE(shows("Đang tạo file Excel…"));
  GtkWidget* dialog = qv::test::waitForFileChooserDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(lastSent("project_excel"), (Json{{"project_id", "1"}}));
  // GTK returns a newly allocated copy of the name, hence the g_free below.
  gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
  EXPECT_STREQ(name, "du-an.xlsx");  // the server's "exports/" folder is no part of it
  g_free(name);
  GFile* file = g_file_new_for_path(chosen.c_str());
  // Sets folder and name together. The dialog does not take over the caller's reference to the
  // GFile, so it is released right afterwards.
  ASSERT_TRUE(gtk_file_chooser_set_file(GTK_FILE_CHOOSER(dialog), file, nullptr));
  g_object_unref(file);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  EXPECT_TRUE(qv::test::waitUntil([&] { return shows("Đã lưu du-an.xlsx"); }));
  EXPECT_EQ(qv::test::readFileBytes(chosen), workbook);

  // A cancelled save ends without a word and writes nothing.
  fs::remove(chosen);
  advance(4500);  // the last notice has gone
  page.openFeature("excel");
  dialog = qv::test::waitForFileChooserDialog();
  ASSERT_NE(dialog, nullptr);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  // Loads and a little time are let through first, so a late write or a late notice would still be
  // caught by the two checks.
  finishLoads();
  advance(100);
  EXPECT_FALSE(fs::exists(chosen));
  EXPECT_FALSE(shows("Đã lưu du-an.xlsx"));

  // No content: the server's failure to make the file is said, and no dialog opens.
  fixture_.server.script(Json::array({taskRule("project_excel", {{"filename", "du-an.xlsx"}, {"content_base64", ""}})}));
  // The answer itself succeeds and even names a file, but empty content counts as a failure to
  // make it.
  page.openFeature("excel");
  EXPECT_TRUE(qv::test::waitUntil([&] { return shows("Máy chủ không trả file"); }));
  // The message has already appeared, so a short wait is enough to show that no dialog follows it.
  EXPECT_EQ(qv::test::waitForFileChooserDialog(300), nullptr);
}

TEST_F(ProjectPageTest, Screenshots) {
  clock_.advance(97'670'800'000);  // to 2026-12-19 09:00 UTC, the day the scripted tasks are dated around
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    // The theme is installed before the page is opened or updated, so the pictures of one round
    // share its colours.
    ui::installAppTheme(theme);
    openPage("list");
    for (int width : {1320, 900, 600}) {
      sizeTo(width, 840);
      // A new width can change the layout, so the page settles before its picture is taken. The
      // names carry width and theme, as in project-page-1320-light, which keeps the six pictures
      // apart.
      finishLoads();
      screenshot("project-page-" + std::to_string(width) + (theme == ui::Brightness::light ? "-light" : "-dark"));
    }
  }
}

}  // namespace
}  // namespace qv::planning
