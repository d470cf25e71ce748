/*
 * Builds the body, header switch and footer of the form that creates a project, either blank or
 * from a template. draft_ holds what the user has entered in both modes: pickers, drop-downs and
 * buttons write to it and call changed(), and build() makes the columns again from it. Text
 * entries come from keyed(), so they outlast such a rebuild together with their text and focus.
 * submit() validates the draft, sends it, and on success refreshes the task data, closes the
 * dialog and moves the task filter to the new project. Answers and picker results arrive later, so
 * their callbacks test a copy of alive_ before they touch the form.
 */
#include "app/tasks/tasks_ui_create_project.h"

#include <gtkmm/button.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <set>

#include "app/core/core_text_trim.h"
#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_create_frame.h"
#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/tasks/tasks_ui_look.h"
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

constexpr int kFormWidth = 960;
// A minimum, not a fixed height: set_size_request() lets the body grow. Both modes share it, so
// switching to a short template list does not shrink the dialog below it.
constexpr int kProjectBodyHeight = 620;

// The caption of a half-width field: the whole text, where a field label keeps to half the line.
Gtk::Label* halfCaption(const std::string& text) {
  auto* caption = ui::makeText(text, 12, 400, "qv-fg-muted", true);
  caption->set_xalign(0);
  caption->set_margin_bottom(6);
  return caption;
}

// Wraps, unlike halfCaption(), so that a long sentence breaks over several lines instead of
// widening its column.
Gtk::Label* mutedNote(const std::string& text) {
  auto* label = ui::makeText(text, 12, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  return label;
}

using TextDropdown = FormOptionDropdown<std::string>;

// Turns the list under key into drop-down options in the order given. With openOnly, the values
// "completed" and "cancelled" are left out: a list of "active", "completed", "paused" gives
// "active" and "paused". The test is on the value, not on the label, so translated labels do not
// matter.
std::vector<TextDropdown::Option> optionsOf(const Json& bootstrap, const char* key, bool openOnly) {
  std::vector<TextDropdown::Option> options;
  for (const Json& entry : mapListAt(bootstrap, key)) {
    const std::string value = jsonTextForm(memberOf(entry, "value"));
    if (openOnly && (value == "completed" || value == "cancelled")) continue;
    options.push_back({value, jsonTextForm(memberOf(entry, "label")), std::nullopt});
  }
  return options;
}

}  // namespace

// The colour starts as the first palette entry, in the same hex() text that blankSide() compares
// with, so one dot is ringed before the user has picked any.
CreateProjectForm::CreateProjectForm(Gtk::Widget* snackContext) : CreateFormView(snackContext) {
  draft_.color = ui::projectChoices.front().hex();
}

// Empty as long as the provider has no summary, so callers have to cope with that:
// creationAllowed() then allows, and firstProjectType() falls back to an empty object.
std::optional<Json> CreateProjectForm::bootstrap() { return scope().read(taskBootstrapProvider); }

// Only an explicit false forbids creation. With no summary yet, or a value that is not a boolean,
// the answer is true, so the form is not blocked while the account data is still loading.
bool CreateProjectForm::creationAllowed() {
  const std::optional<Json> summary = bootstrap();
  // Because the other branch is a temporary Json(), the whole conditional yields a temporary;
  // binding it to a const reference keeps it alive until the function returns.
  const Json& allowed = summary ? memberOf(*summary, "can_create_project") : Json();
  return !(allowed.is_boolean() && !allowed.get<bool>());
}

// Must pick the same entry that blankSide() shows for an untouched drop-down, the first of
// "project_types". Otherwise the user would see one type and send another. Empty when the list is
// empty.
std::optional<std::string> CreateProjectForm::firstProjectType() {
  const std::optional<Json> summary = bootstrap();
  const auto types = optionsOf(summary.value_or(Json::object()), "project_types", false);
  if (types.empty()) return std::nullopt;
  return types.front().value;
}

// Changes the mode and nothing else in the draft, so the name, people, dates and budget carry over
// to the other mode. The error is dropped because it was about the mode being left.
void CreateProjectForm::setFromTemplate(bool fromTemplate) {
  draft_.fromTemplate = fromTemplate;
  error_.reset();
  changed();
}

