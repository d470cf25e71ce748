/*
 * Builds a picker row once and refills it for whichever person it is to show. The constructor lays
 * out the widgets and connects the handlers; bind then stores the row's and the person's places,
 * which the handlers read only when they fire, so a recycled row reports its latest binding. bind
 * ends in setChosen, which can also be called alone for a tick that changes no person.
 */
#include "app/ui_kit/ui_kit_person_rows.h"

#include "app/ui_kit/ui_kit_check_square.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

namespace {

void setLabelIfChanged(Gtk::Label& label, const std::string& text) {
  if (label.get_text() != text) label.set_text(text);
}

}  // namespace

PersonPickRow::PersonPickRow(bool single, const Actions& actions, double avatarSize)
    : HoverRegion("", single ? AccessibleRole::pushButton : AccessibleRole::checkBox, [this] { actions_.tap(person_); }),
      actions_(actions),
      box_(Gtk::ORIENTATION_HORIZONTAL, 10,
           [this](const AppPalette& p) {
             return BoxDecoration{chosen_ ? p.selectedFill : status::clear, status::clear, 0, 8};
           },
           Padding{8, 6, 10, 6}),
      avatar_(std::nullopt, std::nullopt, std::nullopt, avatarSize),
      texts_(Gtk::ORIENTATION_VERTICAL, 1) {
  set_margin_bottom(2);
  // A click leaves the keyboard in the search field, so the next name can be typed at once.
  set_focus_on_click(false);
  avatar_.set_valign(Gtk::ALIGN_CENTER);
  box_.content().pack_start(avatar_, false, false);
  texts_.set_valign(Gtk::ALIGN_CENTER);
  name_ = makeText("", 13.5, 500, "qv-fg-text", true);
  name_->set_xalign(0);
  texts_.pack_start(*name_, false, false);
  second_ = makeText("", 11.5, 400, "qv-fg-muted", true);
  second_->set_xalign(0);
  // bind decides whether this line shows; without this, a show_all on a parent would bring an
  // empty line back.
  second_->set_no_show_all(true);
  texts_.pack_start(*second_, false, false);
  box_.content().pack_start(texts_, true, true);
  if (single) {
    mark_ = makeIcon(glyph::check, 18, "qv-fg-accent");
    mark_->set_no_show_all(true);
    box_.content().pack_end(*mark_, false, false);
  } else {
    check_ = Gtk::make_managed<CheckSquare>(false);
    check_->set_valign(Gtk::ALIGN_CENTER);
    box_.content().pack_end(*check_, false, false);
  }
  add(box_);
  // The false at the end connects this ahead of the row's default key handler, and returning true
  // stops Up and Down here even when no move action is set.
  signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if (event->keyval != GDK_KEY_Down && event->keyval != GDK_KEY_Up) return false;
        if (actions_.move) actions_.move(row_, event->keyval == GDK_KEY_Down ? 1 : -1);
        return true;
      },
      false);
  signal_focus_in_event().connect([this](GdkEventFocus*) {
    if (actions_.focused) actions_.focused(row_);
    return false;
  });
}

void PersonPickRow::bind(std::size_t row, std::size_t person, const Person& shown, bool chosen) {
  row_ = row;
  person_ = person;
  // Another person's square starts in that person's state instead of running to it.
  if (check_ && shown.id != id_ && check_->checked() != chosen) {
    // Destroying the old square also takes it out of the box, so check_ has to be replaced at
    // once. A ticked row reused for someone unticked gets a new square built with false; for the
    // same person the existing square stays and setChosen changes it.
    gtk_widget_destroy(GTK_WIDGET(check_->gobj()));
    check_ = Gtk::make_managed<CheckSquare>(chosen);
    check_->set_valign(Gtk::ALIGN_CENTER);
    box_.content().pack_end(*check_, false, false);
    check_->show();
  }
  id_ = shown.id;
  if (accessibleName(*this) != shown.name) setAccessibleName(*this, shown.name);
  avatar_.show(shown.name, std::nullopt, shown.avatarUrl);
  setLabelIfChanged(*name_, shown.name);
  setLabelIfChanged(*second_, shown.second);
  second_->set_visible(!shown.second.empty());
  setChosen(chosen);
}

void PersonPickRow::setChosen(bool chosen) {
  // The square and the mark are set before the early return, which only spares repainting an
  // unchanged background.
  if (check_) check_->setChecked(chosen);
  if (mark_) mark_->set_visible(chosen);
  if (chosen == chosen_) return;
  chosen_ = chosen;
  box_.queue_draw();
}

}  // namespace qv::ui
