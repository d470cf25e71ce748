/*
 * Runs the dialog that picks one or several people and answers through finish: people, an empty
 * list for nobody, or none for a cancel. The constructor builds the widgets, then reads and
 * watches a loader; each load passes through showLoad, which refills ids_ and finder_ and calls
 * filter. filter writes shown_, the places of the matching people, and the virtual list's
 * callbacks read it when they run. Two kinds of index therefore meet here: a row indexes shown_,
 * while the place found there indexes ids_ and the loaded list.
 */
#include "app/tasks/tasks_ui_people_picker.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_check_square.h"
#include "app/ui_kit/ui_kit_date_picker.h"
#include "app/ui_kit/ui_kit_dialog_veil.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_person_rows.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_view.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::AppPalette;
using ui::translateText;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 540;
// A row with an email: the 30 px avatar or the two lines of text, its padding and the gap below.
constexpr int kRowEstimate = 46;

// An entry that is not an object gives an empty text before any key is looked up, so its row still
// binds, with blank texts.
std::string textAt(const Json& person, const char* key) {
  return person.is_object() ? jsonTextForm(person.value(key, Json())) : std::string();
}

}  // namespace

// pick_ is declared before selection_, so it is already filled when selection_ copies from it.
// Taps change the copy only; pick_.selectedIds keeps the choice the dialog opened with.
PeoplePickerDialog::PeoplePickerDialog(Gtk::Window* parent, Scope& scope, PeoplePick pick, Done done,
                                       PeopleLeftOut leftOut)
    : AnswerDialog(std::move(done), std::nullopt),
      pick_(std::move(pick)),
      leftOut_(std::move(leftOut)),
      selection_(pick_.selectedIds),
      root_(Gtk::ORIENTATION_VERTICAL, 0),
      area_(Gtk::ORIENTATION_VERTICAL, 0) {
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
    // Blanks at both ends are cut: "  Lan " has its first letter at 2 and its last at 4, so 4 - 2
    // + 1 = 3 characters remain, "Lan". A text of blanks alone becomes the empty query.
    std::string query =
        first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // Typing a space after a word changes the field but not the query, so the rows and the scroll
    // position stay as they are.
    if (query == query_) return;
    query_ = std::move(query);
    filter();
    // A new query shows its first matches.
    if (list_) list_->scrollToIndex(0);
  });
  search_.signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        // The handler is connected to run before the entry's own, which would otherwise get the
        // Down key first. With no rows to go to, false leaves the key to the entry.
        if (event->keyval != GDK_KEY_Down || shown_.empty()) return false;
        focusRow(0);
        return true;
      },
      false);
  root_.pack_start(search_, false, false);
  root_.pack_start(area_, true, true);

  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->set_margin_top(10);
  // count_ and done_ are made only for a multiple choice and stay null otherwise, which is why
  // updateFooter tests both.
  if (!pick_.single) {
    count_ = ui::makeText("", 12.5, 400, "qv-fg-muted", true);
    count_->set_xalign(0);
    footer->pack_start(*count_, true, true);
  } else {
    footer->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
    // Offered only if the dialog opened with somebody selected. The empty list it answers means
    // nobody, unlike the cancel button's none, which leaves the caller without a choice.
    if (pick_.allowEmpty && !pick_.selectedIds.empty()) {
      auto* none = Gtk::make_managed<Gtk::Button>(translateText("Bỏ chọn"));
      none->get_style_context()->add_class("flat");
      none->signal_clicked().connect([this] { finish(std::vector<Json>{}); });
      footer->pack_start(*none, false, false);
    }
  }
  footer->pack_start(*ui::buildDialogCancelButton([this] { finish(std::nullopt); }), false, false);
  if (!pick_.single) {
    done_ = Gtk::make_managed<Gtk::Button>(translateText("Xong"));
    done_->get_style_context()->add_class("suggested-action");
    ui::keepDialogButtonHeight(*done_);
    // The people and the selection are read at the click, so the answer comes from the latest load
    // and not from the one the dialog opened with.
    done_->signal_clicked().connect([this] { finish(chosenPeople(people(), selection_)); });
    footer->pack_start(*done_, false, false);
  }
  root_.pack_start(*footer, false, false);
  add(root_);

  const auto& loader = pick_.projectId ? projectMembersProvider(*pick_.projectId) : staffListProvider;
  // This first value is what the showLoad call below draws. The listener likewise stores the new
  // load before redrawing, because the row callbacks read load_ directly.
  load_ = scope.read(loader);
  watch_ = scope.listen(loader, [this](const MapListLoad& load) {
    load_ = load;
    showLoad();
  });
  showLoad();
  updateFooter();
  if (parent) ui::placeUnderOpeningControl(*this, *parent);
  show_all();
  search_.grab_focus();
}