// Works in two steps: the chosen list entry goes into the draft at once, so the card is marked and
// the side panel can show its section, and the template's tasks follow when the "project_template"
// call answers.
void CreateProjectForm::loadTemplate(const Json& entry) {
  draft_.chooseTemplate(entry);
  // The name entry is kept across rebuilds, and its builder copies draft_.name only when the entry
  // is made, so a name changed by chooseTemplate() has to be written here. The comparison avoids
  // resetting the cursor when the text is already the same.
  if (name_ && name_->get_text() != draft_.name) name_->set_text(draft_.name);
  error_.reset();
  changed();
  // Kept as text so that the answer can be matched with the choice in force when it arrives. If A
  // is chosen and then B, the answer for A finds B in the draft and is dropped.
  const std::string id = jsonTextForm(memberOf(entry, "id"));
  callTaskApi(scope(), "project_template", Json{{"template_id", memberOf(entry, "id")}},
              [this, alive = alive_, id](server::Outcome outcome) {
                // The dialog may have been closed while the call ran. The flag is captured by
                // value and has to be read before any member of the form.
                if (!*alive) return;
                // Only the answer for the template still chosen counts; a late one for another is dropped.
                if (!draft_.stillChosen(id)) return;
                draft_.templateLoading = false;
                if (outcome.ok()) {
                  // An answer that is not an object is stored as an empty one, so templateTasks()
                  // still has something to read and ends up with an empty list.
                  draft_.templateDetail = outcome.value.is_object() ? outcome.value : Json::object();
                } else {
                  error_ = server::errorText(*outcome.failure);
                }
                changed();
              });
}

// The first guard repeats the conditions under which footer() disables the button, because
// submit() is public and can be called without it. A validation error ends the attempt before
// saving_ is set, so the form stays usable.
void CreateProjectForm::submit() {
  if (saving_ || !creationAllowed()) return;
  if (auto invalid = draft_.validationError()) {
    showError(std::move(invalid));
    return;
  }
  // Set before changed(), so the footer built next shows the spinner and a disabled button, and a
  // second submit() returns at its first line.
  saving_ = true;
  error_.reset();
  changed();
  // The first listed type goes along as a fallback for a draft whose projectType the user has left
  // untouched.
  const Json params = draft_.createParams(description_->toHtml(), firstProjectType());
  // Taken while the form exists: the callback needs the scope for the refresh even when the form
  // is gone and scope() can no longer be called.
  Scope& accountScope = scope();
  // The fields are not locked while the call runs, so draft_ may change before the answer. The
  // message and the project id are worked out from this copy, which matches what was sent.
  const CreateProjectDraft sent = draft_;
  callTaskApi(accountScope, draft_.createAction(), params, [this, alive = alive_, &accountScope, sent](server::Outcome outcome) {
    // Comes before the alive check on purpose: the project has been created even if the dialog was
    // closed in the meantime, and the task views have to load it. The scope is asked first whether
    // it has been disposed.
    if (outcome.ok() && !accountScope.disposed()) bumpTaskRefresh(accountScope);
    if (!*alive) return;
    if (!outcome.ok()) {
      // Cleared on failure only, which lets the user try again with the draft intact. On success
      // it stays set while the dialog closes, so no second project can be sent.
      saving_ = false;
      showError(server::errorText(*outcome.failure));
      return;
    }
    const std::string projectId = sent.createdProjectId(outcome.value);
    const std::string message = sent.createdMessage(outcome.value);
    close();
    snack_.show(message);
    // An answer without a usable id still closes the dialog and shows the message, but leaves the
    // current task filter as it was.
    if (!projectId.empty() && !accountScope.disposed()) accountScope.set(taskFilterProvider, TaskFilter::project(projectId));
  });
}

// name_ is null until nameBlock() has run inside build().
void CreateProjectForm::firstShown() {
  if (name_) name_->grab_focus();
}

