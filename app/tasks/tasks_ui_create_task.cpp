/*
 * Builds the form that creates a task, with its header button, footer, main column and side panel.
 * All input gathers in draft_: choices call changed(), which has build() lay the form out again,
 * while text entries write to the draft silently and are kept across rebuilds by keyed(). When
 * code rather than the user alters the draft, as a template or the reset for a next task does, the
 * kept entries and the editor have to be updated as well. submit() validates and sends the draft,
 * then either closes the dialog or readies it for another task. Callbacks that arrive later test a
 * copy of alive_ before using the form, and template answers must also carry the latest request
 * number.
 */
#include "app/tasks/tasks_ui_create_task.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <set>

#include "app/core/core_text_trim.h"
#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_create_frame.h"
#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/tasks/tasks_ui_checklist_draft_editor.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/tasks/tasks_ui_project_menu.h"
#include "app/tasks/tasks_ui_work_spec_editor.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_ui_template_picker.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_date_picker.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

constexpr int kTaskFormWidth = 940;

Gtk::Label* note(const std::string& text) {
  auto* label = ui::makeText(text, 11.5, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  return label;
}

// The labels directly inside box (not those of its trailing views' children).
std::vector<Gtk::Label*> childLabels(Gtk::Box& box) {
  std::vector<Gtk::Label*> labels;
  for (Gtk::Widget* child : box.get_children()) {
    if (auto* label = dynamic_cast<Gtk::Label*>(child)) labels.push_back(label);
  }
  return labels;
}

// Collects the id texts that a people picker needs for its initial selection. Being a set, it
// holds a person listed twice once.
std::set<std::string> idsOf(const std::vector<Json>& people) {
  std::set<std::string> ids;
  for (const Json& person : people) ids.insert(jsonTextForm(memberOf(person, "id")));
  return ids;
}

Gtk::Widget* infoIcon(const std::string& tooltip) {
  auto* icon = ui::makeIcon(ui::glyph::info, 13, "qv-fg-muted");
  icon->set_tooltip_text(tooltip);
  return icon;
}

using LevelDropdown = FormOptionDropdown<int>;
using TextDropdown = FormOptionDropdown<std::string>;

}  // namespace

// The presets are turned into a draft before anything is built, so the first build() already shows
// the given project, due date and status.
CreateTaskForm::CreateTaskForm(const CreateTaskPresets& presets, Gtk::Widget* snackContext)
    : CreateFormView(snackContext), draft_(CreateTaskDraft::opened(presets)) {}

// The signed-in user as a person entry, used as the default reviewer and approver. Empty both when
// the summary has not arrived and when its "me" is not an object. Returns a copy, because person
// refers into the local bootstrap.
std::optional<Json> CreateTaskForm::me() {
  const std::optional<Json> bootstrap = scope().read(taskBootstrapProvider);
  if (!bootstrap) return std::nullopt;
  const Json& person = memberOf(*bootstrap, "me");
  if (!person.is_object()) return std::nullopt;
  return person;
}

// Looks the chosen project up in the list of open projects. False also covers no project chosen, a
// list not yet loaded and a project that is not on it, so the result can change from false to true
// between two builds once the list arrives. It feeds both the task type shown and the parameters
// sent.
bool CreateTaskForm::constructionProject() {
  if (!draft_.projectId) return false;
  const MapListLoad projects = scope().read(openProjectsProvider);
  for (const Json& project : projects.value.value_or(std::vector<Json>{})) {
    if (jsonTextForm(memberOf(project, "id")) == *draft_.projectId) {
      return jsonTextForm(memberOf(project, "project_type")) == "construction";
    }
  }
  return false;
}

// Tells the rest of the scope at once whether site mode is on. build() compares the same provider
// with the draft afterwards and finds nothing left to do in the usual case.
void CreateTaskForm::chooseTaskType(const std::string& type) {
  draft_.chooseTaskType(type);
  scope().set(siteTaskModeProvider, type == "site");
  changed();
}

// The full rebuild is needed because the phases, the status list, the enabled state of the people
// fields and the checklist editor all depend on the project.
void CreateTaskForm::selectProject(const std::string& id) {
  draft_.selectProject(id, me());
  changed();
}

