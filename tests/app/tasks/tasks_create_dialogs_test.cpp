// The create-task and create-project dialogs in real windows against the scripted server: what
// they send, what they show after it, templates poured in, and the keys.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/spinner.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <fstream>

#include "app/editor/view/editor_rich_view.h"
#include "clipboard/clipboard_plugin.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_file_drop_target.h"
#include "file_drop/file_drop_plugin.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/tasks/tasks_create_task.h"
#include "app/tasks/tasks_loaders.h"
#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/tasks/tasks_ui_create_project.h"
#include "app/tasks/tasks_ui_create_task.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_checklist_draft_editor.h"
#include "app/tasks/tasks_ui_checklist_line_editor.h"
#include "app/tasks/tasks_ui_project_menu.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/editor/tools/editor_toolbar.h"
#include "app/tasks/tasks_ui_template_picker.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "tests/app/tasks/tasks_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_file_drop.h"

namespace qv::tasks {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::taskRule;

// A place to open the dialogs from, with a message bar host around it.
class Opener : public View {
 public:
  // anchor_ is set in build(), so this may be called only once the view has been built.
  Gtk::Widget& anchor() const { return *anchor_; }

 protected:
  Gtk::Widget* build() override {
    auto& host = keyed<ui::MessageBarHost>("host");
    anchor_ = &keyed<Gtk::Label>("anchor", [] { return Gtk::make_managed<Gtk::Label>("·"); });
    // build() can run again and keyed() then hands back the widgets of the run before. The host
    // holds a single child, so the label goes in only the first time.
    if (!host.get_child()) host.add(*anchor_);
    return &host;
  }

 private:
  Gtk::Label* anchor_ = nullptr;
};

// Shows one Opener when it is first needed and opens the forms from its anchor. openTask() and
// openProject() finish the loads before they hand a form back, so a test starts from loaded lists
// and not from placeholders.
class CreateDialogsTest : public test::TasksUiTest {
 protected:
  // A dialog a test left open closes with it: a modal window that stayed on screen would lie over
  // the next test's windows.
  void TearDown() override {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* frame = dynamic_cast<ui::FormDialogFrame*>(window); frame && frame->get_visible()) frame->close();
    }
    settle();
    // The base class goes last, after the dialogs opened from its window have closed and the loop
    // has settled.
    test::TasksUiTest::TearDown();
  }
  Opener& opener() {
    if (!opener_) {
      // Made on the first call and kept, so that dialogs opened later in a test and the message
      // bars share one opener.
      opener_ = &showView(Gtk::make_managed<Opener>());
      finishLoads();
    }
    return *opener_;
  }
  CreateTaskForm& openTask(std::optional<std::string> projectId) {
    CreateTaskForm* form = showCreateTaskDialog(opener().anchor(), std::move(projectId));
    EXPECT_NE(form, nullptr);
    // Waits for the form's loads. A test that holds back the project list must therefore open the
    // dialog itself, as the one on the loading project menu does.
    finishLoads();
    return *form;
  }
  CreateProjectForm& openProject() {
    CreateProjectForm* form = showCreateProjectDialog(opener().anchor());
    EXPECT_NE(form, nullptr);
    finishLoads();
    return *form;
  }
  // The show functions return the form inside the dialog; headings, foot buttons and message bars
  // are searched in the window around it.
  static Gtk::Window& windowOf(Gtk::Widget& form) { return *dynamic_cast<Gtk::Window*>(form.get_toplevel()); }
  void type(Gtk::Entry& entry, const std::string& text) {
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(qv::test::typeText(entry, text));
    settle();
  }
  // The entry named name (its caption carries the same text).
  Gtk::Entry* entryNamed(Gtk::Widget& root, const std::string& name) {
    // Only entries are looked through, as a search by name alone could stop at the caption.
    for (Gtk::Entry* entry : mappedOfType<Gtk::Entry>(root)) {
      if (qv::test::accessibleName(*entry) == name) return entry;
    }
    return nullptr;
  }
  bool pressButton(Gtk::Widget& root, const std::string& name) {
    Gtk::Widget* button = findByName(&root, name);
    EXPECT_NE(button, nullptr) << name;
    if (!button) return false;
    const bool clicked = click(*button);
    // Waits for quiet, which does not come while a ring spins; the test with a held template
    // answer clicks through its own tap instead.
    settle();
    return clicked;
  }
  // The create dialogs on screen (a closed one is gone).
  static int openFrames() {
    int open = 0;
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (dynamic_cast<ui::FormDialogFrame*>(window) && window->get_visible()) ++open;
    }
    return open;
  }
  // The message bar's text shown over the opener, if any.
  bool snackShows(const std::string& text) { return findByText(&opener(), text) != nullptr; }
  // Pumps until predicate holds, rebuilding views on the way.
  bool waitFor(const std::function<bool()>& predicate) {
    return qv::test::waitUntil(
        [&] {
          // A changed state only marks its views dirty. Without this call the predicate could go
          // on looking at the widgets from before the change until the time runs out.
          View::rebuildDirtyViews();
          return predicate();
        },
        shell::test::kWaitGuardSeconds * 1000);
  }
  Json lastBody(const std::string& action) {
    const auto bodies = bodiesOf(action);
    // Null when no such request was sent; value() on a null Json throws, so a test that expected a
    // body fails there.
    return bodies.empty() ? Json() : bodies.back();
  }

  // Null until opener() is first called. The view is a managed widget, so the pointer does not own
  // it.
  Opener* opener_ = nullptr;
};

TEST_F(CreateDialogsTest, ATaskGoesOutTrimmedWithItsDefaultsOnCtrlEnter) {
  CreateTaskForm& form = openTask("1");
  Gtk::Window& dialog = windowOf(form);
  ASSERT_NE(form.titleField(), nullptr);
  // Read only for the failure message, which then names the widget that holds the focus instead of
  // the title field.
  Gtk::Widget* focused = dialog.get_focus();

  EXPECT_TRUE(form.titleField()->is_focus()) << (focused ? G_OBJECT_TYPE_NAME(focused->gobj()) + std::string(" ") + qv::test::accessibleName(*focused) : "none");
  type(*form.titleField(), "  Việc A  ");
  ASSERT_TRUE(qv::test::pressKey(*form.titleField(), GDK_KEY_Return, GDK_CONTROL_MASK));
  finishLoads();
  const Json body = lastBody("create");
  EXPECT_EQ(body.value("title", ""), "Việc A");
  EXPECT_EQ(body.value("project_id", ""), "1");
  // In these checks the fallback differs from the expected value, so a key missing from the body
  // fails as well.
  EXPECT_EQ(body.value("priority", 0), 2);
  EXPECT_EQ(body.value("difficulty_score", 0), 1);
  EXPECT_EQ(body.value("task_type", ""), "normal");
  // The task goes out without a status, unlike a new project, which sends "planning".
  EXPECT_FALSE(body.contains("status"));
  EXPECT_TRUE(snackShows("Đã tạo công việc \"Việc A\""));
  EXPECT_EQ(openFrames(), 0) << "a create without another closes the form";
}