// Makes the whole body again from draft_ and stacked_. Both modes put a wide main column first,
// which takes the spare room, and a side panel that keeps its own width; when stacked, the panel
// goes below.
Gtk::Widget* CreateProjectForm::build() {
  auto* body = Gtk::make_managed<Gtk::Box>(stacked_ ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL);
  body->set_size_request(-1, kProjectBodyHeight);
  if (draft_.fromTemplate) {
    body->pack_start(*templateMain(), true, true);
    body->pack_start(*templateSide(), false, false);
  } else {
    body->pack_start(*blankMain(), true, true);
    body->pack_start(*blankSide(), false, false);
  }
  // Has to follow the columns: nameBlock() and budgetField() register their entries with focus_
  // while they are built, and the entry that had the focus must be back in the body to receive it
  // again.
  focus_.restoreAfter(*this, alive_);
  return body;
}

Gtk::Widget* CreateProjectForm::sourceToggle() {
  auto* toggle = Gtk::make_managed<ProjectSourceToggle>(draft_.fromTemplate, [this](bool value) { setFromTemplate(value); });
  toggle->set_margin_end(10);
  toggle->set_valign(Gtk::ALIGN_CENTER);
  return toggle;
}

// Used by both modes under the one key "name", so the entry and its text survive a switch between
// blank and template.
Gtk::Widget* CreateProjectForm::nameBlock() {
  Gtk::Entry& name = keyed<Gtk::Entry>("name", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_placeholder_text(translateText("Nhập tên dự án…"));
    setAccessibleName(*entry, translateText("Tên dự án"));
    entry->set_text(draft_.name);
    // Writes the draft without calling changed(), since nothing else on the form depends on the
    // name while it is being typed; a rebuild at each keystroke would be wasted work. Connected
    // after set_text(), so the initial fill does not trigger it.
    entry->signal_changed().connect([this, entry] { draft_.name = entry->get_text(); });
    focus_.track(*entry);
    focus_.want(*entry);
    return entry;
  });
  // Renewed at each build, because keyed() decides whether the entry is the old one or a new one.
  // loadTemplate() and firstShown() reach the entry through this pointer.
  name_ = &name;
  return buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Tên dự án"), true), &name);
}

Gtk::Widget* CreateProjectForm::blankMain() {
  auto* column = buildMainColumn(10);
  column->pack_start(*nameBlock(), false, false);
  Gtk::Widget& editor = descriptionEditor(translateText("Mục tiêu, phạm vi, kết quả mong đợi…"), 5);
  column->pack_start(*buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Mô tả chi tiết")), &editor), false, false);
  // The count goes into the caption's {p} slot with its own leading space: three quick tasks give
  // " (3)", none gives an empty text and therefore no "(0)".
  const std::string count = draft_.quickTasks.empty() ? "" : " (" + std::to_string(draft_.quickTasks.size()) + ")";
  column->pack_start(*Gtk::make_managed<ui::FormSectionHeader>(ui::glyph::checklist,
                                                          translateText("Thêm nhanh công việc{p}", {{"p", count}}),
                                                          mutedNote(translateText("Tạo cùng lúc với dự án"))),
                     false, false);
  for (std::size_t i = 0; i < draft_.quickTasks.size(); ++i) {
    auto* line = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 8,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{ui::status::clear, p.border, 1, 8}; },
        ui::Padding{10, 4, 4, 4});
    line->content().pack_start(*ui::makeText(std::to_string(i + 1), 12, 500, "qv-fg-muted"), false, false);
    auto* title = ui::makeText(draft_.quickTasks[i], 13, 400, "qv-fg-text", true);
    title->set_xalign(0);
    line->content().pack_start(*title, true, true);
    auto* remove = ui::makeIconButton(ui::glyph::close, 13, translateText("Xoá"));
    // The row remembers its index, which is right only until the list changes; changed() then
    // builds new rows with new indexes. The bounds check covers a click from an outdated row:
    // after one of three tasks is removed, index 2 is no longer below the size 2 and nothing is
    // erased.
    remove->signal_clicked().connect([this, i] {
      if (i < draft_.quickTasks.size()) draft_.quickTasks.erase(draft_.quickTasks.begin() + static_cast<long>(i));
      changed();
    });
    line->content().pack_end(*remove, false, false);
    column->pack_start(*line, false, false);
  }
  // Keyed, so the entry keeps its place and focus while the rows above it are rebuilt. Its text
  // reaches the draft on Enter, not while typing.
  Gtk::Entry& quick = keyed<Gtk::Entry>("quick", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_placeholder_text(translateText("Tên công việc… (Enter để thêm)"));
    setAccessibleName(*entry, translateText("Tên công việc… (Enter để thêm)"));
    ui::setEntryPrefixGlyph(*entry, ui::glyph::add);
    entry->signal_activate().connect([this, entry] {
      // When addQuickTasks() reports that it added nothing, the text stays in the entry and no
      // rebuild happens.
      if (!draft_.addQuickTasks(entry->get_text())) return;
      entry->set_text("");
      entry->grab_focus();
      changed();
    });
    return entry;
  });
  column->pack_start(quick, false, false);
  return column;
}