// Closing the picker without a date leaves the due date alone; dueField() has a separate clear
// action for removing it.
void CreateTaskForm::pickDue() {
  pickDateInRange(*this, draft_.due, translateText("Hạn hoàn thành"),
                  [this, alive = alive_](std::optional<core::CalendarDateTime> picked) {
                    if (!*alive || !picked) return;
                    draft_.due = *picked;
                    changed();
                  });
}

// The editor starts from the current work and hands back a whole new WorkSpec, which replaces the
// old one. Without a result the draft is unchanged.
void CreateTaskForm::editWork() {
  WorkSpecEditor::show(*this, draft_.work, translateText("Việc của task & kết quả cần đạt"),
                       [this, alive = alive_](std::optional<WorkSpec> spec) {
                         if (!*alive || !spec) return;
                         draft_.work = *spec;
                         changed();
                       });
}

// Allows several people, chosen with the project's id at hand, and replaces the whole list with
// the result. A dismissed picker changes nothing, whereas a confirmed empty selection clears the
// assignees.
void CreateTaskForm::pickAssignees() {
  PeoplePick pick{idsOf(draft_.assignees), translateText("Người xử lý"), draft_.projectId, true, false};
  pickPeople(*this, std::move(pick), [this, alive = alive_](PickedPeople people) {
    if (!*alive || !people) return;
    draft_.assignees = *people;
    changed();
  });
}

// Single choice, passed through the same list-based picker: the current reviewer becomes a list of
// none or one.
void CreateTaskForm::pickReviewer() {
  std::vector<Json> current;
  if (draft_.reviewer) current.push_back(*draft_.reviewer);
  PeoplePick pick{idsOf(current), translateText("Người đánh giá"), draft_.projectId, true, true};
  pickPeople(*this, std::move(pick), [this, alive = alive_](PickedPeople people) {
    if (!*alive || !people) return;
    // Confirming with nobody selected clears the reviewer, and the field falls back to showing the
    // signed-in user. The emptiness test must come first, as front() on an empty list is
    // undefined.
    draft_.reviewer = people->empty() ? std::nullopt : std::optional<Json>(people->front());
    changed();
  });
}

// Needed after code has changed the draft: the entries outlive rebuilds, so changed() alone would
// leave their old text on screen. Entries that already match are skipped, which keeps their
// cursor. The pointers are null until the first build.
void CreateTaskForm::writeFieldsFromDraft() {
  if (title_ && title_->get_text() != draft_.title) title_->set_text(draft_.title);
  if (hours_ && hours_->get_text() != draft_.hours) hours_->set_text(draft_.hours);
  if (tags_ && tags_->get_text() != draft_.tags) tags_->set_text(draft_.tags);
}

// The draft is filled first, since the editor and the entries are then loaded from it; the rebuild
// comes last and picks up the rest, such as the banner and the checklist.
void CreateTaskForm::fillFromTemplate(const Json& detail) {
  draft_.fillFromTemplate(detail, me());
  // An empty description template leaves what the user wrote.
  if (draft_.descriptionTemplate && !draft_.descriptionTemplate->empty()) description_->loadHtml(*draft_.descriptionTemplate);
  writeFieldsFromDraft();
  changed();
}

// First lets the user choose a template, then loads its detail. Dismissing the picker starts no
// request and leaves one already running in force.
void CreateTaskForm::applyTemplate() {
  showTaskTemplatePicker(*this, [this, alive = alive_](std::optional<Json> chosen) {
    if (!*alive || !chosen) return;
    // Numbers the loads so that only the newest counts. If A is chosen as request 1 and B as
    // request 2, the answer for A finds 1 unequal to 2 and is dropped without clearing the loading
    // mark, which still belongs to B.
    const int request = ++templateRequest_;
    templateLoading_ = true;
    changed();
    callTaskApi(scope(), "task_template", Json{{"template_id", memberOf(*chosen, "id")}},
                [this, alive, request](server::Outcome outcome) {
                  // A template chosen later, or the reset for the next task, has taken its place.
                  if (!*alive || request != templateRequest_) return;
                  templateLoading_ = false;
                  if (!outcome.ok()) {
                    showError(server::errorText(*outcome.failure));
                    return;
                  }
                  // A successful but empty answer leaves the draft alone. The rebuild is still
                  // needed to take the loading image off the template buttons.
                  if (!outcome.value.is_object() || outcome.value.empty()) {
                    changed();
                    return;
                  }
                  fillFromTemplate(outcome.value);
                });
  });
}

