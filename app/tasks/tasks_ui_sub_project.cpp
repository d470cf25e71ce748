/*
 * Shows a project's sub-projects in a dialog, with summary figures, a row for each item and a form
 * to add another. build() watches the project provider and draws an error, a spinner or the
 * content, while the buttons sit in a separate footer view that reads the same members. State
 * changes therefore go through changed(), which marks both views. submit() sends the new item and,
 * on success, resets the form and triggers a task refresh. showSubProjectForm() sets the scope on
 * both views before it builds them and hands them to the frame.
 */
#include "app/tasks/tasks_ui_sub_project.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <utility>

#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_project_money.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_create_frame.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/ui_kit/ui_kit_form_frame.h"
#include "app/tasks/tasks_ui_project_report.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_date_picker.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// The items' colours are the report tones': indigo for progress, green done, red late.
constexpr ui::AppColor kIndigo = reportTone::info;
constexpr ui::AppColor kGreen = reportTone::ok;
constexpr ui::AppColor kRed = reportTone::bad;
// The body's width and the frame's own margins around it.
constexpr int kFrameWidth = 680 + 44;

Gtk::Label* leftText(const std::string& text, double size, int weight, const std::string& colour, bool ellipsize) {
  auto* label = ui::makeText(text, size, weight, colour, ellipsize);
  label->set_xalign(0);
  return label;
}

// Without a colour the figure takes the normal text colour. The accessible name joins both labels,
// so a caption "A" with the value "3" is announced as "A: 3".
Gtk::Widget* figureBox(const std::string& value, const std::string& caption, std::optional<ui::AppColor> colour) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 2, ui::surfaceCardLook(10),
                                                ui::Padding{12, 10, 12, 10});
  auto* figure = colour ? ui::makeColouredText(value, 20, 700, *colour, true) : ui::makeText(value, 20, 700, "qv-fg-text", true);
  figure->set_xalign(0);
  box->content().pack_start(*figure, false, false);
  box->content().pack_start(*leftText(caption, 11.5, 400, "qv-fg-muted", true), false, false);
  setAccessibleName(*box, caption + ": " + value);
  return box;
}

// unset is a translation key, shown as the button's text until a date is chosen.
std::string dateButtonLabel(const std::optional<core::CalendarDate>& date, const char* unset) {
  return date ? core::dateText(*date) : translateText(unset);
}

}  // namespace

// The footer is a view of its own because the frame places it apart from the body. Its builder
// reads this object's members, so the form has to be there whenever the footer is built.
SubProjectForm::SubProjectForm(std::string projectId, std::function<void(const std::string&)> open)
    : projectId_(std::move(projectId)), open_(std::move(open)) {
  footer_ = Gtk::make_managed<FormPartView>([this] { return buildFooter(); });
}

// The idle callback in fit_ captures this, so it must not run after the form is gone.
SubProjectForm::~SubProjectForm() { fit_.disconnect(); }

// Marking the body alone would leave the footer with old buttons, for instance still enabled while
// a save is running.
void SubProjectForm::changed() {
  markDirty();
  footer_->markDirty();
}

// focusName_ is a one-time request that buildCreateForm() takes up and clears, so later rebuilds
// do not pull the focus back to the name.
void SubProjectForm::openForm() {
  adding_ = true;
  focusName_ = true;
  changed();
}

// This just hides the form. The typed text and the dates stay in the members and are there again
// when openForm() is next used.
void SubProjectForm::closeForm() {
  adding_ = false;
  changed();
}

void SubProjectForm::close() {
  if (frame_) frame_->close();
}

// build() watches this same provider, so dropping its failed result starts a new load and brings
// the view up to date.
void SubProjectForm::retry() {
  if (Scope* s = findScope(); s && !s->disposed()) s->invalidate(projectProvider(projectId_));
}

void SubProjectForm::setDate(bool forStart, std::optional<core::CalendarDate> date) {
  (forStart ? start_ : end_) = date;
  changed();
}