// Settings of a blank project. It watches the summary rather than reading it once, so the type and
// status lists fill in when the summary arrives after the dialog has opened.
Gtk::Widget* CreateProjectForm::blankSide() {
  const Json summary = watch(taskBootstrapProvider).value_or(Json::object());
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  column->pack_start(*ui::makeText(translateText("CÀI ĐẶT DỰ ÁN"), 11, 600, "qv-fg-muted"), false, false);
  const auto types = optionsOf(summary, "project_types", false);
  // Untouched, the drop-down shows the first type, and that is the type sent.
  const std::string shownType = draft_.projectType.value_or(types.empty() ? "" : types.front().value);
  column->pack_start(*buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Loại dự án")),
                                     Gtk::make_managed<TextDropdown>(
                                         shownType, types,
                                         [this](const std::string& type) {
                                           draft_.projectType = type;
                                           changed();
                                         },
                                         translateText("Dự án chung"))),
                     false, false);
  // The options are asked for with openOnly, so a new project cannot start out completed or
  // cancelled.
  auto* status = Gtk::make_managed<TextDropdown>(
      draft_.status, optionsOf(summary, "project_statuses", true),
      [this](const std::string& value) {
        draft_.status = value;
        changed();
      },
      translateText("Chọn"));
  auto* priority = Gtk::make_managed<FormOptionDropdown<int>>(
      draft_.priority, levelDropdownOptions(priorityLevels()),
      [this](int level) {
        draft_.priority = level;
        changed();
      },
      translateText("Chọn"));
  column->pack_start(
      *ui::buildFormTwoColumns(buildCaptioned(halfCaption(translateText("Trạng thái")), status),
                               buildCaptioned(halfCaption(translateText("Mức ưu tiên")), priority)),
      false, false);
  auto* colours = Gtk::make_managed<ui::WrapRow>(8, 8);
  for (const ui::AppColor& colour : ui::projectChoices) {
    const std::string value = colour.hex();
    // Compared as hex text, the form in which the draft stores the colour, so the ring follows
    // draft_.color after each rebuild.
    const bool chosen = draft_.color == value;
    auto* dot = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [colour, chosen](const ui::AppPalette& p) {
          // The radius of 11 is half the 22 pixel side set below, which makes the box a circle.
          // The chosen dot gets a border 2 wide in the text colour, the others one of width 0. The
          // colour is captured by value because painting happens after the loop has ended.
          return ui::BoxDecoration{colour, chosen ? p.text : ui::status::clear, chosen ? 2.0 : 0.0, 11};
        });
    dot->set_size_request(22, 22);
    dot->set_valign(Gtk::ALIGN_CENTER);
    dot->set_halign(Gtk::ALIGN_CENTER);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->add(*dot);
    // The button holds nothing but a painted dot, so a screen reader needs a name for it; the hex
    // value is the text at hand.
    setAccessibleName(*button, value);
    button->signal_clicked().connect([this, value] {
      draft_.color = value;
      changed();
    });
    colours->add(*button);
  }
  column->pack_start(*buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Màu sắc")), colours), false, false);
  column->pack_start(*budgetField(), false, false);
  column->pack_start(*dateFields(), false, false);
  column->pack_start(*peopleField(translateText("Người quản lý"), draft_.managers, false), false, false);
  column->pack_start(*peopleField(translateText("Thành viên tham gia"), draft_.members, false), false, false);
  column->pack_start(*mutedNote(translateText(
                         "Bạn là chủ dự án. Bộ trạng thái công việc mặc định theo loại dự án — chỉnh trên web nếu cần.")),
                     false, false);
  return Gtk::make_managed<ui::FormSidePanel>(std::vector<Gtk::Widget*>{column}, stacked_);
}