// Raising the number without sending anything makes a running load outdated. Its callback will
// then return before it reaches the flag, so the flag has to be cleared here or the loading image
// would stay.
void CreateTaskForm::forgetTemplateLoad() {
  ++templateRequest_;
  templateLoading_ = false;
}

// Sends the draft as a new task. With addAnother the dialog stays open and is emptied for the next
// one; otherwise it closes. busy_ blocks a second call, which matters because Enter in the title
// and Ctrl+Enter come here without passing the disabled buttons.
void CreateTaskForm::submit(bool addAnother) {
  if (busy_) return;
  if (auto invalid = draft_.validationError()) {
    showError(std::move(invalid));
    return;
  }
  // An editor without content sends an empty string instead of whatever markup toHtml() gives for
  // an empty document.
  const Json params = draft_.createParams(description_->isEmpty() ? "" : description_->toHtml(), constructionProject());
  // Set only after validation has passed, and before changed(), so that the footer and header
  // built next are already disabled.
  busy_ = true;
  error_.reset();
  changed();
  // Copied now because the answer's message must name the task that was sent; by then the user may
  // have typed something else or resetForNext() may have run.
  const std::string title = core::trimmedText(draft_.title);
  Scope& accountScope = scope();
  callTaskApi(accountScope, "create", params,
              [this, alive = alive_, &accountScope, addAnother, title](server::Outcome outcome) {
                // Done even if the dialog has been closed, since the task exists by now and the
                // views have to load it. This is why the scope is captured separately instead of
                // being asked of the form.
                if (outcome.ok() && !accountScope.disposed()) bumpTaskRefresh(accountScope);
                if (!*alive) return;
                if (!outcome.ok()) {
                  busy_ = false;
                  showError(server::errorText(*outcome.failure));
                  return;
                }
                // Order matters here: the running template load is dropped first so that it cannot
                // fill the next task, the draft is reset before the entries are written from it,
                // and the rebuild follows once all of them agree.
                if (addAnother) {
                  busy_ = false;
                  forgetTemplateLoad();
                  draft_.resetForNext();
                  description_->clear();
                  writeFieldsFromDraft();
                  if (title_) title_->grab_focus();
                  changed();
                  snack_.show(translateText("Đã tạo \"{title}\"", {{"title", title}}));
                  return;
                }
                // busy_ is not cleared on this path, so a further Ctrl+Enter while the dialog
                // closes cannot create the task twice.
                close();
                snack_.show(translateText("Đã tạo công việc \"{title}\"", {{"title", title}}));
              });
}

// title_ is set by mainColumn(), so it is null if nothing has been built yet.
void CreateTaskForm::firstShown() {
  if (title_) title_->grab_focus();
}

// Lays the form out from the draft, with the side panel beside the main column or, when stacked,
// below it.
Gtk::Widget* CreateTaskForm::build() {
  auto* body = Gtk::make_managed<Gtk::Box>(stacked_ ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL);
  body->pack_start(*mainColumn(), true, true);
  body->pack_start(*sidePanel(), false, false);
  // The effective type can change without chooseTaskType(), for instance through another project
  // or a template, so the shared site mode is brought into line here. The comparison avoids
  // setting an equal value on each build.
  const bool site = draft_.taskType(constructionProject()) == "site";
  if (scope().read(siteTaskModeProvider) != site) {
    // Put off until the main loop is idle, so that the provider is not changed in the middle of a
    // build. By then the form or its scope may be gone, hence both tests.
    Glib::signal_idle().connect_once([this, alive = alive_, site] {
      if (*alive && !scope().disposed()) scope().set(siteTaskModeProvider, site);
    });
  }
  // Runs once the columns hold the kept entries again; before that there would be no widget in the
  // body to take the focus back.
  focus_.restoreAfter(*this, alive_);
  return body;
}