// The task and project forms have one header band height, the same foot buttons (one flat
// "Huỷ", foot buttons of one height), and the hours field is as tall as the dropdown beside it.
TEST_F(CreateDialogsTest, TheTwoCreateFormsShareTheirBandsAndTheHoursFieldMatchesItsDropdown) {
  // Filled with one height per form and compared after the loop, as the two dialogs are not open
  // at the same time.
  std::vector<int> bands;
  for (const char* title : {"Tạo công việc mới", "Tạo dự án mới"}) {
    SCOPED_TRACE(title);
    Gtk::Widget& form = std::string(title) == "Tạo công việc mới" ? static_cast<Gtk::Widget&>(openTask("1"))
                                                                  : static_cast<Gtk::Widget&>(openProject());
    Gtk::Window& dialog = windowOf(form);
    settle();
    Gtk::Widget* heading = findByText(&dialog, title);
    ASSERT_NE(heading, nullptr);
    // The heading's parent is the header band, so its height is measured whatever the size of the
    // text.
    bands.push_back(heading->get_parent()->get_allocated_height());
    // Only the task form's foot has the hint; the project form's keeps its line for a warning.
    EXPECT_EQ(findByText(&dialog, "Ctrl+Enter để tạo") != nullptr, std::string(title) == "Tạo công việc mới");
    auto* cancel = dynamic_cast<Gtk::Button*>(findByName(&dialog, "Huỷ"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->get_style_context()->has_class("flat"));
    EXPECT_EQ(cancel->get_allocated_height(), ui::kDialogButtonHeight);
    if (Gtk::Entry* hours = entryNamed(dialog, "Giờ ước tính")) {
      EXPECT_EQ(hours->get_allocated_height(), 40) << "the dropdown beside it is 40 px";
    } else {
      // Reached when no hours field is found, which is right for the project form only; a task
      // form that lost its field fails here.
      EXPECT_EQ(std::string(title), "Tạo dự án mới");
    }
    // Closes this form before the next round opens the other.
    ASSERT_TRUE(qv::test::pressKey(dialog, GDK_KEY_Escape));
    settle();
  }
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0], bands[1]);
}

TEST_F(CreateDialogsTest, ValidationStopsTheCreateAndShowsWhy) {
  CreateTaskForm& form = openTask(std::nullopt);
  Gtk::Window& dialog = windowOf(form);
  // Without a project the people fields wait for one.
  FormPickerField* assignees = nullptr;
  // The field is found by its accessible name, because the form shows several picker fields of the
  // same type.
  for (FormPickerField* field : mappedOfType<FormPickerField>(dialog)) {
    if (qv::test::accessibleName(*field) == "Người xử lý") assignees = field;
  }
  ASSERT_NE(assignees, nullptr);
  EXPECT_FALSE(assignees->enabled());
  EXPECT_NE(findByText(assignees, "Chọn dự án trước"), nullptr);
  // The first submit has neither title nor project and must ask for the title. Once a title is
  // typed, the second one gets as far as the missing project.
  ASSERT_TRUE(pressButton(dialog, "Tạo công việc"));
  EXPECT_NE(findByText(&dialog, "Nhập tiêu đề công việc"), nullptr);
  type(*form.titleField(), "Việc B");
  ASSERT_TRUE(qv::test::pressKey(*form.titleField(), GDK_KEY_Return));
  settle();
  EXPECT_NE(findByText(&dialog, "Chọn dự án"), nullptr) << "Enter in the title submits";
  // Covers both submits: neither sent a request.
  EXPECT_TRUE(bodiesOf("create").empty());
  EXPECT_EQ(form.titleField()->get_text(), "Việc B") << "the form keeps what was typed";
  ASSERT_TRUE(qv::test::pressKey(*form.titleField(), GDK_KEY_Escape));
  settle();
  EXPECT_EQ(openFrames(), 0) << "Esc closes the form";
}

TEST_F(CreateDialogsTest, TheProjectMenuListsProjectsWithAvatarsAndPicksByPointerOrKeys) {
  CreateTaskForm& form = openTask(std::nullopt);
  Gtk::Window& dialog = windowOf(form);
  // Looked up again for each use, because choosing a project rebuilds the field and a pointer kept
  // from before would be stale.
  auto menuField = [&] {
    auto fields = mappedOfType<ProjectMenuField>(dialog);
    return fields.empty() ? nullptr : fields.front();
  };
  ASSERT_NE(menuField(), nullptr);
  EXPECT_NE(findByText(menuField(), "Chọn dự án"), nullptr);
  EXPECT_TRUE(mappedOfType<TaskPersonAvatar>(*menuField()).empty()) << "no avatar before a choice";

  ASSERT_TRUE(click(menuField()->field()));
  Gtk::Popover* menu = menuField()->menu();
  ASSERT_NE(menu, nullptr);
  // The popover exists before it is on screen, and positions and focus can be read only once it is
  // mapped.
  ASSERT_TRUE(qv::test::waitUntil([&] { return menu->get_mapped(); }));
  qv::test::waitForIdle();
  const std::vector<Gtk::Widget*> entries = menuField()->entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_NE(findByText(entries[0], "Nhà máy Bình Dương"), nullptr);
  auto avatars = mappedOfType<TaskPersonAvatar>(*entries[0]);
  ASSERT_FALSE(avatars.empty());
  EXPECT_EQ(avatars.front()->mark(), "🏭") << "the project's emoji icon";
  // Its two sub-projects stand one step in, under it; the next project does not.
  ASSERT_GE(entries.size(), 4u);
  auto avatarX = [&](Gtk::Widget* entry) {
    int x = 0, y = 0;
    // The avatars are measured in the coordinates of the first entry, so that values from
    // different entries can be compared.
    mappedOfType<TaskPersonAvatar>(*entry).front()->translate_coordinates(*entries[0], 0, 0, x, y);
    return x;
  };
  // Entries 1 and 2 are the sub-projects and share one indent; entry 3 is back at the x of entry
  // 0.
  EXPECT_GT(avatarX(entries[1]), avatarX(entries[0]));
  EXPECT_EQ(avatarX(entries[1]), avatarX(entries[2]));
  EXPECT_EQ(avatarX(entries[3]), avatarX(entries[0]));
  // The popover's content is measured, against limits of 360 px in width and 420 px in height.
  EXPECT_LE(menu->get_child()->get_allocated_width(), 360);
  EXPECT_LE(menu->get_child()->get_allocated_height(), 420);
  EXPECT_TRUE(entries[0]->has_focus()) << "the keyboard starts on the first project";

  // A pointer click picks the second project and closes the menu.
  ASSERT_TRUE(click(*entries[1]));
  settle();
  EXPECT_EQ(form.draft().projectId, "2");
  ASSERT_NE(menuField(), nullptr);
  EXPECT_EQ(menuField()->menu(), nullptr) << "the menu went with the field the choice rebuilt";
  EXPECT_NE(findByText(menuField(), "Xưởng lắp ráp"), nullptr);
  auto shown = mappedOfType<TaskPersonAvatar>(*menuField());
  ASSERT_FALSE(shown.empty());
  // "Xưởng lắp ráp" has no icon, so its avatar shows "X".
  EXPECT_EQ(shown.front()->mark(), "X") << "the first letter without an icon";
  EXPECT_EQ(shown.front()->get_allocated_width(), 18);

  // Reopened, the keys start on the chosen one: Down then Enter picks the next.
  ASSERT_TRUE(click(menuField()->field()));
  Gtk::Popover* again = menuField()->menu();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { return again->get_mapped(); }));
  // Read again after reopening, as the entries of the first menu went with the old field.
  const std::vector<Gtk::Widget*> reopened = menuField()->entries();
  ASSERT_GE(reopened.size(), 3u);
  // The entry at index 1 is project "2", chosen above. Down moves on to index 2, which is project
  // "3".
  EXPECT_TRUE(reopened[1]->has_focus());
  ASSERT_TRUE(qv::test::pressKey(*reopened[1], GDK_KEY_Down));
  EXPECT_TRUE(reopened[2]->has_focus());
  ASSERT_TRUE(qv::test::pressKey(*reopened[2], GDK_KEY_Return));
  settle();
  EXPECT_EQ(form.draft().projectId, "3");
  EXPECT_NE(findByText(menuField(), "Kho thành phẩm"), nullptr);
}