// Shows one of four states, tested in this order: loading, failed, empty list, cards. Clicking a
// card goes through loadTemplate(), which rebuilds the column with that card marked.
Gtk::Widget* CreateProjectForm::templateMain() {
  auto* column = buildMainColumn(8);
  column->pack_start(*mutedNote(translateText("Dự án mới nhận đủ công việc, checklist và bộ trạng thái của mẫu.")), false,
                     false);
  const MapListLoad load = watch(projectTemplatesProvider);
  if (load.loading()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    column->pack_start(*spinner, false, false);
  } else if (!load.value) {
    // Relies on the load carrying an error whenever it is neither loading nor holding a value; the
    // error is dereferenced without a further test.
    column->pack_start(*mutedNote(*load.error), false, false);
  } else if (load.value->empty()) {
    auto* empty = mutedNote(translateText("Chưa có mẫu dự án.\nMở một dự án → ⋯ → \"Lưu thành mẫu dự án\"."));
    empty->set_justify(Gtk::JUSTIFY_CENTER);
    empty->set_xalign(0.5);
    column->pack_start(*empty, true, true);
  } else {
    // The choice is matched by id text rather than by the whole entry, so the card stays marked
    // even if the list is loaded again with other usage counts.
    const std::string chosen = draft_.chosenTemplate ? jsonTextForm(memberOf(*draft_.chosenTemplate, "id")) : "";
    for (const Json& entry : *load.value) {
      const std::vector<std::string> tags{
          jsonTextForm(memberOf(entry, "category_display")),
          translateText("{p} công việc", {{"p", std::to_string(wholeNumberOf(memberOf(entry, "tasks_count")))}}),
          translateText("Đã dùng {p} lần", {{"p", std::to_string(wholeNumberOf(memberOf(entry, "usage_count")))}})};
      // The entry is captured by value, since load and its list are local to this method and are
      // gone when the card is clicked.
      auto* card = Gtk::make_managed<TemplateCard>(entry, tags, [this, entry] { loadTemplate(entry); },
                                                   jsonTextForm(memberOf(entry, "id")) == chosen);
      card->set_vexpand(false);  // the icon inside asks to expand; the list stays packed
      column->pack_start(*card, false, false);
    }
  }
  return column;
}

// Differs from the blank side panel in that it holds the name, takes a single manager, and offers
// no type, status, priority or colour. The task list appears once a template has been chosen.
Gtk::Widget* CreateProjectForm::templateSide() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  column->pack_start(*nameBlock(), false, false);
  column->pack_start(*peopleField(translateText("Người quản lý"), draft_.managers, true), false, false);
  column->pack_start(*peopleField(translateText("Thành viên tham gia"), draft_.members, false), false, false);
  column->pack_start(*dateFields(), false, false);
  column->pack_start(*budgetField(), false, false);
  if (draft_.chosenTemplate) column->pack_start(*templateTasks(), false, false);
  return Gtk::make_managed<ui::FormSidePanel>(std::vector<Gtk::Widget*>{column}, stacked_);
}