// The template button in the dialog header. It is disabled while a task is being sent, as a
// template applied then would alter the draft under the running request.
Gtk::Widget* CreateTaskForm::headerActions() {
  auto* fromTemplate = ui::buildCompactActionButton(translateText("Từ mẫu"), [this] { applyTemplate(); }, false,
                                                    ui::glyph::checklist);
  fromTemplate->set_sensitive(!busy_);
  fromTemplate->set_margin_end(8);
  ui::keepDialogButtonHeight(*fromTemplate);
  if (templateLoading_) showLoadingImage(*fromTemplate, translateText("Đang tải mẫu…"));
  return fromTemplate;
}

// The banner and the work row come and go with the state: the first needs an applied template, the
// second the task type "outcome". The entries between them are keyed, so their text is not lost
// when these appear or vanish.
Gtk::Widget* CreateTaskForm::mainColumn() {
  auto* column = buildMainColumn(8);
  if (draft_.appliedTemplate) column->pack_start(*templateBanner(), false, false);
  Gtk::Entry& title = keyed<Gtk::Entry>("title", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_placeholder_text(translateText("Nhập tiêu đề công việc…"));
    setAccessibleName(*entry, translateText("Tiêu đề"));
    // No changed() here: the title affects no other part of the form, and rebuilding at each
    // keystroke would gain nothing.
    entry->signal_changed().connect([this, entry] { draft_.title = entry->get_text(); });
    entry->signal_activate().connect([this] { submit(false); });
    focus_.track(*entry);
    focus_.want(*entry);
    return entry;
  });
  title_ = &title;
  column->pack_start(*buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Tiêu đề"), true), &title), false, false);
  Gtk::Widget& editor = descriptionEditor(translateText("Mục tiêu, yêu cầu, tiêu chí hoàn thành…"), 4);
  auto* describe = buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Mô tả")), &editor);
  describe->set_margin_top(8);
  column->pack_start(*describe, false, false);
  column->pack_start(*typeChips(), false, false);
  if (draft_.taskType(constructionProject()) == "outcome") column->pack_start(*workRow(), false, false);
  column->pack_start(*checklistBlock(), false, false);
  return column;
}

// Requires draft_.appliedTemplate to be set, as it is dereferenced without a test; mainColumn()
// checks that before calling.
Gtk::Widget* CreateTaskForm::templateBanner() {
  auto* banner = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), p.accent.withOpacity(0.25), 1, 10}; },
      ui::Padding{12, 8, 8, 8});
  std::string icon = jsonTextForm(memberOf(*draft_.appliedTemplate, "icon"));
  // A template without an icon gets a clipboard, so the banner does not start with an empty label.
  if (icon.empty()) icon = "📋";
  banner->content().pack_start(*ui::makeText(icon, 15), false, false);
  auto* text = ui::makeText(translateText("Từ mẫu \"{p}\" — chỉnh lại trước khi tạo",
                                          {{"p", jsonTextForm(memberOf(*draft_.appliedTemplate, "name"))}}),
                            12.5, 500, "qv-fg-text", true);
  text->set_xalign(0);
  banner->content().pack_start(*text, true, true);
  auto* change = Gtk::make_managed<Gtk::Button>(translateText("Đổi mẫu"));
  change->set_relief(Gtk::RELIEF_NONE);
  change->signal_clicked().connect([this] { applyTemplate(); });
  if (templateLoading_) showLoadingImage(*change, translateText("Đang tải mẫu…"));
  banner->content().pack_end(*change, false, false);
  return banner;
}

// One chip for each task type that is not marked "system", with the hint of the current type
// below. If the current type is itself a system type, it is skipped before its hint is read, so no
// chip is lit and no hint comes from the list.
Gtk::Widget* CreateTaskForm::typeChips() {
  const std::optional<Json> bootstrap = watch(taskBootstrapProvider);
  const std::string current = draft_.taskType(constructionProject());
  auto* chips = Gtk::make_managed<ui::WrapRow>(8, 8);
  std::string hint;
  for (const Json& entry : taskTypeOptions(bootstrap)) {
    if (flagOf(entry, "system")) continue;
    const std::string value = jsonTextForm(memberOf(entry, "value"));
    if (value == current) hint = jsonTextForm(memberOf(entry, "hint"));
    chips->add(*Gtk::make_managed<ui::FilterToggleChip>(translateText(jsonTextForm(memberOf(entry, "label"))),
                                                        value == current,
                                                        [this, value] { chooseTaskType(value); }));
  }
  // Site tasks get a fixed text that replaces the hint found in the loop, if there was one,
  // because the checklist offers additional kinds of entries for them.
  if (current == "site") {
    hint = translateText(
        "Mục checklist có thêm kiểu «Khối lượng» và «Nghiệm thu». Tổ đội và khối lượng khoán gắn ở phân hệ Nhân công.");
  }
  auto* block = buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Loại việc")), chips);
  block->set_margin_top(8);
  if (!hint.empty()) block->pack_start(*note(hint), false, false);
  return block;
}