TEST_F(CreateDialogsTest, AfterAProjectIsChosenTheAssigneeFieldOpensThePeoplePicker) {
  CreateTaskForm& form = openTask(std::nullopt);
  Gtk::Window& dialog = windowOf(form);
  auto menuFields = mappedOfType<ProjectMenuField>(dialog);
  ASSERT_FALSE(menuFields.empty());
  ASSERT_TRUE(click(menuFields.front()->field()));
  Gtk::Popover* menu = menuFields.front()->menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { return menu->get_mapped(); }));
  // The first entry is project "1", checked after the loads; with it the people fields are
  // unlocked.
  ASSERT_TRUE(click(*menuFields.front()->entries().front()));
  finishLoads();
  ASSERT_EQ(form.draft().projectId, "1");
  FormPickerField* assignees = nullptr;
  for (FormPickerField* field : mappedOfType<FormPickerField>(dialog)) {
    if (qv::test::accessibleName(*field) == "Người xử lý") assignees = field;
  }
  ASSERT_NE(assignees, nullptr);
  EXPECT_TRUE(assignees->enabled());
  EXPECT_NE(findByText(assignees, "Mặc định: giao cho tôi"), nullptr);
  ASSERT_TRUE(click(*assignees));
  PeoplePickerDialog* picker = nullptr;
  // The picker is a window of its own, so it is looked for among the top-level windows until it is
  // mapped.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* shown = dynamic_cast<PeoplePickerDialog*>(window); shown && shown->get_mapped()) picker = shown;
    }
    return picker != nullptr;
  }));
  finishLoads();
  EXPECT_NE(findByText(picker, "Người xử lý"), nullptr);
  EXPECT_NE(findByText(picker, "Chỉ thành viên của dự án."), nullptr);
  ASSERT_TRUE(pressButton(*picker, "Huỷ"));
}

TEST_F(CreateDialogsTest, CreateAndAddAnotherKeepsTheSettings) {
  CreateTaskForm& form = openTask("1");
  Gtk::Window& dialog = windowOf(form);
  type(*form.titleField(), "Việc C");
  Gtk::Entry* hours = entryNamed(dialog, "Giờ ước tính");
  Gtk::Entry* tags = entryNamed(dialog, "Tags");
  Gtk::Entry* quickAdd = entryNamed(dialog, "Nhập việc cần làm và bấm Enter…");
  ASSERT_TRUE(hours && tags && quickAdd);
  // The x is refused and the comma is the decimal sign: the field shows "1,5" and the body carries
  // the number 1.5.
  type(*hours, "1,5x");
  // Split at the commas with blank parts dropped, "a, ,b," sends "a" and "b", while the field
  // keeps the text as typed.
  type(*tags, "a, ,b,");
  type(*quickAdd, "Bước một");
  ASSERT_TRUE(qv::test::pressKey(*quickAdd, GDK_KEY_Return));
  settle();
  ASSERT_TRUE(pressButton(dialog, "Tạo & thêm tiếp"));
  finishLoads();
  const Json body = lastBody("create");
  EXPECT_EQ(body.value("estimated_hours", 0.0), 1.5) << "letters cannot be typed into the hours";
  EXPECT_EQ(body["tags"], Json::array({"a", "b"}));
  ASSERT_EQ(body["checklist"].size(), 1u);
  // The order of a checklist line is its index, so it starts at 0; the fallback -1 would show a
  // missing key.
  EXPECT_EQ(body["checklist"][0].value("order", -1), 0);
  EXPECT_TRUE(snackShows("Đã tạo \"Việc C\""));
  EXPECT_TRUE(dialog.get_visible());
  // What belongs to the one task, its title and checklist, is emptied. The project, hours and tags
  // stay for the next task.
  EXPECT_EQ(form.titleField()->get_text(), "");
  EXPECT_TRUE(form.draft().checklist.empty());
  EXPECT_EQ(form.draft().projectId, "1");
  EXPECT_EQ(hours->get_text(), "1,5");
  EXPECT_EQ(tags->get_text(), "a, ,b,");
}

