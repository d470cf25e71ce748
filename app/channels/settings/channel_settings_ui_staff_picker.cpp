/*
 * Shows staff in a searchable virtual list and answers with the chosen ids. staff_, ids_ and
 * texts_ run parallel and are indexed by person, while shown_ maps each visible row to a person.
 * Typing changes query_, then filter() recomputes shown_ and resets the list. A tap finishes at
 * once in single mode; otherwise it toggles the id in chosen_ and updates the footer and the row.
 */
#include "app/channels/settings/channel_settings_ui_staff_picker.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/channels/settings/channel_settings_kit.h"
#include "app/ui_kit/ui_kit_dialog_veil.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_person_rows.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

constexpr int kPickerWidth = 440;
constexpr int kPickerHeight = 540;
constexpr int kStaffRowEstimate = 50;

// Gives an empty string for an entry that is not an object, so such an entry still keeps its place
// in the parallel lists.
std::string staffField(const Json& person, const char* key) {
  return person.is_object() ? jsonTextForm(person.value(key, Json())) : std::string();
}

// Keeps the order of staff: text i belongs to person i, which lets search matches serve as indexes
// into staff_ and ids_.
std::vector<std::string> searchTexts(const std::vector<Json>& staff) {
  std::vector<std::string> texts;
  texts.reserve(staff.size());
  for (const Json& person : staff) texts.push_back(staffSearchText(person));
  return texts;
}

// Lower case of the ASCII letters; the search folds the rest.
std::string lowered(std::string text) {
  // Only bytes from 'A' to 'Z' change, for example 'T' (84) to 't' (116). Bytes of multi-byte
  // UTF-8 letters pass through untouched.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

}  // namespace

std::string staffSearchText(const Json& person) {
  return staffField(person, "name") + " " + staffField(person, "email") + " " + staffField(person, "username");
}

// texts_ is built from the member staff_, since the parameter has been moved from by then. This
// needs staff_ to be declared before texts_.
ChannelStaffPicker::ChannelStaffPicker(Gtk::Window* parent, std::vector<Json> staff, bool single,
                                       std::vector<std::string> selected, Done done)
    : AnswerDialog(std::move(done), std::nullopt),
      staff_(std::move(staff)),
      single_(single),
      chosen_(std::move(selected)),
      texts_(searchTexts(staff_)),
      root_(Gtk::ORIENTATION_VERTICAL, 0) {
  const std::string title =
      single_ ? translateText("Chọn người quản lý kênh") : translateText("Nhân viên phụ trách kênh");
  ui::prepareModalWindow(*this, parent);
  set_name("staff-picker");
  setAccessible(*this, title, AccessibleRole::dialog);
  set_default_size(kPickerWidth, kPickerHeight);
  set_size_request(kPickerWidth, kPickerHeight);
  root_.set_margin_start(18);
  root_.set_margin_end(18);
  root_.set_margin_top(16);
  root_.set_margin_bottom(14);
  auto* heading = ui::makeText(title, 16, 500, "qv-fg-text", true);
  heading->set_xalign(0);
  root_.pack_start(*heading, false, false);

  // Filled before the list exists, because its row callbacks look up ids_ by person.
  ids_.reserve(staff_.size());
  for (const Json& person : staff_) ids_.push_back(staffField(person, "id"));
  search_.set_placeholder_text(translateText("Tìm nhân viên…"));
  search_.set_name("staff-picker-search");
  ui::setEntryPrefixGlyph(search_, ui::glyph::searchIndex);
  setAccessible(search_, translateText("Tìm nhân viên…"), AccessibleRole::textEntry);
  search_.set_margin_top(12);
  search_.set_margin_bottom(8);
  search_.signal_changed().connect([this] {
    std::string query = lowered(trimmedText(search_.get_text()));
    // Typing a trailing blank, as in "an" to "an ", leaves the trimmed query equal, so the list
    // keeps its scroll position.
    if (query == query_) return;
    query_ = std::move(query);
    filter();
    if (list_) list_->scrollToIndex(0);
  });
  root_.pack_start(search_, false, false);

  VirtualListRows rows;
  ui::PersonPickRow::Actions actions{[this](std::size_t person) { tapped(person); }, {}, {}};
  rows.create = [this, actions](int) { return Gtk::make_managed<ui::PersonPickRow>(single_, actions, 32); };
  rows.bind = [this](Gtk::Widget& widget, std::size_t row) {
    // Rows must go through shown_: with shown_ = {2, 5}, row 1 shows staff_[5]. The person index
    // is handed to the row too, and it is what tapped() receives.
    const std::size_t person = shown_[row];
    const Json& data = staff_[person];
    std::string second = staffField(data, "email");
    if (second.empty()) second = staffField(data, "username");
    const std::string avatar = staffField(data, "avatar");
    static_cast<ui::PersonPickRow&>(widget).bind(
        row, person,
        {ids_[person], staffField(data, "name"), second,
         avatar.empty() ? std::nullopt : std::optional<std::string>(avatar)},
        isChosen(ids_[person]));
  };
  rows.estimateHeight = [](std::size_t) { return kStaffRowEstimate; };
  // Rows are identified by staff id, since a person's row number changes with the query.
  rows.idOf = [this](std::size_t row) { return ids_[shown_[row]]; };
  shown_ = texts_.matching(query_);
  // The callback moves focus to the first visible row and returns false when there is none, as
  // after a search without matches.
  list_ = Gtk::make_managed<ui::PersonPickRows>(shown_.size(), std::move(rows), [this] {
    Gtk::Widget* row = shown_.empty() ? nullptr : list_->widgetFor(list_->firstVisibleIndex());
    if (row) row->grab_focus();
    return row != nullptr;
  });
  list_->set_name("staff-picker-list");
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*list_);
  root_.pack_start(*scroller, true, true);

  // In single mode count_ and done_ stay null, because the first tap already answers.
  if (!single_) {
    auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    footer->set_margin_top(10);
    count_ = ui::makeText("", 12.5, 400, "qv-fg-muted", true);
    count_->set_name("staff-picker-count");
    count_->set_xalign(0);
    footer->pack_start(*count_, true, true);
    footer->pack_start(*ui::buildDialogCancelButton([this] { finish(std::nullopt); }), false, false);
    done_ = Gtk::make_managed<Gtk::Button>(translateText("Xong"));
    done_->set_name("staff-picker-done");
    done_->get_style_context()->add_class("suggested-action");
    ui::keepDialogButtonHeight(*done_);
    // Confirming with nobody chosen answers an empty list, which differs from the nullopt of
    // cancelling.
    done_->signal_clicked().connect([this] { finish(chosen_); });
    footer->pack_start(*done_, false, false);
    root_.pack_start(*footer, false, false);
  }
  add(root_);
  updateFooter();
  if (parent) ui::placeUnderOpeningControl(*this, *parent);
  show_all();
  search_.grab_focus();
}