PeoplePickerDialog::~PeoplePickerDialog() { answerIfUnfinished(); }

// Gives a copy, empty while no list is loaded.
std::vector<Json> PeoplePickerDialog::people() const { return load_.value.value_or(std::vector<Json>{}); }

void PeoplePickerDialog::updateFooter() {
  // Counts every selected id, also those the current query hides.
  if (count_) count_->set_text(translateText("Đã chọn {length}", {{"length", std::to_string(selection_.size())}}));
  if (done_) done_->set_sensitive(pick_.allowEmpty || !selection_.empty());
}

void PeoplePickerDialog::showLoad() {
  if (status_) gtk_widget_destroy(GTK_WIDGET(status_->gobj()));
  status_ = nullptr;
  // Without a value everything derived from the old list is emptied too, since the row callbacks
  // dereference load_.value. With finder_ gone filter returns at once, but query_ still follows
  // the typing and is applied when a list arrives.
  if (!load_.value) {
    finder_.reset();
    ids_.clear();
    shown_.clear();
    if (list_) list_->reset(0);
    if (scroller_) scroller_->hide();
    if (load_.error) {
      auto* failure = ui::makeText(*load_.error, 12.5, 400, "qv-fg-muted");
      failure->set_line_wrap(true);
      status_ = failure;
    } else {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_size_request(20, 20);
      spinner->start();
      status_ = spinner;
    }
    status_->set_margin_top(16);
    area_.pack_start(*status_, false, false);
    // A load that comes after the constructor's show_all adds a widget nothing else would show.
    status_->show();
    return;
  }
  // ids_ runs parallel to the loaded list, place for place, and must be complete before filter,
  // which looks up left-out people in it.
  ids_.clear();
  ids_.reserve(load_.value->size());
  for (const Json& person : *load_.value) ids_.push_back(personIdText(person));
  finder_.emplace(*load_.value);
  filter();
  if (scroller_) scroller_->show();
}

void PeoplePickerDialog::filter() {
  if (!finder_) return;
  shown_ = finder_->matching(query_);
  if (!leftOut_.ids.empty()) {
    // Erasing keeps the remaining places in ascending order, which the search in tapped depends
    // on: {0, 2, 5} without person 2 becomes {0, 5}.
    std::erase_if(shown_, [this](std::size_t at) { return leftOut_.ids.count(ids_[at]) > 0; });
  }
  showEmptyText();
  // The list is built once, on the first filter with people loaded. Later calls only give it the
  // new row count, as its callbacks look up shown_ and load_ afresh.
  if (list_) {
    list_->reset(shown_.size());
    return;
  }
  VirtualListRows rows;
  ui::PersonPickRow::Actions actions{[this](std::size_t person) { tapped(person); },
                             [this](std::size_t row, int step) { moveFocus(row, step); },
                             [this](std::size_t row) { revealRow(row); }};
  rows.create = [this, actions](int) { return Gtk::make_managed<ui::PersonPickRow>(pick_.single, actions); };
  rows.bind = [this](Gtk::Widget& widget, std::size_t row) {
    // With shown_ {1, 4}, row 1 binds person 4, whose id is ids_[4].
    const std::size_t person = shown_[row];
    const Json& data = (*load_.value)[person];
    static_cast<ui::PersonPickRow&>(widget).bind(
        row, person, {ids_[person], textAt(data, "name"), textAt(data, "email"), httpAvatarUrl(data)},
        selection_.count(ids_[person]) > 0);
  };
  rows.estimateHeight = [](std::size_t) { return kRowEstimate; };
  // The identity is the person's id and not the row number, so it stays with the person when a new
  // query moves the row.
  rows.idOf = [this](std::size_t row) { return ids_[shown_[row]]; };
  rows.lookOf = [this](std::size_t row) { return textAt((*load_.value)[shown_[row]], "email").empty() ? 0 : 1; };
  list_ = Gtk::make_managed<ui::PersonPickRows>(shown_.size(), std::move(rows), [this] {
    Gtk::Widget* row = shown_.empty() ? nullptr : list_->widgetFor(list_->firstVisibleIndex());
    if (row) row->grab_focus();
    return row != nullptr;
  });
  list_->signalRangeChanged().connect([this](std::size_t, std::size_t) {
    // Completes a focusRow call whose row had no widget. If the row still has none, the wish stays
    // for the next change of range; otherwise it is cleared before the focus moves, so it is
    // carried out once.
    if (!focusWanted_) return;
    const std::size_t at = *focusWanted_;
    if (Gtk::Widget* row = at < shown_.size() ? list_->widgetFor(at) : nullptr) {
      focusWanted_.reset();
      row->grab_focus();
    }
  });
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*list_);
  area_.pack_start(*scroller, true, true);
  scroller->show_all();
  scroller_ = scroller;
}