TEST_F(CreateDialogsTest, ATemplateFillsTheFormAndKeepsATypedTitle) {
  // Only the list of templates is scripted. The detail that fills the form comes from what the
  // test server answers by itself.
  fixture_.server.script(Json::array({taskRule(
      "task_templates",
      Json{{"templates", Json::array({Json{{"id", 1}, {"name", "Báo cáo tuần"}, {"estimated_hours", 8},
                                           {"checklist_count", 3}, {"category_display", "Vận hành"}}})}})}));
  CreateTaskForm& form = openTask("1");
  Gtk::Window& dialog = windowOf(form);
  type(*form.titleField(), "Tiêu đề của tôi");
  ASSERT_TRUE(pressButton(dialog, "Từ mẫu"));
  finishLoads();
  auto pickers = std::vector<TaskTemplatePickerDialog*>{};
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (auto* picker = dynamic_cast<TaskTemplatePickerDialog*>(window); picker && picker->get_visible()) pickers.push_back(picker);
  }
  // The visible pickers are collected rather than the first one taken, so that a picker opened
  // twice would show here.
  ASSERT_EQ(pickers.size(), 1u);
  // The hours 8 are shown with one decimal, and the use count that the scripted template leaves
  // out reads as 0.
  EXPECT_NE(findByText(pickers[0], "Vận hành  ·  3 mục checklist  ·  8.0h  ·  Đã dùng 0 lần"), nullptr);
  // One template: the picker is as tall as its card and the line on how to save more, with no
  // empty band under them.
  Gtk::Widget* hint = findByText(pickers[0], "Thêm mẫu: mở một công việc → ⋯ → \"Lưu thành mẫu\".");
  ASSERT_NE(hint, nullptr);
  const auto bandUnderHint = [&] {
    int x = 0, y = 0;
    // Turns the lower edge of the hint into the picker's coordinates; what remains down to the
    // picker's height is the empty band.
    hint->translate_coordinates(*pickers[0], 0, hint->get_allocated_height(), x, y);
    return pickers[0]->get_allocated_height() - y;
  };
  // The picker takes its final height a while after the list has arrived, so the band is measured
  // until it is at most 24 px.
  EXPECT_TRUE(qv::test::waitUntil([&] { return bandUnderHint() <= 24; })) << bandUnderHint() << " px under the hint";
  EXPECT_LT(pickers[0]->get_allocated_height(), 360);
  ASSERT_TRUE(pressButton(*pickers[0], "Báo cáo tuần"));
  finishLoads();
  // Choosing a card asks the server for the whole template by its id; the list entry alone does
  // not fill the form.
  EXPECT_EQ(lastBody("task_template").value("template_id", 0), 1);
  EXPECT_EQ(form.titleField()->get_text(), "Tiêu đề của tôi");
  EXPECT_EQ(form.draft().priority, 4) << "priority 7 is kept within 1..4";
  // The draft holds the hours as the text of the field, "8", not in the "8.0h" form of the
  // picker's card.
  EXPECT_EQ(form.draft().hours, "8");
  EXPECT_EQ(form.draft().checklist.size(), 2u) << "the blank line is skipped";
  EXPECT_EQ(form.draft().checklist[1]->approver, (Json{{"id", 1}, {"name", "Lan Anh"}, {"is_admin", false}}));
  EXPECT_NE(findByText(&dialog, "Từ mẫu \"Báo cáo tuần\" — chỉnh lại trước khi tạo"), nullptr);
  EXPECT_NE(form.description().toHtml().find("Tổng hợp số liệu tuần"), std::string::npos);
}

TEST_F(CreateDialogsTest, ATemplateWithoutDescriptionKeepsTheOneWritten) {
  CreateTaskForm& form = openTask("1");
  form.description().loadHtml("<p>Mô tả của tôi</p>");
  // Called directly, without picker or server, to give exactly one empty field. The empty
  // description leaves the written one alone, while the priority 3 is still taken over.
  form.fillFromTemplate(Json{{"name", "Mẫu trống"}, {"description_template", ""}, {"priority", 3}});
  settle();
  EXPECT_NE(form.description().toHtml().find("Mô tả của tôi"), std::string::npos);
  EXPECT_EQ(form.draft().priority, 3);
  EXPECT_NE(findByText(&windowOf(form), "Từ mẫu \"Mẫu trống\" — chỉnh lại trước khi tạo"), nullptr);
}

TEST_F(CreateDialogsTest, AConstructionProjectPreselectsTheSiteType) {
  // The form is opened with the id "7" alone; that the project is a construction one is known only
  // from this list.
  fixture_.server.script(Json::array({taskRule(
      "projects", Json{{"projects", Json::array({Json{{"id", 7}, {"name", "Nhà xưởng"}, {"project_type", "construction"}}})}})}));
  CreateTaskForm& form = openTask("7");
  Gtk::Window& dialog = windowOf(form);
  // The site type can be chosen only after the project list has arrived, so the loads are finished
  // before the chips are read.
  finishLoads();
  auto chips = mappedOfType<ui::FilterToggleChip>(dialog);
  bool siteSelected = false;
  for (auto* chip : chips) {
    // The chip is recognised by the label inside it, and siteSelected stays false when no such
    // chip is shown.
    if (findByText(chip, "Hạng mục thi công")) siteSelected = chip->selected();
  }
  EXPECT_TRUE(siteSelected);
  // The chip, the shared provider and the draft must agree; a chip that only looked selected would
  // fail here or on the next line.
  EXPECT_TRUE(scope().read(siteTaskModeProvider));
  EXPECT_EQ(form.draft().taskType(true), "site");
}

TEST_F(CreateDialogsTest, ABlankProjectSendsItsBudgetAndTheShownTypeThenOpens) {
  CreateProjectForm& form = openProject();
  Gtk::Window& dialog = windowOf(form);
  ASSERT_NE(form.nameField(), nullptr);
  type(*form.nameField(), "Dự án X");
  Gtk::Entry* budget = entryNamed(dialog, "Ngân sách (VNĐ)");
  Gtk::Entry* quick = entryNamed(dialog, "Tên công việc… (Enter để thêm)");
  ASSERT_TRUE(budget && quick);
  type(*budget, "1500000");
  // The field groups the digits with dots as they are typed, "1.500.000", and the body below still
  // carries the plain number 1500000.
  EXPECT_EQ(budget->get_text(), "1.500.000");
  type(*quick, "   ");
  ASSERT_TRUE(qv::test::pressKey(*quick, GDK_KEY_Return));
  settle();
  EXPECT_EQ(quick->get_text(), "   ") << "blanks add nothing and stay";
  // Takes the blanks out by hand, since they would otherwise stand in front of the text typed
  // next.
  quick->set_text("");
  type(*quick, "Khảo sát");
  ASSERT_TRUE(qv::test::pressKey(*quick, GDK_KEY_Return));
  settle();
  EXPECT_EQ(form.draft().quickTasks, std::vector<std::string>{"Khảo sát"});
  // The description is the editor with its formatting toolbar; what is written there is sent.
  auto editors = mappedOfType<editor::RichEditor>(dialog);
  // With exactly one editor in the dialog, editors[0] below is surely the description.
  ASSERT_EQ(editors.size(), 1u);
  ASSERT_NE(editors[0]->view().toolbar(), nullptr);
  EXPECT_TRUE(editors[0]->view().toolbar()->get_mapped());
  ASSERT_TRUE(qv::test::typeText(editors[0]->view().textArea(), "Mở rộng kho"));
  settle();
  ASSERT_TRUE(pressButton(dialog, "Tạo dự án"));
  finishLoads();
  const Json body = lastBody("create_project");
  EXPECT_EQ(body.value("budget", 0), 1500000);
  // The test does not touch the drop-down: the type it shows from the start has to be sent too.
  EXPECT_EQ(body.value("project_type", ""), "normal") << "the type the drop-down shows";
  EXPECT_EQ(body.value("status", ""), "planning");
  EXPECT_EQ(body["quick_tasks"], Json::array({"Khảo sát"}));
  EXPECT_NE(body.value("description", "").find("<p>Mở rộng kho</p>"), std::string::npos) << body.value("description", "");
  // The 3 comes from the server's answer, as the form itself sent one quick task.
  EXPECT_TRUE(snackShows("Đã tạo dự án \"Dự án X\" và 3 công việc"));
  // After the create the task list is filtered to the new project, whose id comes with the answer.
  EXPECT_EQ(scope().read(taskFilterProvider), TaskFilter::project("31"));
}

