#include "app/tasks/tasks_ui_people_picker.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include "app/tasks/tasks_people_pick.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_check_square.h"
#include "app/ui_kit/ui_kit_date_picker.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::AppPalette;
using ui::translateText;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 540;

std::string textAt(const Json& person, const char* key) {
  return person.is_object() ? jsonTextForm(person.value(key, Json())) : std::string();
}

}  // namespace

PeoplePickerDialog::PeoplePickerDialog(Gtk::Window* parent, Scope& scope, PeoplePick pick, Done done)
    : AnswerDialog(std::move(done), std::nullopt),
      pick_(std::move(pick)),
      selection_(pick_.selectedIds),
      root_(Gtk::ORIENTATION_VERTICAL, 0),
      list_(Gtk::ORIENTATION_VERTICAL, 2) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, pick_.title, AccessibleRole::dialog);
  set_default_size(kWidth, kHeight);
  set_size_request(kWidth, kHeight);
  root_.set_margin_start(18);
  root_.set_margin_end(18);
  root_.set_margin_top(16);
  root_.set_margin_bottom(14);

  auto* title = ui::makeText(pick_.title, 16, 500, "qv-fg-text", true);
  title->set_xalign(0);
  root_.pack_start(*title, false, false);
  if (pick_.projectId) {
    auto* note = ui::makeText(translateText("Chỉ thành viên của dự án."), 12.5, 400, "qv-fg-muted", true);
    note->set_xalign(0);
    note->set_margin_top(2);
    root_.pack_start(*note, false, false);
  }
  search_.set_placeholder_text(translateText("Tìm theo tên…"));
  ui::setEntryPrefixGlyph(search_, ui::glyph::searchIndex);
  setAccessible(search_, translateText("Tìm theo tên…"), AccessibleRole::textEntry);
  search_.set_margin_top(12);
  search_.set_margin_bottom(8);
  search_.signal_changed().connect([this] {
    std::string text = search_.get_text();
    const auto first = text.find_first_not_of(" \t");
    query_ = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    fillList();
  });
  root_.pack_start(search_, false, false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(list_);
  root_.pack_start(*scroller, true, true);

  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->set_margin_top(10);
  if (!pick_.single) {
    count_ = ui::makeText("", 12.5, 400, "qv-fg-muted", true);
    count_->set_xalign(0);
    footer->pack_start(*count_, true, true);
  } else {
    footer->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
    if (pick_.allowEmpty && !pick_.selectedIds.empty()) {
      auto* none = Gtk::make_managed<Gtk::Button>(translateText("Bỏ chọn"));
      none->get_style_context()->add_class("flat");
      none->signal_clicked().connect([this] { finish(std::vector<Json>{}); });
      footer->pack_start(*none, false, false);
    }
  }
  auto* cancel = Gtk::make_managed<Gtk::Button>(translateText("Huỷ"));
  cancel->get_style_context()->add_class("flat");
  cancel->signal_clicked().connect([this] { finish(std::nullopt); });
  footer->pack_start(*cancel, false, false);
  if (!pick_.single) {
    done_ = Gtk::make_managed<Gtk::Button>(translateText("Xong"));
    done_->get_style_context()->add_class("suggested-action");
    done_->signal_clicked().connect([this] { finish(chosenPeople(people(), selection_)); });
    footer->pack_start(*done_, false, false);
  }
  root_.pack_start(*footer, false, false);
  add(root_);

  const auto& loader = pick_.projectId ? projectMembersProvider(*pick_.projectId) : staffListProvider;
  load_ = scope.read(loader);
  watch_ = scope.listen(loader, [this](const MapListLoad& load) {
    load_ = load;
    fillList();
  });
  fillList();
  updateFooter();
  show_all();
  search_.grab_focus();
}

PeoplePickerDialog::~PeoplePickerDialog() { answerIfUnfinished(); }

std::vector<Json> PeoplePickerDialog::people() const { return load_.value.value_or(std::vector<Json>{}); }