void PeoplePickerDialog::showEmptyText() {
  if (!leftOut_.emptyText) return;
  if (!empty_) {
    auto* text = ui::makeText(*leftOut_.emptyText, 12.5, 400, "qv-fg-muted", true);
    text->set_margin_top(16);
    // Keeps the constructor's show_all from revealing the text while people are listed; from here
    // on only set_visible decides.
    text->set_no_show_all(true);
    area_.pack_start(*text, false, false);
    empty_ = text;
  }
  empty_->set_visible(shown_.empty());
}

void PeoplePickerDialog::tapped(std::size_t person) {
  if (!load_.value || person >= load_.value->size()) return;
  // A single choice answers with the tapped person directly and leaves selection_ alone.
  if (pick_.single) {
    finish(std::vector<Json>{(*load_.value)[person]});
    return;
  }
  toggleSelection(selection_, ids_[person]);
  updateFooter();
  // shown_ keeps the list's order, so the person's row is found by halving.
  const auto row = std::lower_bound(shown_.begin(), shown_.end(), person);
  // The search stops at the first place not below person, so a match must be checked: in {1, 4,
  // 9}, person 4 is row 1, but person 5 stops at 9 and has no row to update.
  if (row == shown_.end() || *row != person) return;
  const auto at = static_cast<std::size_t>(row - shown_.begin());
  // A row without a widget needs no update, because bind reads selection_ when it gets one.
  if (Gtk::Widget* widget = list_->widgetFor(at)) {
    static_cast<ui::PersonPickRow*>(widget)->setChosen(selection_.count(ids_[person]) > 0);
  }
}

void PeoplePickerDialog::moveFocus(std::size_t from, int step) {
  // Row 0 is handled first because from is unsigned and from - 1 would wrap round. Going down from
  // the last row does nothing.
  if (step < 0 && from == 0) {
    search_.grab_focus();
    return;
  }
  const std::size_t to = step < 0 ? from - 1 : from + 1;
  if (to < shown_.size()) focusRow(to);
}

void PeoplePickerDialog::focusRow(std::size_t at) {
  if (Gtk::Widget* row = list_ ? list_->widgetFor(at) : nullptr) {
    row->grab_focus();
    return;
  }
  // The row has no widget yet: it gets one once the list has scrolled to it.
  focusWanted_ = at;
  // Must follow the note in focusWanted_, since the scroll can change the range and the range
  // handler looks for it.
  revealRow(at);
}

void PeoplePickerDialog::revealRow(std::size_t at) {
  if (!list_ || at >= shown_.size()) return;
  const std::int64_t top = list_->rowTop(at);
  const std::int64_t viewTop = list_->viewportTop();
  const auto page = static_cast<std::int64_t>(list_->verticalAdjustment()->get_page_size());
  // With the view at 100 and a page of 400, a row at 90 is aligned to the top, and a row at 480
  // that is 46 high ends at 526, past 500, so it is aligned to the bottom. A row wholly in view
  // causes no scroll.
  if (top < viewTop) {
    list_->scrollToIndex(at, VirtualListAlign::Start);
  } else if (top + list_->rowHeight(at) > viewTop + page) {
    list_->scrollToIndex(at, VirtualListAlign::End);
  }
}

PeoplePickerDialog* pickPeople(Gtk::Widget& context, PeoplePick pick, std::function<void(PickedPeople)> done,
                               PeopleLeftOut leftOut) {
  Scope* scope = taskScopeOf(context);
  // Without a scope there is nothing to load from, so done gets a cancel before this function
  // returns, and the caller gets null instead of a dialog.
  if (!scope) {
    if (done) done(std::nullopt);
    return nullptr;
  }
  auto* dialog = new PeoplePickerDialog(dynamic_cast<Gtk::Window*>(context.get_toplevel()), *scope, std::move(pick),
                                        std::move(done), std::move(leftOut));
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
  // The year is taken from the local time zone at each call, so the offered range moves on with
  // the user's own New Year.
  return ui::pickDate(context, initial, taskDatePickOptions(title, core::TimeZone::local().today().year),
                      std::move(done));
}

}  // namespace qv::tasks