TEST_F(CreateDialogsTest, TemplateModeDropsALateDetailAndListsThirtyTasks) {
  // With 45 tasks the list passes the 30 lines that are shown, and the count tells template 2 from
  // template 1, which has one task.
  Json many = Json::array();
  for (int i = 1; i <= 45; ++i) many.push_back(Json{{"title", "Việc " + std::to_string(i)}, {"checklist", Json::array()}});
  Json slow = taskRule("project_template", Json{{"tasks_template", Json::array({Json{{"title", "Của A"}}})}},
                       Json{{"template_id", 1}});
  // The server keeps this answer back until the release that names "a", which lets template 2,
  // chosen later, answer first.
  slow["hold"] = "a";
  fixture_.server.script(
      Json::array({slow, taskRule("project_template", Json{{"tasks_template", many}}, Json{{"template_id", 2}})}));
  CreateProjectForm& form = openProject();
  Gtk::Window& dialog = windowOf(form);
  ASSERT_TRUE(pressButton(dialog, "Từ mẫu"));
  finishLoads();
  ASSERT_TRUE(pressButton(dialog, "Mở chi nhánh mới"));
  EXPECT_EQ(form.nameField()->get_text(), "Mở chi nhánh mới");
  ASSERT_TRUE(pressButton(dialog, "Ra mắt sản phẩm"));
  // A name filled in by one template is replaced by the name of the next.
  EXPECT_EQ(form.nameField()->get_text(), "Ra mắt sản phẩm");
  // Waits for the detail of template 2 alone, because the answer for template 1 is still held back
  // at this point.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return form.draft().templateDetail.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "a"}});
  finishLoads();
  EXPECT_EQ(templateTasksOf(*form.draft().templateDetail).size(), 45u) << "A's late answer is dropped";
  EXPECT_NE(findByText(&dialog, "30. Việc 30"), nullptr);
  EXPECT_EQ(findByText(&dialog, "31. Việc 31"), nullptr);
  // The remainder is counted: 45 tasks less the 30 shown leaves 15.
  EXPECT_NE(findByText(&dialog, "… và 15 công việc khác"), nullptr);
  ASSERT_TRUE(pressButton(dialog, "Tạo từ mẫu"));
  finishLoads();
  const Json body = lastBody("create_project_from_template");
  EXPECT_EQ(body.value("template_id", 0), 2);
  EXPECT_EQ(body.value("project_name", ""), "Ra mắt sản phẩm");
  // The number is the server's: its answer says 12, although the template lists 45 tasks.
  EXPECT_TRUE(snackShows("Đã tạo dự án \"Ra mắt sản phẩm\" với 12 công việc từ mẫu"));
  EXPECT_EQ(scope().read(taskFilterProvider), TaskFilter::project("32"));
}

}  // namespace
}  // namespace qv::tasks

namespace qv::tasks {
namespace {

// The program's window holds the drop and clipboard plug-ins in its engine view; here a hidden
// engine view holds them. The plug-in makes the dialog's window a drop target of its own, and
// files are dropped at the point of the screen where the dialog shows its description, above a
// drop zone of the main window.
class DescriptionPicturesTest : public CreateDialogsTest {
 protected:
  void SetUp() override {
    CreateDialogsTest::SetUp();
    // The host of the plug-ins is made after the base fixture and, in TearDown, let go after it,
    // so the dialogs and the drop zone live entirely within its time.
    plugins_.emplace();
    plugins_->add("FileDropPlugin", qv_file_drop_plugin_register_with_registrar);
    plugins_->add("ClipboardPlugin", qv_clipboard_plugin_register_with_registrar);
    // Under the dialog, the main window's content takes dropped files too, as the chat pane does.
    underneath_ = std::make_unique<FileDropTarget>(opener(), [this](std::vector<std::string>) { ++droppedUnderneath_; });
    // The |= keeps the flag set once a drag was seen; the false that follows when the drag leaves
    // does not wipe it out.
    underneathDrag_ = underneath_->dragging().listen([this](bool dragging) { draggedUnderneath_ |= dragging; });
  }
  void TearDown() override {
    // The listener goes before the zone it listens to, and the zone before the base class takes
    // down the opener it stands on.
    underneathDrag_ = {};
    underneath_.reset();
    CreateDialogsTest::TearDown();
    plugins_.reset();
  }
  editor::RichEditor& description(CreateTaskForm& form) {
    const auto editors = mappedOfType<editor::RichEditor>(form);
    EXPECT_EQ(editors.size(), 1u);
    // at() throws on an empty list, so a form without an editor ends the test here.
    return *editors.at(0);
  }
  // The files dragged over the middle of target and dropped there, as the plug-in reports a drop
  // on target's window.
  void dropOn(Gtk::Widget& target, const std::vector<std::string>& paths) {
    ASSERT_TRUE(qv::test::dropFilesOn(*plugins_, target, paths));
  }
  // The main window's drop zone under the dialog saw no drag and took no files.
  void expectNothingUnderneath() {
    // Lets late events arrive first; without it a drop still on its way would go unseen.
    settle();
    EXPECT_FALSE(draggedUnderneath_);
    EXPECT_EQ(droppedUnderneath_, 0);
  }
  std::string picture(const std::string& name) {
    const std::filesystem::path file = folder_.path() / name;
    // The content is just the three letters PNG, so nothing here can depend on valid picture data.
    // The unnamed stream closes at the end of the statement, and the file is complete before its
    // path is returned.
    std::ofstream(file, std::ios::binary) << "PNG";
    return file.string();
  }
  int libraryUploads() {
    int uploads = 0;
    for (const Json& request : fixture_.server.requests()) {
      // Counts uploads that reached the server, refused ones included, from the start of the test;
      // it is not reset between drops.
      if (request.value("path", "") == "/api/v1/app/api-ai" && request.value("action", "") == "image_upload") ++uploads;
    }
    return uploads;
  }
  // The library refuses the next upload with reason.
  void refuseNextUpload(const std::string& reason) {
    // The rule answers one upload only, which is how the second picture of the same drop still
    // goes through.
    fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-ai"},
                                         {"action", "image_upload"},
                                         {"times", 1},
                                         {"status", 422},
                                         {"body", {{"status", "error"}, {"message", reason}}}}}),
                           true);
  }
  static bool shows(Gtk::Widget& root, const std::string& text) {
    Gtk::Widget* label = findByText(&root, text);
    // A label can be in the tree without being shown, so it has to be mapped to count.
    return label != nullptr && label->get_mapped();
  }
  static bool spinnerShown(editor::RichEditor& editor) {
    for (Gtk::Spinner* spinner : mappedOfType<Gtk::Spinner>(editor)) {
      // The ring is told by its widget name from other spinners the editor may show.
      if (spinner->get_name() == "rich-editor-upload-spinner") return true;
    }
    return false;
  }
  // Waits until the uploads of a drop or paste have ended.
  void waitForUploads(editor::RichEditor& editor, int uploads) {
    // Both halves are needed: the ring is also absent before an upload starts, and the request is
    // counted before its answer has been dealt with.
    ASSERT_TRUE(qv::test::waitUntil([&] { return libraryUploads() == uploads && !spinnerShown(editor); },
                                    shell::test::kWaitGuardSeconds * 1000));
    settle();
  }

  qv::test::TempFolder folder_{"qv-drop"};
  std::optional<qv::test::PluginHostView> plugins_;
  std::unique_ptr<FileDropTarget> underneath_;
  Subscription underneathDrag_;
  bool draggedUnderneath_ = false;
  int droppedUnderneath_ = 0;
};