// Shows what finishing the task requires. A plain check is drawn as an unset field: muted text, a
// check icon and no clear action.
Gtk::Widget* CreateTaskForm::workRow() {
  const MapListLoad catalogue = watch(actionCatalogProvider);
  const bool plain = draft_.work.isPlainCheck();
  // Until the action catalogue has loaded, describe() is given a null Json; since the catalogue is
  // watched, the text is worked out again when it arrives.
  const std::string text = plain ? translateText("Việc thường — hoàn thành bằng cách chuyển trạng thái")
                                 : draft_.work.describe(catalogue.value ? Json(*catalogue.value) : Json());
  const char32_t icon = plain ? ui::glyph::check : draft_.work.kind == "action" ? ui::glyph::refresh : ui::glyph::workPending;
  std::function<void()> clear;
  if (!plain) clear = [this] {
    // A default WorkSpec takes the place of the edited one, so nothing of the earlier kind or its
    // settings is left behind.
    draft_.work = WorkSpec{};
    changed();
  };
  auto* field = buildCreatePickerField(text, plain, [this] { editWork(); }, icon, std::move(clear));
  auto* trailing = ui::makeText(translateText("Không bắt buộc"), 11.5, 400, "qv-fg-muted");
  auto* block = buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Việc của task & kết quả cần đạt"), false, trailing),
                         field);
  block->set_margin_top(8);
  return block;
}

// Used both when the header is built and when a line edit renews its count, so the two cannot
// drift apart. Four lines give " (4)" after the caption, an empty list gives the bare caption.
std::string CreateTaskForm::checklistTitle() const {
  const std::string count = draft_.checklist.empty() ? "" : " (" + std::to_string(draft_.checklist.size()) + ")";
  return translateText("Việc cần làm{p}", {{"p", count}});
}

Gtk::Widget* CreateTaskForm::checklistBlock() {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto* header = Gtk::make_managed<ui::FormSectionHeader>(ui::glyph::checklist, checklistTitle(),
                                                      note(translateText("Giao người · hạn · duyệt · kiểu việc từng mục")));
  // Kept for the editor's callback, which outlives this header: the editor may stay while the
  // header is replaced, so the callback reads the pointer each time rather than capturing a
  // header.
  checklistHeader_ = header;
  block->pack_start(*header, false, false);
  // Entries are approved by the chosen reviewer, or else by the signed-in user, the same default
  // that peopleFields() shows.
  std::optional<Json> approver = draft_.reviewer ? draft_.reviewer : me();
  // The editor receives its project and approver when it is made, so both are part of the key and
  // a change of either leads to a new editor. Project 12 with approver 7 gives "checklist|12|7";
  // with neither it is "checklist||".
  const std::string key = "checklist|" + draft_.projectId.value_or("") + "|" +
                          (approver ? jsonTextForm(memberOf(*approver, "id")) : std::string());
  auto& editor = keyed<ChecklistDraftEditor>(key, [this, approver] {
    // Line edits only change the count in the header: the editor keeps its rows and their focus.
    return Gtk::make_managed<ChecklistDraftEditor>(draft_.checklist, draft_.projectId, approver, [this] {
      if (!checklistHeader_) return;
      for (Gtk::Label* label : childLabels(*checklistHeader_)) {
        // The header also contains the note's label, so the caption is recognised by its start:
        // the same text with an empty {p}. "Việc cần làm (3)" begins with "Việc cần làm" and
        // matches. This works as long as translations keep {p} at the end.
        if (label->get_text().find(translateText("Việc cần làm{p}", {{"p", ""}})) == 0) label->set_text(checklistTitle());
      }
    });
  });
  // A kept editor was made for an earlier state of the draft; syncing it at each build lets it
  // take up lines changed elsewhere, by a template or by the reset for the next task.
  editor.sync();
  block->pack_start(editor, false, false);
  return block;
}