// The end date opens on itself, then on the start date, then on no date. With a start of 5 March
// and no end yet, the end picker opens on 5 March. Days from 2020 to the start of 2040 can be
// picked.
void SubProjectForm::pickProjectDate(bool forStart) {
  ui::DatePickOptions options;
  options.title = translateText(forStart ? "Bắt đầu" : "Kết thúc dự kiến");
  options.firstDate = core::CalendarDateTime{{2020, 1, 1}, {}};
  options.lastDate = core::CalendarDateTime{{2040, 1, 1}, {}};
  std::optional<core::CalendarDate> initial = forStart ? start_ : (end_ ? end_ : start_);
  std::optional<core::CalendarDateTime> at;
  if (initial) at = core::CalendarDateTime{*initial, {}};
  // The answer may come after the dialog has closed, so whileAlive drops it once the form is gone.
  // A cancelled picker gives no value and leaves the date as it was.
  ui::pickDate(*this, at, options, whileAlive(*this, [this, forStart](std::optional<core::CalendarDateTime> picked) {
                 if (picked) setDate(forStart, picked->date);
               }));
}

// saving_ is set from just before the call until its outcome arrives, so a second press cannot
// create the item twice.
void SubProjectForm::submit() {
  if (saving_) return;
  auto params = subProjectCreateParams(projectId_, {name_, value_, start_, end_});
  // The result holds either a message for the user or the request's parameters. A message is shown
  // in the form and nothing is sent.
  if (const auto* message = std::get_if<std::string>(&params)) {
    error_ = *message;
    changed();
    return;
  }
  Scope* scope = findScope();
  // Checked before saving_ is set. Returning after that point would leave the buttons disabled
  // with no outcome to enable them again.
  if (!scope || scope->disposed()) return;
  saving_ = true;
  error_.reset();
  changed();
  // Runs when the server has answered, and is dropped if the form no longer exists by then.
  // saving_ is cleared first, so both success and failure unlock the form.
  auto land = whileAlive(*this, [this](server::Outcome outcome) {
    saving_ = false;
    Scope* s = findScope();
    if (!outcome.ok()) {
      // On failure the text, the dates and the open form are kept, so the user can correct the
      // entry and try again.
      error_ = server::errorText(*outcome.failure);
      changed();
      return;
    }
    name_.clear();
    value_.clear();
    // The entries are kept by key across rebuilds, so emptying the strings alone could leave the
    // old text on screen. The pointers are null when the last build showed no create form.
    if (nameField_) nameField_->set_text("");
    if (valueField_) valueField_->set_text("");
    start_.reset();
    end_.reset();
    adding_ = false;
    changed();
    if (s && !s->disposed()) bumpTaskRefresh(*s);
  });
  try {
    // land is moved into the call, so the catch block below cannot use it and has to unlock the
    // form itself.
    callTaskApi(*scope, "sub_project_create", std::get<Json>(std::move(params)), std::move(land));
  } catch (const std::exception& failure) {
    saving_ = false;
    error_ = std::string(failure.what());
    changed();
  }
}