// Previews the chosen template's tasks. Until the detail has arrived the list is empty, so the
// caption has no count and the bar below it tells that more is coming.
Gtk::Widget* CreateProjectForm::templateTasks() {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  const std::vector<Json> tasks = draft_.templateDetail ? templateTasksOf(*draft_.templateDetail) : std::vector<Json>{};
  const std::string count = tasks.empty() ? "" : " (" + std::to_string(tasks.size()) + ")";
  block->pack_start(
      *Gtk::make_managed<ui::FormSectionHeader>(ui::glyph::tasks, translateText("Công việc trong mẫu{p}", {{"p", count}})),
      false, false);
  if (draft_.templateLoading) {
    auto* bar = Gtk::make_managed<Gtk::ProgressBar>();
    // pulse() puts the bar into activity mode, which fits a call whose progress is unknown.
    bar->pulse();
    block->pack_start(*bar, false, false);
  }
  for (std::size_t i = 0; i < tasks.size() && i < kTemplateTasksShown; ++i) {
    std::string text = std::to_string(i + 1) + ". " + jsonTextForm(memberOf(tasks[i], "title"));
    const Json& checklist = memberOf(tasks[i], "checklist");
    // The number of checklist entries is added only for a non-empty array, so a task without a
    // checklist shows its title alone.
    if (checklist.is_array() && !checklist.empty()) {
      text += "  " + translateText("{length} mục", {{"length", std::to_string(checklist.size())}});
    }
    auto* line = ui::makeText(text, 12.5, 400, "qv-fg-text", true);
    line->set_xalign(0);
    block->pack_start(*line, false, false);
  }
  // The strict comparison keeps the subtraction below from giving 0 or wrapping round, as size()
  // is unsigned. With three tasks more than the limit, the list is cut at the limit and the note
  // says 3; with exactly the limit there is no note.
  if (tasks.size() > kTemplateTasksShown) {
    block->pack_start(*mutedNote(translateText("… và {p} công việc khác",
                                               {{"p", std::to_string(tasks.size() - kTemplateTasksShown)}})),
                      false, false);
  }
  return block;
}

// Shared by both modes under the key "budget", so an amount typed in one is still there in the
// other.
Gtk::Widget* CreateProjectForm::budgetField() {
  Gtk::Entry& budget = keyed<Gtk::Entry>("budget", [this] {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_placeholder_text("0");
    entry->set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
    entry->set_max_length(19);  // 15 digits and their separators
    setAccessibleName(*entry, translateText("Ngân sách (VNĐ)"));
    ui::installAmountFormatter(*entry, ui::AmountFormat::thousands);
    // The draft takes the text as it stands in the entry, thousands separators included, so
    // whoever turns draft_.budget into a number has to allow for them.
    entry->signal_changed().connect([this, entry] { draft_.budget = entry->get_text(); });
    focus_.track(*entry);
    return entry;
  });
  budget_ = &budget;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(budget, true, true);
  row->pack_start(*ui::makeText("₫", 13, 500, "qv-fg-muted"), false, false);
  return buildCaptioned(Gtk::make_managed<ui::FieldLabel>(translateText("Ngân sách (VNĐ)")), row);
}

// Opens the date picker for the start or the end day. The range runs from 1 January two years back
// to 1 January six years ahead: in 2030 that is 2028-01-01 to 2036-01-01.
void CreateProjectForm::pickDay(bool startField) {
  ui::DatePickOptions options;
  const int year = core::TimeZone::local().today().year;
  options.firstDate = core::CalendarDateTime{{year - 2, 1, 1}, {}};
  options.lastDate = core::CalendarDateTime{{year + 6, 1, 1}, {}};
  // The end field opens on its own day, or else on the start day, so the user does not have to
  // page forward from today. The start field looks at its own day only.
  const std::optional<core::CalendarDate> opensAt = startField ? draft_.start : draft_.end ? draft_.end : draft_.start;
  std::optional<core::CalendarDateTime> initial;
  if (opensAt) initial = core::CalendarDateTime{*opensAt, {}};
  ui::pickDate(*this, initial, options, [this, alive = alive_, startField](std::optional<core::CalendarDateTime> picked) {
    // A picker closed without a choice gives no value, and the day then stays as it was; removing
    // a day is the job of the clear action in dateFields().
    if (!*alive || !picked) return;
    (startField ? draft_.start : draft_.end) = picked->date;
    changed();
  });
}