TEST_F(DescriptionPicturesTest, ADroppedPictureGoesOnceToTheAccountsLibraryAndIsShown) {
  CreateTaskForm& form = openTask("1");
  editor::RichEditor& editor = description(form);
  // A picture and a text file go in together; the single upload expected below shows that the text
  // file is left out.
  dropOn(editor.view(), {picture("so-do.png"), picture("ghi-chu.txt")});
  ASSERT_TRUE(qv::test::waitUntil([&] { return editor.toHtml().find("<img") != std::string::npos; },
                                  shell::test::kWaitGuardSeconds * 1000));
  waitForUploads(editor, 1);
  const std::string html = editor.toHtml();
  // The library's answer, on the account's server.
  EXPECT_NE(html.find("<img src=\"/files/moi-tai-1.png\""), std::string::npos) << html;
  // Searches on from just past the first "<img"; finding nothing means the picture was inserted
  // once.
  EXPECT_EQ(html.find("<img", html.find("<img") + 1), std::string::npos) << html;
  // The picture block of that address stands in the editor.
  ASSERT_TRUE(qv::test::waitForFrame(editor));
  EXPECT_EQ(editor.controller().embedContexts().size(), 1u);
  EXPECT_EQ(libraryUploads(), 1);
  expectNothingUnderneath();
}

// A real drag from another window, released over the description: the dialog's window takes it.
TEST_F(DescriptionPicturesTest, APictureDraggedOntoTheDialogLandsInItsDescriptionOnly) {
  CreateTaskForm& form = openTask("1");
  editor::RichEditor& editor = description(form);
  qv::test::FileDragSource source({picture("keo-tha.png")});
  Json last;
  // The listener writes into last, so last is declared before it and outlives it. It keeps only
  // the newest event, which is "update" while the pointer hovers and "drop" at the end.
  ChannelListener events("quorvel/drop", [&](const Json& event) { last = event; });
  ASSERT_TRUE(source.dragOnto(editor.view(), [&] {
    // The dialog has told where the pointer stands before the button goes up.
    EXPECT_TRUE(qv::test::waitUntil([&] { return last.contains("rootX") && last.value("event", "") == "update"; }));
  }));
  ASSERT_TRUE(qv::test::waitUntil([&] { return editor.toHtml().find("<img") != std::string::npos; },
                                  shell::test::kWaitGuardSeconds * 1000));
  waitForUploads(editor, 1);
  const std::string html = editor.toHtml();
  EXPECT_NE(html.find("<img src=\"/files/moi-tai-1.png\""), std::string::npos) << html;
  EXPECT_EQ(last.value("event", ""), "drop");
  // On its way the pointer crossed the main window, whose zone followed it there, but the drop
  // was not its.
  settle();
  EXPECT_TRUE(draggedUnderneath_);
  // The zone followed the pointer on its way, so its dragging state has to be off again once the
  // drag has ended elsewhere.
  EXPECT_FALSE(underneath_->dragging().value());
  EXPECT_EQ(droppedUnderneath_, 0);
}

TEST_F(DescriptionPicturesTest, APictureTheLibraryRefusesSaysWhyAndTheOthersStillGoIn) {
  CreateTaskForm& form = openTask("1");
  editor::RichEditor& editor = description(form);
  Gtk::Window& dialog = windowOf(form);
  ASSERT_TRUE(qv::test::typeText(editor.view().textArea(), "Sơ đồ"));
  settle();
  // The document before any drop; comparing against typed text shows more than an empty editor
  // would.
  const std::string typed = editor.toHtml();

  // A drop of one picture the library refuses: its reason is shown, the document stays.
  refuseNextUpload("Ảnh vượt quá 5 MB");
  dropOn(editor.view(), {picture("lon.png")});
  waitForUploads(editor, 1);
  EXPECT_TRUE(shows(dialog, "Không tải ảnh lên được: Ảnh vượt quá 5 MB"));
  EXPECT_EQ(editor.toHtml(), typed);

  // Of two, the refused one is left out and the other goes in.
  refuseNextUpload("Định dạng ảnh không hỗ trợ");
  // The refusal meets the first upload of this drop, and the one picture found in the document
  // below is the one that was accepted.
  dropOn(editor.view(), {picture("hong.png"), picture("tot.png")});
  // The count runs on from the first drop: 1 refused there and 2 sent here make 3.
  waitForUploads(editor, 3);
  // The notice of the first drop has given way to the new reason.
  EXPECT_FALSE(shows(dialog, "Không tải ảnh lên được: Ảnh vượt quá 5 MB"));
  EXPECT_TRUE(shows(dialog, "Không tải ảnh lên được: Định dạng ảnh không hỗ trợ"));
  const std::string html = editor.toHtml();
  EXPECT_NE(html.find("<img src=\"/files/moi-tai-1.png\""), std::string::npos) << html;
  EXPECT_EQ(html.find("<img", html.find("<img") + 1), std::string::npos) << html;
  expectNothingUnderneath();

  // A pasted picture the library refuses: the same notice with its reason, nothing inserted.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4);
  gdk_pixbuf_fill(pixbuf, 0x336699ff);
  gchar* png = nullptr;
  gsize size = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(png), size);
  // The Base64 text is a copy of its own, so the PNG buffer can go; the text in turn is freed once
  // the call has been given a std::string made from it.
  g_free(png);
  bool set = false;
  invokeMethod("quorvel/clipboard", "setImage", Json{{"png", std::string(encoded)}},
               [&](const ChannelResult& result) { set = result.ok(); });
  g_free(encoded);
  // The answer comes through a callback, and Ctrl+V before it could find the clipboard without the
  // picture. The callback also writes to a local variable, one more reason to wait here.
  ASSERT_TRUE(qv::test::waitUntil([&] { return set; }));
  refuseNextUpload("Kho ảnh đã đầy");
  ASSERT_TRUE(qv::test::pressKey(editor.view().textArea(), GDK_KEY_v, GDK_CONTROL_MASK));
  // The pasted picture is the fourth upload, after the three of the two drops.
  waitForUploads(editor, 4);
  ASSERT_TRUE(qv::test::waitUntil([&] { return shows(dialog, "Không tải ảnh lên được: Kho ảnh đã đầy"); }));
  // html was taken after the second drop, so the picture that went in then must still be there,
  // with nothing added.
  EXPECT_EQ(editor.toHtml(), html);
}

}  // namespace
}  // namespace qv::tasks