// Everything about the task except its content: project, phase, status, people, effort, tags and
// reminder. The project comes first because the phases, the statuses and the people fields depend
// on it.
Gtk::Widget* CreateTaskForm::sidePanel() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  column->pack_start(*projectField(), false, false);
  // The list opens with an entry whose id is empty, which stands for no phase and lets the user go
  // back to that after choosing one.
  std::vector<TextDropdown::Option> phases{{"", translateText("Không thuộc giai đoạn nào"), std::nullopt}};
  if (draft_.projectId) {
    // Phases belong to one project, so the provider is asked for by project id and not at all
    // while none is chosen. Entries flagged "is_phase" get the accent colour; the others go
    // without one.
    const MapListLoad load = watch(phaseOptionsProvider(*draft_.projectId));
    const ui::AppColor accent = ui::AppPalette::of(*this).accent;
    for (const Json& option : load.value.value_or(std::vector<Json>{})) {
      phases.push_back({jsonTextForm(memberOf(option, "id")), jsonTextForm(memberOf(option, "title")),
                        flagOf(option, "is_phase") ? std::optional<ui::AppColor>(accent) : std::nullopt});
    }
  }
  auto* phaseCaption = Gtk::make_managed<ui::FieldLabel>(
      translateText("Thuộc giai đoạn"), false,
      infoIcon(translateText("Giai đoạn là công việc cấp trên cùng trong dự án —\ncông việc con nằm dưới giai đoạn trên bảng & Gantt.")));
  // Without a project nothing is chosen yet, though "no phase" is what would be sent.
  auto* phase = Gtk::make_managed<TextDropdown>(
      draft_.projectId ? std::optional<std::string>(draft_.phaseId) : std::nullopt, phases,
      [this](const std::string& id) {
        draft_.phaseId = id;
        changed();
      },
      draft_.projectId ? translateText("Không thuộc giai đoạn nào") : translateText("Chọn dự án trước"));
  column->pack_start(*buildCaptioned(phaseCaption, phase), false, false);
  column->pack_start(*statusAndPriority(), false, false);
  column->pack_start(*dueField(), false, false);
  column->pack_start(*peopleFields(), false, false);
  column->pack_start(*difficultyAndHours(), false, false);
  Gtk::Entry& tags = keyed<Gtk::Entry>("tags", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_placeholder_text("bug, feature, urgent");
    setAccessibleName(*entry, translateText("Tags"));
    // The tags stay one comma-separated text in the draft; they are not split here.
    entry->signal_changed().connect([this, entry] { draft_.tags = entry->get_text(); });
    focus_.track(*entry);
    return entry;
  });
  tags_ = &tags;
  auto* tagBlock = buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Tags")), &tags);
  tagBlock->pack_start(*note(translateText("Phân cách bởi dấu phẩy")), false, false);
  column->pack_start(*tagBlock, false, false);
  column->pack_start(*reminderRow(), false, false);
  return Gtk::make_managed<ui::FormSidePanel>(std::vector<Gtk::Widget*>{column}, stacked_);
}

Gtk::Widget* CreateTaskForm::projectField() {
  const MapListLoad projects = watch(openProjectsProvider);
  // The field is built anew with the form; a menu open over the old one stays open over this one.
  const bool wasOpen = projectMenu_ && projectMenu_->menuWanted();
  auto* menu = Gtk::make_managed<ProjectMenuField>(
      projects, draft_.projectId, [this](const std::string& id) { selectProject(id); },
      [this] { scope().invalidate(openProjectsProvider); });
  // Remembered for the next rebuild, which asks this field whether its menu was open.
  projectMenu_ = menu;
  if (wasOpen) menu->openWhenShown();
  return buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Dự án"), true), menu);
}