Gtk::Widget* CreateProjectForm::dateFields() {
  auto field = [this](bool startField) {
    // Refers to a member of draft_, not to a local copy, so the clear callback below may keep it
    // by reference after this method has returned.
    std::optional<core::CalendarDate>& day = startField ? draft_.start : draft_.end;
    std::function<void()> clear;
    // Left empty when there is no day, so the field is given no clear action.
    if (day) clear = [this, &day] {
      day.reset();
      changed();
    };
    auto* picker = buildCreatePickerField(day ? core::dateText(*day) : "—", !day, [this, startField] { pickDay(startField); },
                                          ui::glyph::weekMark, std::move(clear));
    return buildCaptioned(Gtk::make_managed<ui::FieldLabel>(startField ? translateText("Bắt đầu") : translateText("Kết thúc")),
                    picker);
  };
  return ui::buildFormTwoColumns(field(true), field(false));
}

// people has to be one of the lists in draft_: the callbacks keep the reference and write through
// it long after this method has returned. A local vector passed here would dangle.
Gtk::Widget* CreateProjectForm::peopleField(const std::string& caption, std::vector<Json>& people, bool single) {
  const std::optional<Json> summary = bootstrap();
  const std::string myName = summary ? jsonTextForm(memberOf(memberOf(*summary, "me"), "name")) : "";
  // Tells the two lists apart by address, not by content, since both may be empty. It decides the
  // hint: managers default to the signed-in user, by name if the summary has one, while members
  // just get a prompt to add.
  const bool managers = &people == &draft_.managers;
  const std::string hint = managers ? (myName.empty() ? translateText("Mặc định: tôi")
                                                      : translateText("Mặc định: {p}", {{"p", myName}}))
                                    : translateText("Thêm thành viên…");
  FormPickerFieldOptions options;
  options.accessibleName = caption;
  auto pick = [this, caption, &people, single] {
    std::set<std::string> ids;
    // The people already in the field are handed over as ids, so the picker opens with them
    // selected.
    for (const Json& person : people) ids.insert(jsonTextForm(memberOf(person, "id")));
    pickPeople(*this, PeoplePick{std::move(ids), caption, std::nullopt, true, single},
               [this, alive = alive_, &people](PickedPeople picked) {
                 // Dismissing the picker gives no value and keeps the list; confirming an empty
                 // selection does give one and empties the list.
                 if (!*alive || !picked) return;
                 people = *picked;
                 changed();
               });
  };
  auto* field = Gtk::make_managed<FormPickerField>(Gtk::make_managed<PeopleNamesText>(people, hint), pick, options);
  return buildCaptioned(Gtk::make_managed<ui::FieldLabel>(caption), field);
}

// Built apart from the body but from the same state. The notice that the account may not create
// projects takes precedence over error_, because no correction of the input would help then.
Gtk::Widget* CreateProjectForm::footer() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const bool allowed = creationAllowed();
  const std::string message =
      !allowed ? translateText("Tài khoản chưa được cấp quyền tạo dự án — liên hệ quản trị.") : error_.value_or("");
  auto* text = ui::makeText(message, 12.5, 500, "qv-fg-danger", true);
  text->set_xalign(0);
  row->pack_start(*text, true, true);
  row->pack_start(*ui::buildDialogCancelButton([this] { close(); }), false, false);
  if (saving_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    row->pack_start(*spinner, false, false);
  }
  auto* create = ui::buildCompactActionButton(
      draft_.fromTemplate ? translateText("Tạo từ mẫu") : translateText("Tạo dự án"), [this] { submit(); }, true,
      saving_ ? std::nullopt : std::optional<char32_t>(ui::glyph::check));
  // Matches the guard at the top of submit(). While saving, the button also loses its check mark,
  // and the spinner beside it takes over.
  create->set_sensitive(!saving_ && allowed);
  ui::keepDialogButtonHeight(*create);
  row->pack_start(*create, false, false);
  return row;
}

// Gives up before making a form if there is no live scope around context, as the form reads its
// data through one. The form is a managed widget, so its container owns it and the returned
// pointer is good only as long as the dialog exists.
CreateProjectForm* showCreateProjectDialog(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return nullptr;
  auto* form = Gtk::make_managed<CreateProjectForm>(ui::MessageBarHost::of(context));
  openCreateForm(context, *scope, *form, {ui::glyph::cardProject, translateText("Tạo dự án mới"), kFormWidth},
                 [form] { return form->sourceToggle(); }, [form] { return form->footer(); });
  return form;
}

}  // namespace qv::tasks