namespace qv::tasks {
namespace {

// The visible template picker, once it is on screen.
TaskTemplatePickerDialog* shownTemplatePicker() {
  TaskTemplatePickerDialog* found = nullptr;
  // The result is not needed: if the wait runs out, found is still null and the callers assert on
  // that.
  qv::test::waitUntil([&] {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* picker = dynamic_cast<TaskTemplatePickerDialog*>(window); picker && picker->get_mapped()) found = picker;
    }
    return found != nullptr;
  });
  return found;
}

// Whether the button named name shows a spinning ring in place of its icon.
bool spinsInPlaceOfIcon(Gtk::Widget& root, const std::string& name) {
  auto* button = dynamic_cast<Gtk::Button*>(findByName(&root, name));
  // While loading, the button's image is the spinner itself. With an ordinary icon the cast gives
  // null, and the answer is no.
  auto* ring = button ? dynamic_cast<Gtk::Spinner*>(button->get_image()) : nullptr;
  return ring && ring->get_mapped() && ring->property_active();
}

// A message bar inside the dialog (over the form, not over the opener) showing text.
bool barInside(Gtk::Window& dialog, const std::string& text) {
  for (Gtk::Widget* bar : qv::test::findAllByName(&dialog, text)) {
    // Other widgets can carry the same text, such as a field that asks for a project, so the bar
    // is told by its style class and by the window it stands in.
    if (bar->get_style_context()->has_class("qv-snack") && bar->get_mapped() && bar->get_toplevel() == &dialog) return true;
  }
  return false;
}

TEST_F(CreateDialogsTest, ALateTemplateAnswerLosesToTheTemplateChosenLast) {
  auto detail = [](const char* name, const char* line, int priority) {
    return Json{{"name", name}, {"priority", priority}, {"checklist_template", Json::array({Json{{"title", line}}})}};
  };
  Json held = taskRule("task_template", detail("Mẫu A", "Bước của A", 1), Json{{"template_id", 1}});
  // Holds the answers for template 1 until a release naming "a"; template 2 is answered at once.
  held["hold"] = "a";
  fixture_.server.script(Json::array(
      {taskRule("task_templates",
                Json{{"templates", Json::array({Json{{"id", 1}, {"name", "Mẫu A"}}, Json{{"id", 2}, {"name", "Mẫu B"}}})}}),
       held, taskRule("task_template", detail("Mẫu B", "Bước của B", 3), Json{{"template_id", 2}})}));
  CreateTaskForm& form = openTask("1");
  Gtk::Window& dialog = windowOf(form);
  // While a ring spins frames keep coming: a click waits for what it shows, not for quiet.
  auto tap = [](Gtk::Widget& root, const std::string& name) {
    // Clicks without the settle() of pressButton, which would wait for a quiet that does not come
    // while the ring spins.
    Gtk::Widget* target = findByName(&root, name);
    return target && click(*target);
  };
  ASSERT_TRUE(pressButton(dialog, "Từ mẫu"));
  finishLoads();
  ASSERT_NE(shownTemplatePicker(), nullptr);
  ASSERT_TRUE(tap(*shownTemplatePicker(), "Mẫu A"));
  // A's answer is held: "Từ mẫu" shows that a template loads and can still be used.
  ASSERT_TRUE(waitFor([&] { return form.templateLoading() && spinsInPlaceOfIcon(dialog, "Từ mẫu"); }));
  ASSERT_TRUE(tap(dialog, "Từ mẫu"));
  ASSERT_NE(shownTemplatePicker(), nullptr);
  ASSERT_TRUE(tap(*shownTemplatePicker(), "Mẫu B"));
  const std::string bannerB = "Từ mẫu \"Mẫu B\" — chỉnh lại trước khi tạo";
  ASSERT_TRUE(waitFor([&] { return findByText(&dialog, bannerB) != nullptr; }));
  // The answer for template 1 is still outstanding, yet loading is over: only the template chosen
  // last counts.
  EXPECT_FALSE(form.templateLoading());
  EXPECT_FALSE(spinsInPlaceOfIcon(dialog, "Từ mẫu"));

  fixture_.server.control("POST", "/__control/release", Json{{"hold", "a"}});
  finishLoads();
  settle();
  // Both requests reached the server, so the answer for template 1 was dropped when it came and
  // not left unasked.
  EXPECT_EQ(bodiesOf("task_template").size(), 2u);
  EXPECT_NE(findByText(&dialog, bannerB), nullptr) << "A's late answer is dropped";
  EXPECT_EQ(findByText(&dialog, "Từ mẫu \"Mẫu A\" — chỉnh lại trước khi tạo"), nullptr);
  ASSERT_EQ(form.draft().checklist.size(), 1u);
  EXPECT_EQ(form.draft().checklist[0]->title, "Bước của B");
  // The priority 3 is that of "Mẫu B"; had the late answer been poured in, it would be 1.
  EXPECT_EQ(form.draft().priority, 3);

  // "Đổi mẫu" shows the same while the next template loads.
  ASSERT_TRUE(pressButton(dialog, "Đổi mẫu"));
  ASSERT_NE(shownTemplatePicker(), nullptr);
  ASSERT_TRUE(tap(*shownTemplatePicker(), "Mẫu A"));
  ASSERT_TRUE(waitFor([&] { return spinsInPlaceOfIcon(dialog, "Đổi mẫu"); }));
  // The rule holds back the second request for template 1 as well, so it needs a release of its
  // own.
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "a"}});
  finishLoads();
  settle();
  EXPECT_NE(findByText(&dialog, "Từ mẫu \"Mẫu A\" — chỉnh lại trước khi tạo"), nullptr);
  // The first line is now the new template's: changing the template replaces the line of the one
  // before.
  EXPECT_EQ(form.draft().checklist[0]->title, "Bước của A");
  EXPECT_FALSE(spinsInPlaceOfIcon(dialog, "Đổi mẫu"));
}