Gtk::Widget* SubProjectForm::build() {
  // The pointers are reset on every build because they refer to widgets of the previous one. body_
  // is set again just before the loaded content is returned, so it stays null while a spinner or
  // an error is showing.
  const MapLoad load = watch(projectProvider(projectId_));
  nameField_ = nullptr;
  valueField_ = nullptr;
  body_ = nullptr;
  // 680 px of content on a wide window; a narrower one keeps the frame inside it.
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->set_margin_start(22);
  body->set_margin_end(22);
  body->set_margin_top(16);
  body->set_margin_bottom(16);
  const bool canAdd = load.value && flagOf(*load.value, "can_add_child");
  // The footer cannot see the loaded project, so the permission is copied to canAdd_. The footer
  // is marked when the value changes, not on each build.
  if (canAdd != canAdd_) {
    canAdd_ = canAdd;
    footer_->markDirty();
  }
  if (!load.value) {
    auto* centre = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    centre->set_size_request(-1, 120);
    centre->set_valign(Gtk::ALIGN_CENTER);
    if (load.error) {
      // A failed read says so and offers another try, rather than a spinner that never ends.
      auto* message = ui::makeText(*load.error, 13, 400, "qv-fg-text");
      message->set_line_wrap(true);
      message->set_justify(Gtk::JUSTIFY_CENTER);
      centre->pack_start(*ui::makeIcon(ui::glyph::warning, 26, "qv-fg-alert"), false, false);
      centre->pack_start(*message, false, false);
      auto* again = ui::buildCompactActionButton(translateText("Thử lại"), [this] { retry(); }, false);
      again->set_halign(Gtk::ALIGN_CENTER);
      centre->pack_start(*again, false, false);
    } else {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(28, 28);
      spinner->start();
      centre->pack_start(*spinner, true, false);
    }
    body->pack_start(*centre, false, false);
    return body;
  }
  const Json& project = *load.value;
  // The first build runs before setFrame(), so frame_ can be null here. showSubProjectForm() marks
  // the form again afterwards to get the name into the title.
  if (frame_) {
    frame_->setTitle(translateText("Hạng mục dự án") + " · " + jsonTextForm(memberOf(project, "name")));
  }
  body->pack_start(*buildFigures(project), false, false);
  if (const auto note = rollupNote(project)) {
    auto* label = leftText(*note, 12, 400, "qv-fg-muted", false);
    label->set_line_wrap(true);
    label->set_margin_top(10);
    body->pack_start(*label, false, false);
  }
  // An empty list shows the hint, and the loop below then adds nothing.
  const std::vector<Json> items = mapListAt(project, "children");
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list->set_margin_top(14);
  if (items.empty()) {
    auto* none = leftText(translateText("Dự án chưa chia hạng mục. Chia dự án lớn thành các hạng mục để giao cho từng "
                                        "nhóm: mỗi hạng mục có quản lý, thành viên và bảng công việc riêng."),
                          12.5, 400, "qv-fg-muted", false);
    none->set_line_wrap(true);
    list->pack_start(*none, false, false);
  }
  for (const Json& item : items) list->pack_start(*buildItemRow(item), false, false);
  body->pack_start(*list, false, false);

  if (const std::vector<Json> params = mapListAt(project, "params"); !params.empty()) {
    auto* divider = ui::buildDivider();
    divider->set_margin_top(14);
    body->pack_start(*divider, false, false);
    auto* caption = leftText(translateText("Thông số dùng chung"), 12.5, 600, "qv-fg-text", true);
    caption->set_margin_top(12);
    caption->set_margin_bottom(8);
    body->pack_start(*caption, false, false);
    auto* chips = Gtk::make_managed<ui::WrapRow>(8, 8);
    for (const Json& param : params) {
      auto* chip = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_HORIZONTAL, 0,
          [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, p.border, 1, 8}; }, ui::Padding{10, 4, 10, 4});
      chip->content().pack_start(*ui::makeText(projectParamText(param), 12, 500, "qv-fg-text"), false, false);
      chips->add(*chip);
    }
    body->pack_start(*chips, false, false);
  }
  if (adding_) body->pack_start(*buildCreateForm(), false, false);
  body_ = body;
  return body;
}

// Each allocation may schedule one height fit, but none while another is pending. It waits for
// idle so that the frame is not resized in the middle of an allocation.
void SubProjectForm::on_size_allocate(Gtk::Allocation& allocation) {
  View::on_size_allocate(allocation);
  // The frame opened around a spinner: once what loaded is laid out, it takes that height.
  if (frame_ && body_ && !fit_.connected()) {
    fit_ = Glib::signal_idle().connect([this] {
      // A rebuild between scheduling and running may have set body_ back to null.
      if (!frame_ || !body_) return false;
      int bottom = 0;
      // The lowest child edge is measured because the body itself may be stretched beyond its
      // content. Child positions share the body's coordinate origin, hence the subtraction. With
      // the body at y 16 and the last child at y 300 and 40 high, bottom is 324, and the two 16 px
      // margins make it 356.
      for (Gtk::Widget* child : body_->get_children()) {
        const Gtk::Allocation a = child->get_allocation();
        bottom = std::max(bottom, a.get_y() + a.get_height() - body_->get_allocation().get_y());
      }
      frame_->fitHeight(bottom + body_->get_margin_top() + body_->get_margin_bottom());
      return false;
    });
  }
}

Gtk::Widget* SubProjectForm::buildFigures(const Json& project) {
  const ProjectFigures figures = projectFigures(project);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  // Equal widths keep the four boxes the same size however long their values are.
  row->set_homogeneous(true);
  row->pack_start(*figureBox(figures.progress, translateText("Tiến độ cả dự án"), kIndigo), true, true);
  row->pack_start(*figureBox(figures.items, translateText("Hạng mục"), std::nullopt), true, true);
  // Red is used when something is late. Otherwise the box is green, so having nothing late reads
  // as good news.
  row->pack_start(*figureBox(figures.lateItems, translateText("Quá hạn"), figures.anyLate ? kRed : kGreen), true, true);
  row->pack_start(*figureBox(figures.tasksDone, translateText("Việc đã xong"), std::nullopt), true, true);
  return row;
}