// The statuses are the project's own, so the list is empty until a project is chosen and loaded,
// and the field then shows its default hint.
Gtk::Widget* CreateTaskForm::statusAndPriority() {
  std::vector<TextDropdown::Option> statuses;
  if (draft_.projectId) {
    const MapLoad project = watch(projectProvider(*draft_.projectId));
    for (const Json& status : mapListAt(project.value.value_or(Json::object()), "statuses")) {
      // Statuses that count as done are left out, so a task cannot be created already finished.
      if (flagOf(status, "is_done")) continue;
      statuses.push_back({jsonTextForm(memberOf(status, "code")), jsonTextForm(memberOf(status, "name")),
                          argbColour(parseArgbColor(memberOf(status, "color")))});
    }
  }
  // An untouched field displays the first open status but does not write it to the draft:
  // draft_.status stays unset until the user picks one.
  const std::string shown = draft_.status.value_or(statuses.empty() ? "" : statuses.front().value);
  auto* status = Gtk::make_managed<TextDropdown>(
      shown, statuses,
      [this](const std::string& code) {
        draft_.status = code;
        changed();
      },
      translateText("Mặc định"));
  auto* priority = Gtk::make_managed<LevelDropdown>(
      draft_.priority, levelDropdownOptions(priorityLevels()),
      [this](int level) {
        draft_.priority = level;
        changed();
      },
      translateText("Chọn"));
  return ui::buildFormTwoColumns(buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Trạng thái")), status),
                                 buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Ưu tiên")), priority));
}

Gtk::Widget* CreateTaskForm::dueField() {
  std::function<void()> clear;
  // Given only when there is a due date to remove. Clearing it also turns the reminder row off at
  // the rebuild, since that row depends on the date.
  if (draft_.due) clear = [this] {
    draft_.due.reset();
    changed();
  };
  auto* field = buildCreatePickerField(draft_.due ? dueFieldText(*draft_.due) : translateText("Chưa đặt hạn"), !draft_.due,
                                       [this] { pickDue(); }, ui::glyph::weekMark, std::move(clear));
  auto* block = buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Hạn chót")), field);
  block->pack_start(*note(translateText("Giờ hành chính 8h–17h (8h/ngày)")), false, false);
  return block;
}

// Both fields are disabled until a project is chosen, because the pickers behind them are opened
// with the project's id.
Gtk::Widget* CreateTaskForm::peopleFields() {
  const bool withProject = draft_.projectId.has_value();
  const std::optional<Json> myself = me();
  std::vector<Json> reviewer;
  if (draft_.reviewer) reviewer.push_back(*draft_.reviewer);
  else if (myself) reviewer.push_back(*myself);
  auto field = [withProject](const std::vector<Json>& people, const std::string& hint, const std::string& name,
                              std::function<void()> pick) {
    FormPickerFieldOptions options;
    options.enabled = withProject;
    options.accessibleName = name;
    return Gtk::make_managed<FormPickerField>(Gtk::make_managed<PeopleNamesText>(people, hint), std::move(pick), options);
  };
  const std::string assignees = translateText("Người xử lý");
  const std::string reviews = translateText("Người đánh giá");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  column->pack_start(
      *buildCaptioned(Gtk::make_managed<ui::FieldLabel>(assignees),
                      field(draft_.assignees,
                            withProject ? translateText("Mặc định: giao cho tôi") : translateText("Chọn dự án trước"),
                            assignees, [this] { pickAssignees(); })),
      false, false);
  column->pack_start(*buildCaptioned(Gtk::make_managed<ui::FieldLabel>(reviews),
                                     field(reviewer, translateText("Mặc định: tôi"), reviews, [this] { pickReviewer(); })),
                     false, false);
  return column;
}

Gtk::Widget* CreateTaskForm::difficultyAndHours() {
  auto* difficulty = Gtk::make_managed<LevelDropdown>(
      draft_.difficulty, levelDropdownOptions(difficultyLevels()),
      [this](int level) {
        draft_.difficulty = level;
        changed();
      },
      translateText("Chọn"));
  auto* difficultyCaption = Gtk::make_managed<ui::FieldLabel>(translateText("Độ khó"), false,
                                                              infoIcon(translateText("Dùng để tính điểm KPI khi hoàn thành")));
  Gtk::Entry& hours = keyed<Gtk::Entry>("hours", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_placeholder_text("2");
    entry->set_width_chars(4);
    entry->get_style_context()->add_class("qv-row-entry");
    entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    setAccessibleName(*entry, translateText("Giờ ước tính"));
    // Connected with false, so it runs before GTK's own handler and can stop the insertion. One
    // unsuitable character rejects the whole inserted text: pasting "2h" adds nothing, while "2,5"
    // goes in. It checks characters, not whether the result forms a number.
    entry->signal_insert_text().connect(
        [entry](const Glib::ustring& text, int*) {
          for (const gunichar c : text) {
            if (!g_unichar_isdigit(c) && c != '.' && c != ',') {
              // Stops the signal in progress on this entry, which keeps the default handler from
              // adding the text; the return prevents a second stop for the same insertion.
              entry->signal_insert_text().emission_stop();
              return;
            }
          }
        },
        false);
    entry->signal_changed().connect([this, entry] { draft_.hours = entry->get_text(); });
    focus_.track(*entry);
    return entry;
  });
  hours_ = &hours;
  auto* hoursRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  hoursRow->pack_start(hours, true, true);
  hoursRow->pack_start(*ui::makeText(translateText("giờ"), 12.5, 400, "qv-fg-muted"), false, false);
  auto* hoursBlock = buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Giờ ước tính")), hoursRow);
  hoursBlock->set_size_request(108, -1);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->pack_start(*buildCaptioned(difficultyCaption, difficulty), true, true);
  row->pack_start(*hoursBlock, false, false);
  return row;
}

