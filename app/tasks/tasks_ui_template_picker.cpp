#include "app/tasks/tasks_ui_template_picker.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>

#include "app/core/core_text_trim.h"
#include "app/tasks/tasks_create_task.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/ui_kit/ui_kit_dialog_veil.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::tasks {

using ui::translateText;

namespace {

constexpr int kPickerWidth = 520;
// The most the list of templates takes before it scrolls; the dialog is as tall as its content.
constexpr int kListMostHeight = 440;
// Up to this many templates the list is short: a line under it says how to add more.
constexpr int kShortList = 2;
// The room the list keeps while it loads, so the dialog does not jump when it arrives.
constexpr int kLoadingHeight = 160;

Gtk::Label* centredNote(const std::string& text) {
  auto* note = ui::makeText(text, 13, 400, "qv-fg-muted");
  note->set_justify(Gtk::JUSTIFY_CENTER);
  note->set_line_wrap(true);
  ui::setLineHeight(*note, 1.5);
  note->set_valign(Gtk::ALIGN_CENTER);
  note->set_vexpand(true);
  return note;
}

}  // namespace

TaskTemplatePickerBody::TaskTemplatePickerBody(std::function<void(std::optional<Json>)> finish)
    : finish_(std::move(finish)) {}

void TaskTemplatePickerBody::firstShown() {
  if (search_) search_->grab_focus();
}

Gtk::Widget* TaskTemplatePickerBody::build() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_margin_start(18);
  column->set_margin_end(18);
  column->set_margin_top(14);
  column->set_margin_bottom(18);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->pack_start(*ui::makeIcon(ui::glyph::checklist, 18, "qv-fg-accent"), false, false);
  auto* title = ui::makeText(translateText("Tạo từ mẫu công việc"), 16, 500, "qv-fg-text", true);
  title->set_xalign(0);
  header->pack_start(*title, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 16, translateText("Đóng"));
  close->signal_clicked().connect([this] { finish_(std::nullopt); });
  header->pack_end(*close, false, false);
  column->pack_start(*header, false, false);
  auto& search = keyed<ui::SearchBox>("search", [this] {
    auto* box = Gtk::make_managed<ui::SearchBox>(translateText("Tìm mẫu…"), "", [this](const std::string& text) {
      query_ = core::trimmedText(text);
      markDirty();
    }, 0);
    return box;
  });
  search_ = &search.entry();
  column->pack_start(search, false, false);
  column->pack_start(*list(), true, true);
  // The window takes the height of what it shows now: smaller once the list replaces the ring.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this] {
        if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->resize(window->get_allocated_width(), 1);
      },
      *this));
  return column;
}

Gtk::Widget* TaskTemplatePickerBody::list() {
  const MapListLoad load = watch(taskTemplatesProvider);
  if (load.loading()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->set_size_request(-1, kLoadingHeight);
    return spinner;
  }
  if (!load.value) return centredNote(*load.error);
  auto* cards = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  int shown = 0;
  for (const Json& entry : *load.value) {
    if (!taskTemplateMatches(entry, query_)) continue;
    auto* card = Gtk::make_managed<TemplateCard>(entry, taskTemplateTags(entry), [this, entry] { finish_(entry); }, false);
    card->set_vexpand(false);  // the icon inside asks to expand; the list stays packed
    cards->pack_start(*card, false, false);
    ++shown;
  }
  if (shown == 0) {
    return centredNote(query_.empty()
                           ? translateText("Chưa có mẫu nào.\nMở một công việc → ⋯ → \"Lưu thành mẫu\".")
                           : translateText("Không có mẫu phù hợp"));
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The list's own height up to the most it takes: a minimum, as a window on screen grows to a
  // larger minimum but keeps its size when only the natural one changes.
  cards->show_all();
  int minimum = 0, natural = 0;
  cards->get_preferred_height(minimum, natural);
  scroller->set_min_content_height(std::min(natural, kListMostHeight));
  scroller->add(*cards);
  if (shown > kShortList || !query_.empty()) return scroller;
  auto* withHint = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  withHint->pack_start(*scroller, false, false);
  auto* hint = ui::makeText(translateText("Thêm mẫu: mở một công việc → ⋯ → \"Lưu thành mẫu\"."), 12, 400, "qv-fg-muted");
  hint->set_xalign(0);
  withHint->pack_start(*hint, false, false);
  return withHint;
}

TaskTemplatePickerDialog::TaskTemplatePickerDialog(Gtk::Window* parent, Scope& scope, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  set_default_size(kPickerWidth, -1);
  set_size_request(kPickerWidth, -1);
  setAccessible(*this, translateText("Tạo từ mẫu công việc"), AccessibleRole::dialog);
  auto* body = Gtk::make_managed<TaskTemplatePickerBody>([this](std::optional<Json> chosen) { finish(std::move(chosen)); });
  body->setScope(&scope);
  add(*body);
  if (parent) ui::placeUnderOpeningControl(*this, *parent);
  show_all();
}

TaskTemplatePickerDialog::~TaskTemplatePickerDialog() { answerIfUnfinished(); }

TaskTemplatePickerDialog* showTaskTemplatePicker(Gtk::Widget& context, std::function<void(std::optional<Json>)> done) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) {
    if (done) done(std::nullopt);
    return nullptr;
  }
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  return new TaskTemplatePickerDialog(parent, *scope, std::move(done));
}

}  // namespace qv::tasks