TEST_F(CreateDialogsTest, WithoutAProjectTheLineChipsAndThePhaseSayToChooseOneInsideTheDialog) {
  CreateTaskForm& form = openTask(std::nullopt);
  Gtk::Window& dialog = windowOf(form);
  // The list is in the order of the form, and its first drop-down is the one for the phase.
  auto dropdowns = mappedOfType<FormOptionDropdownBox>(dialog);
  ASSERT_FALSE(dropdowns.empty());
  EXPECT_EQ(qv::test::accessibleName(dropdowns.front()->field()), "Chọn dự án trước") << "the phase drop-down";
  Gtk::Entry* quickAdd = entryNamed(dialog, "Nhập việc cần làm và bấm Enter…");
  ASSERT_NE(quickAdd, nullptr);
  type(*quickAdd, "Bước một");
  ASSERT_TRUE(qv::test::pressKey(*quickAdd, GDK_KEY_Return));
  settle();
  // Looked up at each use, because a click on the approval chip rebuilds the chips of the line.
  auto line = [&]() -> ChecklistLineEditor* {
    auto lines = mappedOfType<ChecklistLineEditor>(dialog);
    return lines.empty() ? nullptr : lines.front();
  };
  ASSERT_NE(line(), nullptr);
  // Approval is switched on so that the line has an approver chip for the second case.
  ASSERT_TRUE(click(*line()->approvalChip()));
  settle();
  struct Case {
    const char* chip;
    // A function and not a pointer, so that the chip is looked up when its case runs.
    std::function<ChecklistChip*()> find;
  } cases[] = {
      {"Giao cho…", [&] { return line()->assigneeChip(); }},
      {"the approver", [&] { return line()->approverChip(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    // The bar of the case before goes first.
    std::vector<Gtk::Widget*> bars;
    for (Gtk::Widget* bar : qv::test::findAllByName(&dialog, "Chọn dự án trước")) {
      if (bar->get_style_context()->has_class("qv-snack")) bars.push_back(bar);
    }
    // A bar left by the first case would pass for the answer to the second click. The bars are
    // gathered first, so that none is destroyed during the search.
    for (Gtk::Widget* bar : bars) gtk_widget_destroy(bar->gobj());
    ASSERT_FALSE(barInside(dialog, "Chọn dự án trước"));
    ChecklistChip* chip = c.find();
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(click(*chip));
    ASSERT_TRUE(waitFor([&] { return barInside(dialog, "Chọn dự án trước"); }));
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      EXPECT_FALSE(dynamic_cast<PeoplePickerDialog*>(window) && window->get_mapped()) << "no picker opens";
    }
    // The opener lies under the modal dialog, and a message shown there would be covered.
    EXPECT_FALSE(snackShows("Chọn dự án trước")) << "not under the dialog, over the opener";
  }
  ASSERT_EQ(form.draft().checklist.size(), 1u);
  EXPECT_FALSE(form.draft().checklist[0]->assignee.has_value());

  form.selectProject("1");
  finishLoads();
  // Choosing a project rebuilds the form's fields, so the drop-downs are collected afresh before
  // the name is read.
  dropdowns = mappedOfType<FormOptionDropdownBox>(dialog);
  ASSERT_FALSE(dropdowns.empty());
  EXPECT_EQ(qv::test::accessibleName(dropdowns.front()->field()), "Không thuộc giai đoạn nào");
}

TEST_F(CreateDialogsTest, TheProjectMenuSaysWhenProjectsLoadOrFailedAndRetries) {
  // The failure arrives with HTTP status 200 and is told only by the body. The rule serves one
  // request, so the retry gets the server's usual list.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "projects"}, {"hold", "p"},
                                       {"status", 200}, {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}},
                                       {"times", 1}}}));
  // Opened without openTask(), whose wait for the loads does not fit a project list that is held
  // back.
  CreateTaskForm* opened = showCreateTaskDialog(opener().anchor(), std::nullopt);
  ASSERT_NE(opened, nullptr);
  settle();
  Gtk::Window& dialog = windowOf(*opened);
  auto menuField = [&]() -> ProjectMenuField* {
    auto fields = mappedOfType<ProjectMenuField>(dialog);
    return fields.empty() ? nullptr : fields.front();
  };
  auto openMenu = [&]() -> Gtk::Popover* {
    ProjectMenuField* field = menuField();
    Gtk::Popover* menu = field ? field->menu() : nullptr;
    // Null unless the menu is really on screen, so the waits below do not take a popover that is
    // still opening for an open one.
    return menu && menu->get_mapped() ? menu : nullptr;
  };
  ASSERT_NE(menuField(), nullptr);
  ASSERT_TRUE(click(menuField()->field()));
  ASSERT_TRUE(waitFor([&] { return openMenu() != nullptr; }));
  EXPECT_NE(findByText(openMenu(), "Đang tải dự án…"), nullptr);
  EXPECT_FALSE(mappedOfType<Gtk::Spinner>(*openMenu()).empty());
  // A list that has not arrived is not an empty one, so the text for no projects must not show
  // yet.
  EXPECT_EQ(findByText(openMenu(), "Chưa có dự án nào"), nullptr);

  // The failure shows in the menu, which stays open over the field built again.
  fixture_.server.control("POST", "/__control/release", Json{{"hold", "p"}});
  ASSERT_TRUE(waitFor([&] { return openMenu() && findByText(openMenu(), "Máy chủ bận"); }));
  EXPECT_EQ(findByText(openMenu(), "Chưa có dự án nào"), nullptr);
  EXPECT_EQ(findByText(openMenu(), "Đang tải dự án…"), nullptr);
  Gtk::Widget* retry = findByName(openMenu(), "Thử lại");
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(click(*retry));
  // The entries are read through the field again, since the arriving list rebuilds it under the
  // open menu.
  ASSERT_TRUE(waitFor([&] { return openMenu() && menuField()->entries().size() >= 3; }));
  finishLoads();
  // One request failed and one came from the retry; opening the menu sent none of its own.
  EXPECT_EQ(bodiesOf("projects").size(), 2u);
  ASSERT_NE(openMenu(), nullptr);
  EXPECT_NE(findByText(menuField()->entries()[0], "Nhà máy Bình Dương"), nullptr);
  EXPECT_EQ(findByText(openMenu(), "Máy chủ bận"), nullptr);
  ASSERT_TRUE(click(*menuField()->entries()[0]));
  settle();
  // The menu still works after the failure and the retry: its first entry is project "1".
  EXPECT_EQ(opened->draft().projectId, "1");
}

}  // namespace
}  // namespace qv::tasks
