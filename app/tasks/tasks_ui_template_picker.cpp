#include "app/tasks/tasks_ui_template_picker.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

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
constexpr int kPickerHeight = 560;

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
  return column;
}

Gtk::Widget* TaskTemplatePickerBody::list() {
  const MapListLoad load = watch(taskTemplatesProvider);
  if (load.loading()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_valign(Gtk::ALIGN_CENTER);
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
  scroller->add(*cards);
  return scroller;
}

TaskTemplatePickerDialog::TaskTemplatePickerDialog(Gtk::Window* parent, Scope& scope, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  set_default_size(kPickerWidth, kPickerHeight);
  set_size_request(kPickerWidth, kPickerHeight);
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