ChannelStaffPicker::~ChannelStaffPicker() { answerIfUnfinished(); }

bool ChannelStaffPicker::isChosen(const std::string& id) const {
  return std::find(chosen_.begin(), chosen_.end(), id) != chosen_.end();
}

// chosen_ is left alone, so people hidden by the query stay chosen and counted.
void ChannelStaffPicker::filter() {
  shown_ = texts_.matching(query_);
  if (list_) list_->reset(shown_.size());
}

void ChannelStaffPicker::updateFooter() {
  if (count_) count_->set_text(translateText("Đã chọn {length}", {{"length", std::to_string(chosen_.size())}}));
}

void ChannelStaffPicker::tapped(std::size_t person) {
  if (person >= staff_.size()) return;
  // The reference points into ids_, not chosen_, so it stays valid through the push_back or erase
  // below.
  const std::string& id = ids_[person];
  if (single_) {
    finish(std::vector<std::string>{id});
    return;
  }
  const auto at = std::find(chosen_.begin(), chosen_.end(), id);
  // A person removed and added again goes to the end: from {a, b}, tapping a twice gives {b, a}.
  if (at == chosen_.end()) {
    chosen_.push_back(id);
  } else {
    chosen_.erase(at);
  }
  updateFooter();
  // The binary search relies on shown_ being in ascending staff order. With shown_ = {2, 5, 9},
  // person 5 gives row 1, while person 7 lands on 9 and returns as not shown.
  const auto row = std::lower_bound(shown_.begin(), shown_.end(), person);
  if (row == shown_.end() || *row != person) return;
  // A row without a widget needs no update here, as bind reads isChosen() when the row is next
  // bound.
  if (Gtk::Widget* widget = list_->widgetFor(static_cast<std::size_t>(row - shown_.begin()))) {
    static_cast<ui::PersonPickRow*>(widget)->setChosen(isChosen(id));
  }
}

ChannelStaffPicker* pickChannelStaff(Gtk::Widget& context, std::vector<Json> staff, std::vector<std::string> chosen,
                                     bool single, std::function<void(ChosenStaff)> done) {
  // The cast gives null when the toplevel is not a window; the constructor then skips placing the
  // dialog under its opener.
  auto* dialog = new ChannelStaffPicker(dynamic_cast<Gtk::Window*>(context.get_toplevel()), std::move(staff), single,
                                        std::move(chosen), std::move(done));
  ui::setThemeScope(*dialog, ui::brightnessOf(context));
  return dialog;
}

}  // namespace qv::channels