Gtk::Widget* SubProjectForm::buildItemRow(const Json& item) {
  const std::string id = jsonTextForm(memberOf(item, "id"));
  const std::string name = jsonTextForm(memberOf(item, "name"));
  auto* region = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::listItem, [this, id] {
    // open_ and the scope are taken out before close(), which may destroy this form along with its
    // members.
    auto open = open_;
    Scope* scope = findScope();
    close();
    // A row without an id still closes the dialog but opens nothing.
    if (id.empty()) return;
    // A caller's own open function takes precedence. Without one, the item's task list is opened
    // through the scope.
    if (open) {
      open(id);
    } else if (scope && !scope->disposed()) {
      openProjectTasks(*scope, id);
    }
  });
  // The painter keeps a plain pointer to region. That holds because fill is packed inside region
  // and lives no longer than it does.
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 100, [region](const ui::AppPalette& p) {
    return region->hovered() ? p.selectedFill : ui::status::clear;
  });
  region->setOnHoverChanged([fill](bool) { fill->refresh(); });
  region->add(*fill);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  line->set_margin_start(8);
  line->set_margin_end(8);
  line->set_margin_top(9);
  line->set_margin_bottom(9);
  fill->pack_start(*line, true, true);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(*leftText(name, 13.5, 600, "qv-fg-text", true), false, false);
  // The figures, the lead and the value stay readable in a narrow dialog: they wrap, not cut.
  texts->pack_start(*leftText(itemMetaLine(item), 11.5, 400, "qv-fg-muted", false), false, false);
  line->pack_start(*texts, true, true);

  const ItemTone tone = itemTone(item);
  // The bar wants a share from 0 to 1: 45 gives 0.45, 130 is cut to 1.0 and a missing value gives
  // 0. The percent label beside it is made from the field itself, not from this clamped share.
  const double progress = std::clamp(numberOf(memberOf(item, "progress")).value_or(0) / 100.0, 0.0, 1.0);
  // The days text further down takes its colour from the same tone, so the two must be changed
  // together.
  const ui::AppColor barColour = tone == ItemTone::done ? kGreen : tone == ItemTone::late ? kRed : kIndigo;
  auto* bar = buildDetailProgressBar(progress, argbOf(barColour), 6);
  bar->set_size_request(90, 6);
  line->pack_start(*bar, false, false);
  auto* percent = ui::makeText(percentLabel(memberOf(item, "progress")), 12.5, 600, "qv-fg-text");
  percent->set_xalign(1);
  // The fixed widths here and for the days keep the columns of all rows in line.
  percent->set_size_request(46, -1);
  line->pack_start(*percent, false, false);
  const std::string days = itemDaysText(item);
  Gtk::Label* daysLabel = tone == ItemTone::done   ? ui::makeColouredText(days, 12, 500, kGreen, true)
                          : tone == ItemTone::late ? ui::makeColouredText(days, 12, 500, kRed, true)
                                                   : ui::makeText(days, 12, 500, "qv-fg-muted", true);
  daysLabel->set_xalign(1);
  daysLabel->set_size_request(104, -1);
  line->pack_start(*daysLabel, false, false);
  line->pack_start(*ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted"), false, false);
  // Items that are off are dimmed but can still be opened.
  if (flagOf(item, "is_off")) region->set_opacity(0.5);
  return region;
}

