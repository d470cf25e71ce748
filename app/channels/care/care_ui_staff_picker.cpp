/*
 * Lets the user pick a staff member and hands back one answer through AnswerDialog. Typing starts
 * a pause timer, the timer asks CareStaffSearch, and the search's callback runs showPeople, which
 * redraws the result area from the search's current state. A click on a person, the unassign
 * button or the cancel button ends the dialog through finish.
 */
#include "app/channels/care/care_ui_staff_picker.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::care {

using ui::translateText;

// The second argument to AnswerDialog is the answer for a window closed without a choice: none,
// the same as for the cancel button.
CareStaffPicker::CareStaffPicker(Gtk::Window* parent, Scope& scope, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Giao ticket cho"), AccessibleRole::dialog);
  set_default_size(420, 520);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  body->set_size_request(380, 460);
  body->set_margin_start(18);
  body->set_margin_end(18);
  body->set_margin_top(16);
  body->set_margin_bottom(12);
  Gtk::Label* title = ui::makeText(translateText("Giao ticket cho"), 16, 500, "qv-fg-text");
  title->set_xalign(0);
  body->pack_start(*title, false, false);
  search_ = Gtk::make_managed<ui::SearchBox>(
      translateText("Tìm nhân viên theo tên, SĐT…"), "",
      [this](const std::string& text) {
        // The text is copied into the timer's callback, which runs after this handler has
        // returned. staff_ is still null when the box is made, but it is only read once the timer
        // fires from the main loop, after the constructor is done.
        pause_.start(kSearchPauseMs, [this, text] { staff_->search(text); });
      },
      0);
  search_->set_name("care-staff-search");
  body->pack_start(*search_, false, false);
  area_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*area_);
  scroller->set_vexpand(true);
  body->pack_start(*scroller, true, true);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* none = Gtk::make_managed<Gtk::Button>(translateText("Bỏ phân công"));
  none->set_relief(Gtk::RELIEF_NONE);
  none->set_name("care-staff-none");
  // An empty id is an answer in its own right, to clear the assignment, and must stay distinct
  // from none, which means nothing was chosen.
  none->signal_clicked().connect([this] { finish(Json{{"id", ""}}); });
  buttons->pack_start(*none, false, false);
  buttons->pack_end(*ui::buildDialogCancelButton([this] { finish(std::nullopt); }), false, false);
  body->pack_start(*buttons, false, false);
  add(*body);
  // Made only after area_ exists, because its callback draws there. showPeople is called once by
  // hand so that the area has content before the first answer, and the empty search then asks for
  // the initial people.
  staff_ = std::make_unique<CareStaffSearch>(scope, [this] { showPeople(); });
  showPeople();
  staff_->search("");
  show_all();
  search_->entry().grab_focus();
}

CareStaffPicker::~CareStaffPicker() {
  // A pending pause would otherwise call into a picker that is being destroyed.
  pause_.cancel();
  answerIfUnfinished();
}

// Redraws the whole area from one of four states: no result with an error, no result yet
// (spinner), an empty result, or a list of people. A result is tested first, so an error shows
// only while there are no people to show.
void CareStaffPicker::showPeople() {
  destroyChildren(*area_);
  const auto& people = staff_->people();
  if (!people) {
    if (staff_->error()) {
      Gtk::Label* error = ui::makeText(*staff_->error(), 12.5, 400, "qv-fg-muted");
      error->set_line_wrap(true);
      area_->pack_start(*error, false, false, 12);
    } else {
      auto* ring = Gtk::manage(new Gtk::Spinner());
      ring->start();
      area_->pack_start(*ring, false, false, 16);
    }
  } else if (people->empty()) {
    area_->pack_start(*ui::makeText(translateText("Không tìm thấy nhân viên"), 12.5, 400, "qv-fg-muted"), false, false, 12);
  } else {
    for (const Json& person : *people) {
      const std::string name = textOf(person.value("name", Json()));
      // The row keeps its own copy of the person, since the search may replace its list later.
      // That whole record becomes the answer.
      auto* row = Gtk::manage(new ui::HoverRegion(name, AccessibleRole::pushButton, [this, person] { finish(person); }));
      row->set_name("care-staff-row");
      auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      lines->set_margin_top(6);
      lines->set_margin_bottom(6);
      lines->set_margin_start(6);
      Gtk::Label* title = ui::makeText(name, 13, 500, "qv-fg-text", true);
      title->set_xalign(0);
      lines->pack_start(*title, false, false);
      const std::string contact =
          joinTexts({textOf(person.value("phone", Json())), textOf(person.value("email", Json()))}, " · ");
      // An empty contact adds no second line, so the name stands alone.
      if (!contact.empty()) {
        Gtk::Label* sub = ui::makeText(contact, 11.5, 400, "qv-fg-muted", true);
        sub->set_xalign(0);
        lines->pack_start(*sub, false, false);
      }
      row->add(*lines);
      area_->pack_start(*row, false, false);
    }
  }
  // Needed on each redraw: the show_all in the constructor doesn't reach widgets added afterwards.
  area_->show_all();
}

void showCareStaffPicker(Gtk::Widget& context, Scope& scope, std::function<void(std::optional<Json>)> done) {
  // For a widget outside any window, get_toplevel returns a widget that is no window, and the
  // parent becomes null.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new CareStaffPicker(parent, scope, std::move(done));
  dialog->present();
}

}  // namespace qv::care