// The switch is on only if the reminder is wanted and a due date exists. The wish itself is kept
// in the draft: with reminder set, clearing the date shows the switch off and disabled, and a new
// date turns it on again.
Gtk::Widget* CreateTaskForm::reminderRow() {
  const bool withDue = draft_.due.has_value();
  auto* row = ui::buildFormSwitchRow(
      translateText("Nhắc nhở deadline"), draft_.reminder && withDue,
      [this](bool on) {
        draft_.reminder = on;
        changed();
      },
      ui::glyph::notifications,
      withDue ? translateText("Nhắc người làm & người đánh giá từ 1 ngày trước hạn") : translateText("Cần đặt hạn chót trước"));
  row->set_sensitive(withDue);
  return row;
}

// Rebuilt from error_ and busy_. An error takes the place of the keyboard hint, and both create
// buttons are disabled while a task is being sent.
Gtk::Widget* CreateTaskForm::footer() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* message = error_ ? ui::makeText(*error_, 12.5, 500, "qv-fg-danger", true)
                         : ui::makeText(translateText("Ctrl+Enter để tạo"), 12, 400, "qv-fg-muted", true);
  message->set_xalign(0);
  row->pack_start(*message, true, true);
  auto* cancel = ui::buildDialogCancelButton([this] { close(); });
  auto* another = ui::buildCompactActionButton(translateText("Tạo & thêm tiếp"), [this] { submit(true); }, false);
  another->set_sensitive(!busy_);
  ui::keepDialogButtonHeight(*another);
  auto* create = ui::buildCompactActionButton(translateText("Tạo công việc"), [this] { submit(false); }, true,
                                              busy_ ? std::nullopt : std::optional<char32_t>(ui::glyph::check));
  create->set_sensitive(!busy_);
  ui::keepDialogButtonHeight(*create);
  row->pack_start(*cancel, false, false);
  row->pack_start(*another, false, false);
  if (busy_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    row->pack_start(*spinner, false, false);
  }
  row->pack_start(*create, false, false);
  return row;
}

// Returns null without a live scope around context. The form is a managed widget owned by its
// container, so the pointer must not be used after the dialog has gone.
CreateTaskForm* showCreateTaskDialog(Gtk::Widget& context, const std::optional<std::string>& projectId,
                                     std::optional<core::CalendarDateTime> initialDue,
                                     std::optional<std::string> parentTaskId, std::optional<std::string> initialStatus) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return nullptr;
  auto* form = Gtk::make_managed<CreateTaskForm>(
      CreateTaskPresets{projectId, initialDue, std::move(parentTaskId), std::move(initialStatus)},
      ui::MessageBarHost::of(context));
  ui::FormDialogFrame* frame = openCreateForm(context, *scope, *form, {ui::glyph::tasks, translateText("Tạo công việc mới"), kTaskFormWidth},
                                          [form] { return form->headerActions(); }, [form] { return form->footer(); });
  // The shortcut is attached to the whole frame, so it also works with the focus in the
  // description or the side panel, and it does the same as the main create button: create and
  // close.
  submitOnCommandEnter(*frame, [form] { form->submit(false); });
  return form;
}

}  // namespace qv::tasks