void PeoplePickerDialog::updateFooter() {
  if (count_) count_->set_text(translateText("Đã chọn {length}", {{"length", std::to_string(selection_.size())}}));
  if (done_) done_->set_sensitive(pick_.allowEmpty || !selection_.empty());
}

void PeoplePickerDialog::fillList() {
  destroyChildren(list_);
  if (!load_.value) {
    if (load_.error) {
      auto* failure = ui::makeText(*load_.error, 12.5, 400, "qv-fg-muted");
      failure->set_line_wrap(true);
      failure->set_margin_top(16);
      list_.pack_start(*failure, false, false);
    } else {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(20, 20);
      spinner->set_margin_top(16);
      spinner->start();
      list_.pack_start(*spinner, false, false);
    }
    list_.show_all();
    return;
  }
  for (const Json& person : peopleMatching(*load_.value, query_)) {
    const std::string id = personIdText(person);
    const std::string name = textAt(person, "name");
    const std::string email = textAt(person, "email");
    const bool on = selection_.count(id) > 0;
    auto* region = Gtk::make_managed<ui::HoverRegion>(
        name, pick_.single ? AccessibleRole::pushButton : AccessibleRole::checkBox, [this, id, person] {
          if (pick_.single) {
            finish(std::vector<Json>{person});
            return;
          }
          toggleSelection(selection_, id);
          updateFooter();
          fillList();
        });
    auto* row = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 10,
        [on](const AppPalette& p) { return ui::BoxDecoration{on ? p.selectedFill : ui::status::clear, ui::status::clear, 0, 8}; },
        ui::Padding{8, 6, 10, 6});
    auto* avatar = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, httpAvatarUrl(person), 30);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    row->content().pack_start(*avatar, false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    texts->set_valign(Gtk::ALIGN_CENTER);
    auto* nameText = ui::makeText(name, 13.5, 500, "qv-fg-text", true);
    nameText->set_xalign(0);
    texts->pack_start(*nameText, false, false);
    if (!email.empty()) {
      auto* mail = ui::makeText(email, 11.5, 400, "qv-fg-muted", true);
      mail->set_xalign(0);
      texts->pack_start(*mail, false, false);
    }
    row->content().pack_start(*texts, true, true);
    if (!pick_.single) {
      auto* box = Gtk::make_managed<ui::CheckSquare>(on);
      box->set_valign(Gtk::ALIGN_CENTER);
      row->content().pack_end(*box, false, false);
    } else if (on) {
      row->content().pack_end(*ui::makeIcon(ui::glyph::check, 18, "qv-fg-accent"), false, false);
    }
    region->add(*row);
    list_.pack_start(*region, false, false);
  }
  list_.show_all();
}

PeoplePickerDialog* pickPeople(Gtk::Widget& context, PeoplePick pick, std::function<void(PickedPeople)> done) {
  Scope* scope = taskScopeOf(context);
  if (!scope) {
    if (done) done(std::nullopt);
    return nullptr;
  }
  auto* dialog = new PeoplePickerDialog(dynamic_cast<Gtk::Window*>(context.get_toplevel()), *scope, std::move(pick),
                                        std::move(done));
  ui::setThemeScope(*dialog, ui::brightnessOf(context));
  rememberTaskScope(*dialog, *scope);
  return dialog;
}

ui::DatePickOptions taskDatePickOptions(const std::string& title, int year) {
  ui::DatePickOptions options;
  options.title = title;
  options.withTime = true;
  options.firstDate = core::CalendarDateTime{{year - 2, 1, 1}, {}};
  options.lastDate = core::CalendarDateTime{{year + 5, 1, 1}, {}};
  return options;
}

ui::DatePickerDialog* pickDateInRange(Gtk::Widget& context, std::optional<core::CalendarDateTime> initial,
                                      const std::string& title,
                                      std::function<void(std::optional<core::CalendarDateTime>)> done) {
  return ui::pickDate(context, initial, taskDatePickOptions(title, core::TimeZone::local().today().year),
                      std::move(done));
}

}  // namespace qv::tasks