// Built while adding_ is true and made anew on each rebuild, except for the two entries. Those are
// kept by key, so choosing a date or showing an error does not lose the text or cursor of a field.
Gtk::Widget* SubProjectForm::buildCreateForm() {
  auto* form = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* divider = ui::buildDivider();
  divider->set_margin_top(14);
  divider->set_margin_bottom(14);
  form->pack_start(*divider, false, false);
  // text refers to name_ or value_ itself, and capturing it by reference binds to that member, so
  // it stays valid after this call returns. Passing a local string here would leave the handler
  // with a dangling reference.
  auto field = [this](const char* key, const char* label, std::string& text) {
    return &keyed<Gtk::Entry>(key, [this, label, &text] {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      // The text is filled in before the handler is connected, so it does not count as an edit by
      // the user.
      entry->set_text(text);
      setAccessibleName(*entry, translateText(label));
      entry->signal_changed().connect([entry, &text] { text = entry->get_text(); });
      return entry;
    });
  };
  nameField_ = field("name", "Tên hạng mục", name_);
  valueField_ = field("value", "Giá trị hạng mục", value_);
  form->pack_start(*ui::buildFormTextField(*nameField_, translateText("Tên hạng mục")), false, false);
  if (focusName_) {
    focusName_ = false;
    // The entry is not in the window yet while the form is being built, so the focus waits for
    // idle. whileAlive skips it if the entry is gone by then.
    Glib::signal_idle().connect_once(whileAlive(*nameField_, [entry = nameField_] { entry->grab_focus(); }));
  }
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_top(12);
  auto dateButton = [this](bool forStart) {
    const std::string label = dateButtonLabel(forStart ? start_ : end_, forStart ? "Bắt đầu" : "Kết thúc dự kiến");
    auto* button = ui::buildCompactActionButton(label, [this, forStart] { pickProjectDate(forStart); }, false,
                                                ui::glyph::personalToday);
    setAccessibleName(*button, translateText(forStart ? "Bắt đầu" : "Kết thúc dự kiến"));
    // The dates are locked during a save, so the form keeps matching what was sent.
    button->set_sensitive(!saving_);
    // The text field beside the buttons has a caption above it, so they are aligned to the bottom
    // to sit level with its input.
    button->set_valign(Gtk::ALIGN_END);
    return button;
  };
  row->pack_start(*dateButton(true), false, false);
  row->pack_start(*dateButton(false), false, false);
  ui::FormTextFieldOptions valueOptions;
  valueOptions.numeric = true;
  valueOptions.suffixText = "đ";
  row->pack_start(*ui::buildFormTextField(*valueField_, translateText("Giá trị hạng mục"), valueOptions), true, true);
  form->pack_start(*row, false, false);
  if (error_) {
    auto* message = ui::makeText(*error_, 12.5, 500, "qv-fg-alert");
    message->set_xalign(0);
    message->set_line_wrap(true);
    message->set_margin_top(10);
    form->pack_start(*message, false, false);
  }
  return form;
}

// The close button is there in every state. The rest depends on adding_ and canAdd_, so a change
// to either has to mark this view as well.
Gtk::Widget* SubProjectForm::buildFooter() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // An empty box that takes the free space pushes the buttons to the right.
  row->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
  auto* done = ui::buildCompactActionButton(translateText("Đóng"), [this] { close(); }, false);
  ui::keepDialogButtonHeight(*done);
  row->pack_start(*done, false, false);
  // An open form is checked first, so it keeps its cancel and create buttons even if a reload
  // turns canAdd_ off.
  if (adding_) {
    auto* cancel = ui::buildDialogCancelButton([this] { closeForm(); });
    cancel->set_sensitive(!saving_);
    row->pack_start(*cancel, false, false);
    auto* create = ui::buildCompactActionButton(translateText("Tạo hạng mục"), [this] { submit(); }, true);
    create->set_sensitive(!saving_);
    ui::keepDialogButtonHeight(*create);
    row->pack_start(*create, false, false);
  } else if (canAdd_) {
    auto* add = ui::buildCompactActionButton(translateText("Thêm hạng mục"), [this] { openForm(); }, true);
    ui::keepDialogButtonHeight(*add);
    row->pack_start(*add, false, false);
  }
  return row;
}

// Does nothing without a live scope, because the form could then neither load the project nor save
// an item.
void showSubProjectForm(Gtk::Widget& from, std::int64_t projectId) {
  Scope* scope = taskScopeOf(from);
  if (!scope || scope->disposed()) return;
  auto* form = Gtk::make_managed<SubProjectForm>(std::to_string(projectId));
  form->setScope(scope);
  form->footer().setScope(scope);
  // Both views need their scope before this point, since build() watches a provider at once. The
  // body goes first because it sets canAdd_, which the footer reads: with the project already
  // loaded, the add button is there from the start.
  form->rebuildNow();
  form->footer().rebuildNow();
  ui::FormFrameParts parts;
  parts.icon = ui::glyph::projectCategory;
  parts.title = translateText("Hạng mục dự án");
  parts.body = form;
  parts.footer = &form->footer();
  // 724 px in all: 680 of content and the body's 22 px margin on each side.
  parts.width = kFrameWidth;
  ui::FormDialogFrame* frame = ui::showFormDialogFrame(from, std::move(parts));
  frame->setIconColour(kIndigo);
  // The frame needs the finished form to be created, so the form can learn of its frame only
  // afterwards.
  form->setFrame(frame);
  // Built once more with its frame, which then carries the project's name.
  form->markDirty();
}

}  // namespace qv::tasks
