/*
 * Runs two modal dialogs that ask before an approval item is decided: a plain confirmation, and a
 * form for the reason behind a rejection or cancellation. Both report through the completion
 * callback by calling finish, with an empty optional when they are dismissed. The reason form
 * keeps its state in members (reason text, chosen period and people, cached server answers, ticked
 * KPIs), and its handlers change that state and then ask for a refresh. A refresh runs later from
 * the idle loop and rebuilds the widget tree from the state, so handlers don't patch widgets in
 * place. KPI data loads in two steps, first the context with its defaults, then the items for each
 * pair of person and period.
 */
#include "app/approvals/approvals_ui_dialogs.h"

#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <algorithm>

#include "app/approvals/approvals_state.h"
#include "app/approvals/approvals_ui_pieces.h"
#include "app/approvals/approvals_values.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::approvals {

using core::translateText;
using core::trimmedText;

namespace {
constexpr std::uint32_t kCancelRgb = 0xF97316;
constexpr std::uint32_t kKpiVioletRgb = 0x8B5CF6;
constexpr std::uint32_t kKpiTintRgb = 0x7C3AED;
constexpr std::uint32_t kAvatarRgb = 0x6366F1;
constexpr std::uint32_t kAvatarInkRgb = 0x818CF8;

// Lower-cases the type label for use in the middle of a title. g_utf8_strdown is used because the
// labels hold accented letters that a bytewise tolower would miss. It returns a new buffer, so the
// text is copied into the string before g_free, and a null result falls back to the label
// unchanged.
std::string lowerLabel(const Json& item) {
  const std::string label = approvalTypeInfo(approvalTypeKey(item)).label;
  gchar* down = g_utf8_strdown(label.c_str(), -1);
  std::string out = down ? down : label;
  g_free(down);
  return out;
}

// Null when the widget's topmost ancestor is not a window, for instance when it has not been
// placed in one yet. Both dialogs accept a null parent and then use a fixed size.
Gtk::Window* windowOf(Gtk::Widget& context) { return dynamic_cast<Gtk::Window*>(context.get_toplevel()); }
}  // namespace

// ---- The approve confirmation

ApproveConfirmDialog::ApproveConfirmDialog(Gtk::Window* parent, const Json& item, const std::string& amountText,
                                           Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Duyệt {toLowerCase}?", {{"toLowerCase", lowerLabel(item)}});
  setAccessible(*this, title, AccessibleRole::dialog);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  Gtk::Widget* card = buildApprovalSummaryCard(item, amountText);
  card->set_margin_start(20);
  card->set_margin_end(20);
  card->set_margin_top(16);
  card->set_margin_bottom(16);
  body->pack_start(*card, false, false);
  // This button answers false, while closing the frame answers with an empty optional, so the
  // caller can tell an explicit refusal from a dismissal.
  auto* cancel = Gtk::make_managed<ui::RichDialogButton>(translateText("Thôi"), ui::RichBtnKind::text,
                                                         [this] { finish(false); });
  auto* confirm = Gtk::make_managed<ui::RichDialogButton>(translateText("Xác nhận duyệt"), ui::RichBtnKind::primary,
                                                          [this] { finish(true); }, ui::glyph::check,
                                                          ui::status::success);
  confirm->set_name("approval-confirm");
  confirm->set_can_focus(true);
  confirm_ = confirm;
  add(*buildApprovalDialogFrame(ui::glyph::check, ui::status::success, title, item, *body, {cancel, confirm}, 480,
                                buildApprovalNote(translateText("Người gửi sẽ nhận thông báo kết quả")),
                                [this] { finish(std::nullopt); }));
  // Follows the parent's width less 40 px, held between 280 and 480: a parent 400 wide gives 360,
  // one 300 wide gives 280, and one 1000 wide gives 480. The height of -1 leaves it to the
  // content.
  set_default_size(parent ? std::min(480, std::max(280, parent->get_width() - 40)) : 480, -1);
  show_all();
  confirm->grab_focus();
}

void showApproveConfirm(Gtk::Widget& context, const Json& item, const std::string& amountText,
                        std::function<void(std::optional<bool>)> done) {
  // The pointer is not kept here, so the caller learns the outcome only through done.
  new ApproveConfirmDialog(windowOf(context), item, amountText, std::move(done));
}

// ---- The reason dialog

ApprovalReasonDialog::ApprovalReasonDialog(Gtk::Window* parent, Scope& scope, const Json& item, bool isCancel,
                                           const std::string& amountText, Done done)
    : AnswerDialog(std::move(done), std::nullopt), scope_(&scope), item_(item), isCancel_(isCancel),
      amountText_(amountText) {
  // The scope is kept by address and used for later server calls, so it must outlive the dialog.
  // The reason field is a member that survives rebuilds, which is why it is set up once here and
  // not in rebuild.
  ui::prepareModalWindow(*this, parent);
  reasonField_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  reasonField_.set_name("approval-reason");
  reasonField_.set_left_margin(10);
  reasonField_.set_right_margin(10);
  reasonField_.set_top_margin(8);
  reasonField_.set_bottom_margin(8);
  reasonField_.get_buffer()->signal_changed().connect([this] { refresh(); });
  rebuild();
  show_all();
  reasonField_.grab_focus();
  // Comes after the first rebuild, so the form can already be typed in while the KPI context is on
  // its way. Cancelling, or an item without the flag, sends no request at all.
  if (kpiOnReject()) loadKpiContext();
}

// The server and idle callbacks hold only a weak pointer to alive_, which expires when this
// object's members are destroyed, so a late callback returns before it touches the dialog.
ApprovalReasonDialog::~ApprovalReasonDialog() {
  *alive_ = false;
  answerIfUnfinished();
}

// A cancellation never records KPIs, even when the item carries the flag.
bool ApprovalReasonDialog::kpiOnReject() const { return !isCancel_ && approvalFlag(item_, "kpi_on_reject"); }

// Needs the flag on the item, a context that has arrived, and the context's own consent. It is
// false while loading and after a failed load, so the section stays hidden and submit sends no
// violations.
bool ApprovalReasonDialog::kpiShown() const { return kpiOnReject() && kpiContext_ && approvalFlag(*kpiContext_, "show"); }

// Fetches the periods, people and defaults for the KPI section. On success the defaults become the
// selection and the items for them are requested at once; on failure the dialog still works as a
// plain reason form.
void ApprovalReasonDialog::loadKpiContext() {
  kpiContextLoading_ = true;
  refresh();
  callApprovalApi(*scope_, "kpi_context", approvalItemKey(item_),
                  [this, alive = std::weak_ptr<bool>(alive_)](server::Outcome outcome) {
                    // The dialog may be gone, or may have answered already but not been destroyed
                    // yet; in both cases the reply is dropped.
                    if (alive.expired() || finished()) return;
                    if (outcome.ok()) {
                      // A reply of another JSON type is replaced with an empty object, so the
                      // lookups below have an object to read from.
                      kpiContext_ = outcome.value.is_object() ? outcome.value : Json::object();
                      const std::string period = approvalField(*kpiContext_, "default_period_id");
                      // Without a default the period stays unset, and the section asks the user to
                      // pick one before items are loaded.
                      if (!period.empty()) selectedPeriodId_ = period;
                      const Json people = kpiContext_->value("default_user_ids", Json());
                      if (people.is_array()) {
                        for (const Json& id : people) {
                          const std::string text = approvalText(id);
                          // Keeps the server's order and skips repeats: 7, 7, 9 selects 7 and 9. A
                          // repeated id would show the same person's block twice and list their
                          // items twice.
                          if (std::find(selectedPersonIds_.begin(), selectedPersonIds_.end(), text) ==
                              selectedPersonIds_.end()) {
                            selectedPersonIds_.push_back(text);
                          }
                        }
                      }
                      kpiContextLoading_ = false;
                      loadKpiItems();
                    } else {
                      // A failure is stored as a context that says not to show the section, so
                      // kpiShown needs no separate error state and rebuild can print the message
                      // from the same "reason" field a normal reply uses.
                      kpiContext_ = Json{{"show", false}, {"reason", server::errorText(*outcome.failure)}};
                    }
                    kpiContextLoading_ = false;
                    refresh();
                  });
}

// Key shared by the answer, error and loading collections. Person u7 in period p3 gives "u7|p3".
// Because the period is part of it, an answer that arrives after the user has moved to another
// period is filed under its own period and cannot appear under the new one.
std::string ApprovalReasonDialog::keyOf(const std::string& personId) const {
  return personId + "|" + selectedPeriodId_.value_or("");
}

// Requests the items of the selected people for the selected period, one call per person, and only
// for pairs not yet known. It can be called after any change of selection: going back to an
// earlier period finds the stored answers and sends nothing.
void ApprovalReasonDialog::loadKpiItems() {
  if (!selectedPeriodId_) return;
  for (const std::string& person : selectedPersonIds_) {
    const std::string key = keyOf(person);
    // Skips pairs already answered or in flight. A failed pair is in neither collection, so the
    // next change of person or period tries it again.
    if (kpiAnswers_.contains(key) || kpiLoadingKeys_.contains(key)) continue;
    // Marked before the call goes out, so a second pass during the wait does not send the same
    // request twice. The old error is cleared too, so the person's block shows a spinner in place
    // of the message.
    kpiLoadingKeys_.insert(key);
    kpiErrors_.erase(key);
    callApprovalApi(*scope_, "kpi_items", Json{{"user_id", person}, {"period_id", *selectedPeriodId_}},
                    [this, key, alive = std::weak_ptr<bool>(alive_)](server::Outcome outcome) {
                      if (alive.expired() || finished()) return;
                      if (outcome.ok()) {
                        kpiAnswers_[key] = outcome.value.is_object() ? outcome.value : Json::object();
                      } else {
                        kpiErrors_[key] = server::errorText(*outcome.failure);
                      }
                      kpiLoadingKeys_.erase(key);
                      refresh();
                    });
  }
  refresh();
}

// Returns an empty list for no period, no answer yet and an answer without items alike. Code that
// must tell these apart, such as buildPersonBlock, looks in kpiAnswers_ directly.
std::vector<Json> ApprovalReasonDialog::kpiItemsOf(const std::string& personId) const {
  if (!selectedPeriodId_) return {};
  const auto found = kpiAnswers_.find(keyOf(personId));
  return found == kpiAnswers_.end() ? std::vector<Json>{} : approvalMapsOf(found->second, "items");
}

// Builds the list sent with the rejection, in the order the items were ticked. The points come
// from the text as it stands in the entry, not from the item's default.
Json ApprovalReasonDialog::collectKpiViolations() const {
  Json list = Json::array();
  for (const auto& [id, person] : checkedKpis_) {
    const auto field = pointsFields_.find(id);
    double points = 0;
    // Unreadable text counts as 0 here, which matters only for the running total in the footer:
    // confirmEnabled holds back the submit until each ticked item's entry reads as a number.
    if (field != pointsFields_.end()) points = parseKpiPoints(field->second->get_text()).value_or(0);
    list.push_back({{"employee_kpi_id", id}, {"user_id", person}, {"actual_points", points}});
  }
  return list;
}

// Takes its total from collectKpiViolations so the footer and the submitted data read the entries
// the same way. Two ticked items with 5 and 2.5 points are announced as 2 items and a total of
// 7.5.
std::string ApprovalReasonDialog::footerNote() const {
  if (checkedKpis_.empty()) return translateText("Không chọn KPI nào — chỉ từ chối, không trừ điểm");
  double sum = 0;
  for (const Json& violation : collectKpiViolations()) sum += violation["actual_points"].get<double>();
  return translateText("Sẽ ghi nhận {checkedCount} KPI vi phạm · trừ tổng {p} điểm",
                       {{"checkedCount", std::to_string(checkedKpis_.size())}, {"p", formatKpiPoints(sum)}});
}

// Decides whether the confirm button gets a handler in rebuild, and is asked again by submit. A
// reason of blanks alone does not count.
bool ApprovalReasonDialog::confirmEnabled() const {
  if (trimmedText(reasonField_.get_buffer()->get_text()).empty()) return false;
  // A checked item whose points do not read as a number would go out as 0 by accident.
  if (kpiShown()) {
    for (const auto& [id, person] : checkedKpis_) {
      const auto field = pointsFields_.find(id);
      if (field != pointsFields_.end() && !parseKpiPoints(field->second->get_text())) return false;
    }
  }
  return true;
}

void ApprovalReasonDialog::submit() {
  const std::string reason = trimmedText(reasonField_.get_buffer()->get_text());
  // Checked again although the button was built from the same test: a refresh waits for the idle
  // loop, so the state may have changed since the button on screen was made.
  if (reason.empty() || !confirmEnabled()) return;
  std::set<std::string> listed;
  for (const std::string& person : selectedPersonIds_) {
    for (const Json& kpi : kpiItemsOf(person)) listed.insert(approvalField(kpi, "employee_kpi_id"));
  }
  // Unselecting a person or changing the period leaves the ticks in place, so they return if the
  // user goes back. Only here are they cut down to the items listed for the current people and
  // period. An item ticked for person A is thus not sent if A has since been unselected.
  std::erase_if(checkedKpis_, [&](const auto& entry) { return !listed.contains(entry.first); });
  ApprovalReasonResult result{reason, kpiShown() ? collectKpiViolations() : Json::array()};
  finish(std::move(result));
}

// Replaces the whole text. The buffer's change signal then asks for a refresh, just as typing
// does.
void ApprovalReasonDialog::setReason(const std::string& text) { reasonField_.get_buffer()->set_text(text); }

// Adds to what is already written instead of replacing it: tapping "Thiếu thông tin" and then "Sai
// số liệu" gives "Thiếu thông tin. Sai số liệu". Tapping the same chip twice adds it twice.
void ApprovalReasonDialog::tapQuickReason(const std::string& chip) {
  const std::string current = trimmedText(reasonField_.get_buffer()->get_text());
  setReason(current.empty() ? chip : current + ". " + chip);
  auto buffer = reasonField_.get_buffer();
  // The text was set anew as a whole, so the cursor is put at the end for the user to go on typing
  // after the added phrase.
  buffer->place_cursor(buffer->end());
  refresh();
}

// Takes the wanted state and does not flip the current one, so a repeated call with the same value
// changes nothing in the list. Unticking drops the item from checkedKpis_ but keeps its entry, so
// the points typed earlier are back when it is ticked again.
void ApprovalReasonDialog::toggleKpi(const std::string& kpiId, const std::string& personId, bool checked) {
  const auto at = std::find_if(checkedKpis_.begin(), checkedKpis_.end(), [&](const auto& e) { return e.first == kpiId; });
  if (checked) {
    if (at == checkedKpis_.end()) checkedKpis_.emplace_back(kpiId, personId);
    if (!pointsFields_.contains(kpiId)) {
      // Falls back to 5 when the item has no penalty of its own, the same value buildKpiRow shows
      // as the default.
      std::string deduction = "5";
      for (const Json& kpi : kpiItemsOf(personId)) {
        if (approvalField(kpi, "employee_kpi_id") == kpiId && kpi.contains("penalty_per_event")) {
          deduction = formatKpiPoints(kpi["penalty_per_event"]);
        }
      }
      // Owned by the dialog and not managed by a container, because the rows are thrown away at
      // each rebuild while the typed text must stay.
      auto field = std::make_unique<Gtk::Entry>();
      field->set_text(deduction);
      field->set_name("approval-points-" + kpiId);
      field->set_width_chars(4);
      field->set_size_request(64, -1);
      field->set_alignment(0.5);
      field->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
      // Each edit refreshes the footer total, the entry's red border and the confirm button.
      field->signal_changed().connect([this] { refresh(); });
      pointsFields_[kpiId] = std::move(field);
    }
  } else if (at != checkedKpis_.end()) {
    checkedKpis_.erase(at);
  }
  refresh();
}

// Adds the person at the end or removes them; the order of selection is the order of the blocks on
// screen. Items ticked for a removed person stay in checkedKpis_ until submit sorts them out.
void ApprovalReasonDialog::togglePerson(const std::string& personId) {
  const auto at = std::find(selectedPersonIds_.begin(), selectedPersonIds_.end(), personId);
  if (at == selectedPersonIds_.end()) {
    selectedPersonIds_.push_back(personId);
  } else {
    selectedPersonIds_.erase(at);
  }
  loadKpiItems();
  refresh();
}

void ApprovalReasonDialog::choosePeriod(const std::string& periodId) {
  selectedPeriodId_ = periodId;
  loadKpiItems();
  refresh();
}

// The dialog keeps ownership of the returned entry. Null means the item has not been ticked so
// far.
Gtk::Entry* ApprovalReasonDialog::pointsField(const std::string& kpiId) {
  const auto found = pointsFields_.find(kpiId);
  return found == pointsFields_.end() ? nullptr : found->second.get();
}

// Merges any number of changes into one rebuild. The wait for the idle loop is also needed for
// safety of the widgets: most changes come from handlers of the very chips and check boxes that
// rebuild throws away, and those handlers must return first.
void ApprovalReasonDialog::refresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    // Cleared before the rebuild, so a change made during it can queue another pass instead of
    // being lost.
    refreshPending_ = false;
    if (!finished()) rebuild();
  });
}

// Falls back to the id when the context has not arrived or does not list the person, so a block
// still has a heading.
std::string ApprovalReasonDialog::personName(const std::string& personId) const {
  if (kpiContext_) {
    for (const Json& person : approvalMapsOf(*kpiContext_, "people")) {
      if (approvalField(person, "id") == personId) return approvalField(person, "name");
    }
  }
  return personId;
}

Gtk::Widget* ApprovalReasonDialog::buildKpiRow(const Json& kpi, const std::string& personId) {
  const std::string id = approvalField(kpi, "employee_kpi_id");
  const bool checked =
      std::any_of(checkedKpis_.begin(), checkedKpis_.end(), [&](const auto& e) { return e.first == id; });
  // The state at the previous rebuild. It differs from checked only in the first rebuild after a
  // tick or untick, which lets the card know that its look has just changed.
  const bool before = shownChecked_.contains(id);
  const ui::AppColor red = ui::status::alert;
  auto* row = Gtk::make_managed<ui::ChoiceCard>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [](const ui::AppPalette&) {
        ui::BoxDecoration look;
        look.fill = ui::status::clear;
        look.border = ui::status::clear;
        look.radius = 8;
        return look;
      },
      [red](const ui::AppPalette&) {
        ui::BoxDecoration look;
        look.fill = red.withOpacity(0.07);
        look.border = red.withOpacity(0.35);
        look.radius = 8;
        return look;
      },
      checked, before, ui::Padding{8, 6, 8, 6}, 120);
  // A tap anywhere on the row toggles its check, as its box does.
  auto* target = Gtk::make_managed<ui::HoverRegion>(approvalField(kpi, "name"), AccessibleRole::checkBox,
                                                    [this, id, personId, checked] { toggleKpi(id, personId, !checked); });
  target->set_name("approval-kpi-" + id);
  target->add(*row);
  auto* box = Gtk::make_managed<Gtk::CheckButton>();
  // Set before the signal is connected; the other way round, building a ticked row would itself
  // count as a toggle.
  box->set_active(checked);
  box->set_name("approval-kpi-check-" + id);
  box->signal_toggled().connect([this, box, id, personId] { toggleKpi(id, personId, box->get_active()); });
  row->content().pack_start(*box, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = ui::makeText(approvalField(kpi, "name"), 13, 500, "qv-fg-text");
  name->set_xalign(0);
  name->set_line_wrap(true);
  texts->pack_start(*name, false, false);
  const Json score = kpi.value("current_score", Json());
  std::string scoreText = "0";
  // A number is shown with one decimal, so 92.46 reads "92.5". A missing or null score reads "0",
  // and any other type is shown as its text.
  if (score.is_number()) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", score.get<double>());
    scoreText = text;
  } else if (!score.is_null()) {
    scoreText = approvalText(score);
  }
  const std::string deduction = kpi.contains("penalty_per_event") ? formatKpiPoints(kpi["penalty_per_event"]) : "5";
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  line->pack_start(*ui::makeText(translateText("Hiện tại "), 11.5, 400, "qv-fg-muted"), false, false);
  line->pack_start(*ui::makeText(scoreText, 11.5, 700, "qv-fg-muted"), false, false);
  line->pack_start(*ui::makeText(translateText("  ·  Trừ mặc định "), 11.5, 400, "qv-fg-muted"), false, false);
  line->pack_start(*ui::makeColouredText("-" + deduction + " đ", 11.5, 700, red), false, false);
  texts->pack_start(*line, false, false);
  row->content().pack_start(*texts, true, true);
  if (checked) {
    Gtk::Entry* field = pointsField(id);
    if (field) {
      // A widget can have only one parent, so the entry is taken out of any container that still
      // holds it before it goes into this row.
      if (field->get_parent()) field->get_parent()->remove(*field);
      // The same test confirmEnabled uses, so the red border marks the entry that keeps the
      // confirm button off.
      const bool readable = parseKpiPoints(field->get_text()).has_value();
      ui::applyCss(*field, "entry { color: " + red.css() + "; font-weight: 700; " +
                               (readable ? std::string() : "border-color: " + red.css() + "; ") + "}");
      row->content().pack_start(*ui::makeText(translateText("Trừ"), 12, 400, "qv-fg-muted"), false, false);
      row->content().pack_start(*field, false, false);
      row->content().pack_start(*ui::makeText("đ", 12, 400, "qv-fg-muted"), false, false);
    }
  }
  return target;
}

// Shows one person's state for the selected period, checked in this order: loading, error, no
// employee record, items, no items. If there is neither an answer, an error nor a running request,
// only the heading appears.
Gtk::Widget* ApprovalReasonDialog::buildPersonBlock(const std::string& personId) {
  auto* block = approvalPanel(10, {10, 10, 10, 10}, false, Gtk::ORIENTATION_VERTICAL, 6);
  block->set_name("approval-person-" + personId);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const std::string name = personName(personId);
  const ui::AppColor avatar = approvalColour(kAvatarRgb);
  auto* initials = tintedTile(*ui::makeColouredText(ui::avatarInitials(name), 11, 700, approvalColour(kAvatarInkRgb)),
                              avatar, 0.18, 28, 14);
  initials->set_valign(Gtk::ALIGN_CENTER);
  head->pack_start(*initials, false, false);
  head->pack_start(*ui::makeText(name, 13, 600, "qv-fg-text", true), false, false);
  const std::string key = keyOf(personId);
  const auto answer = kpiAnswers_.find(key);
  if (answer != kpiAnswers_.end() && answer->second.contains("employee") && answer->second["employee"].is_object()) {
    const std::string code = approvalField(answer->second["employee"], "code");
    if (!code.empty()) head->pack_start(*ui::makeText(code, 12, 400, "qv-fg-muted", true), false, false);
  }
  block->content().pack_start(*head, false, false);
  if (kpiLoadingKeys_.contains(key)) {
    auto* spinner = buildSmallSpinner();
    spinner->set_halign(Gtk::ALIGN_START);
    block->content().pack_start(*spinner, false, false);
  } else if (kpiErrors_.contains(key)) {
    block->content().pack_start(*buildApprovalHintLine(kpiErrors_.at(key), true), false, false);
  } else if (answer != kpiAnswers_.end() && !(answer->second.contains("employee") && answer->second["employee"].is_object())) {
    block->content().pack_start(
        *buildApprovalHintLine(translateText("Nhân viên chưa có hồ sơ HRM — không thể ghi nhận KPI."), false), false,
        false);
  } else if (answer == kpiAnswers_.end() || !approvalMapsOf(answer->second, "items").empty()) {
    if (answer != kpiAnswers_.end()) {
      for (const Json& kpi : approvalMapsOf(answer->second, "items")) {
        block->content().pack_start(*buildKpiRow(kpi, personId), false, false);
      }
    }
  } else {
    block->content().pack_start(*buildApprovalHintLine(translateText("Không có KPI nhập tay nào trong kỳ này."), false),
                                 false, false);
  }
  return block;
}

// Reads kpiContext_ without a check, so it may be called only while kpiShown is true, as rebuild
// does.
Gtk::Widget* ApprovalReasonDialog::buildKpiSection() {
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  section->set_name("approval-kpi-section");
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const ui::AppColor tint = approvalColour(kKpiTintRgb);
  auto* badge = tintedTile(*ui::makeColouredIcon(ui::glyph::approvalKpi, 15, approvalColour(kKpiVioletRgb)), tint, 0.14,
                           28, 8);
  head->pack_start(*badge, false, false);
  head->pack_start(*ui::makeText(translateText("Ghi nhận KPI vi phạm"), 14, 600, "qv-fg-text", true), false, false);
  head->pack_start(*ui::makeText(translateText("Không bắt buộc"), 11.5, 400, "qv-fg-muted", true), false, false);
  section->pack_start(*head, false, false);
  auto* line = ui::makeText(translateText("Chọn KPI nhập tay của người thực hiện để trừ điểm ngay khi từ chối."), 12.5,
                            400, "qv-fg-muted");
  line->set_line_wrap(true);
  line->set_xalign(0);
  section->pack_start(*line, false, false);
  section->pack_start(*buildApprovalFieldCaption(translateText("Kỳ KPI")), false, false);
  const std::vector<Json> periods = approvalMapsOf(*kpiContext_, "periods");
  if (periods.empty()) {
    auto* none = ui::makeText(translateText("Không có kỳ KPI đang mở."), 12.5, 400, "qv-fg-muted");
    none->set_xalign(0);
    section->pack_start(*none, false, false);
  } else {
    auto* combo = Gtk::make_managed<Gtk::ComboBoxText>();
    combo->set_name("approval-period");
    bool listed = false;
    for (const Json& period : periods) {
      combo->append(approvalField(period, "id"), approvalField(period, "name"));
      if (selectedPeriodId_ && approvalField(period, "id") == *selectedPeriodId_) listed = true;
    }
    // The selection is applied only if the period is in the list, and before the handler below is
    // connected, so filling the box does not count as a choice by the user.
    if (listed) combo->set_active_id(*selectedPeriodId_);
    combo->set_tooltip_text(translateText("Chọn kỳ KPI"));
    combo->signal_changed().connect([this, combo] {
      const std::string id = combo->get_active_id();
      // Ignores an empty id and the period already chosen, so only a real change leads to loading.
      if (!id.empty() && id != selectedPeriodId_.value_or("")) choosePeriod(id);
    });
    section->pack_start(*combo, false, false);
  }
  section->pack_start(*buildApprovalFieldCaption(translateText("Nhân viên bị ghi nhận")), false, false);
  auto* people = Gtk::make_managed<ui::WrapRow>(6, 6);
  for (const Json& person : approvalMapsOf(*kpiContext_, "people")) {
    const std::string id = approvalField(person, "id");
    const bool selected = std::find(selectedPersonIds_.begin(), selectedPersonIds_.end(), id) != selectedPersonIds_.end();
    std::string label = approvalField(person, "name");
    const std::string role = approvalField(person, "role");
    if (!role.empty()) label += "  " + role;
    auto* chip = Gtk::make_managed<ui::RichChoiceChip>(label, selected, [this, id] { togglePerson(id); });
    chip->set_name("approval-person-chip-" + id);
    people->add(*chip);
  }
  section->pack_start(*people, false, false);
  auto* listBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // The missing period is named first, since no items can be requested without one even when
  // people are selected.
  if (!selectedPeriodId_ || selectedPersonIds_.empty()) {
    listBox->pack_start(*buildApprovalHintLine(!selectedPeriodId_ ? translateText("Chọn kỳ KPI để tải danh sách KPI")
                                                                  : translateText("Chọn nhân viên để tải KPI"),
                                               false),
                        false, false);
  } else {
    for (const std::string& person : selectedPersonIds_) listBox->pack_start(*buildPersonBlock(person), false, false);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The list grows with its content up to 360 px and scrolls beyond that, so several people with
  // many items do not stretch the dialog without limit.
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(360);
  scroller->add(*listBox);
  section->pack_start(*scroller, false, false);
  return section;
}

// Throws away the whole window content and builds it again from the members. The widgets that hold
// user input are taken out first and put back into the new tree, so text and cursor in the reason
// field are kept.
void ApprovalReasonDialog::rebuild() {
  std::set<std::string> nowChecked;
  for (const auto& entry : checkedKpis_) nowChecked.insert(entry.first);
  // The reason field and the points entries belong to the dialog, not to the tree. They must leave
  // their containers before the old tree is removed, or they would be torn down along with it.
  if (reasonField_.get_parent()) reasonField_.get_parent()->remove(reasonField_);
  for (auto& [id, field] : pointsFields_) {
    if (field->get_parent()) field->get_parent()->remove(*field);
  }
  if (get_child() != nullptr) remove();

  const ui::AppColor accent = isCancel_ ? approvalColour(kCancelRgb) : ui::status::alert;
  const std::string type = approvalTypeKey(item_);
  std::string title;
  if (isCancel_) {
    title = "Huỷ " + lowerLabel(item_);
  } else if (type == "task_checklist") {
    title = translateText("Từ chối checklist");
  } else if (type == "task") {
    title = translateText("Từ chối task");
  } else {
    title = "Từ chối " + lowerLabel(item_);
  }
  setAccessible(*this, title, AccessibleRole::dialog);

  auto* main = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  main->set_margin_start(20);
  main->set_margin_end(20);
  main->set_margin_top(16);
  main->set_margin_bottom(16);
  main->pack_start(*buildApprovalSummaryCard(item_, amountText_), false, false);
  auto* caption = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  caption->pack_start(*buildApprovalFieldCaption(translateText(isCancel_ ? "Lý do huỷ" : "Lý do từ chối")), false, false);
  caption->pack_start(*ui::makeColouredText(" *", 11, 700, ui::status::alert), false, false);
  if (!isCancel_) caption->pack_end(*ui::makeText("Người gửi sẽ thấy lý do này", 11.5, 400, "qv-fg-muted"), false, false);
  main->pack_start(*caption, false, false);
  auto* field = approvalPanel(8, {1, 1, 1, 1}, true);
  // Four lines of 22 px, so the field is at least 88 px high.
  field->set_size_request(-1, 4 * 22);
  ui::applyCss(reasonField_, "textview, textview text { background-color: transparent; }");
  // The hint stands over the empty field, as a single-line entry's would.
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(reasonField_);
  // The hint exists only in a tree built while the field is empty. The first typed character
  // triggers a refresh, and the next tree has none.
  if (reasonField_.get_buffer()->get_text().empty()) {
    auto* hint = ui::makeText(translateText(isCancel_ ? "Vì sao huỷ mục này…" : "Nêu rõ điểm chưa đạt và cần làm lại / bổ sung gì…"),
                              13, 400, "qv-fg-muted");
    hint->set_halign(Gtk::ALIGN_FILL);
    hint->set_valign(Gtk::ALIGN_START);
    hint->set_margin_start(11);
    hint->set_margin_end(11);
    hint->set_margin_top(9);
    overlay->add_overlay(*hint);
    // Lets clicks through to the text field beneath, which the hint would otherwise cover.
    overlay->set_overlay_pass_through(*hint, true);
  }
  field->content().pack_start(*overlay, true, true);
  main->pack_start(*field, false, false);
  auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
  const std::vector<std::string> quick = isCancel_
                                             ? std::vector<std::string>{"Tạo nhầm", "Không còn nhu cầu", "Trùng mục khác"}
                                             : std::vector<std::string>{"Thiếu thông tin", "Chưa đạt yêu cầu", "Sai số liệu",
                                                                        "Cần bổ sung chứng từ", "Làm lại theo góp ý"};
  for (const std::string& text : quick) {
    auto* chip = Gtk::make_managed<ui::RichChoiceChip>(text, false, [this, text] { tapQuickReason(text); });
    chips->add(*chip);
  }
  main->pack_start(*chips, false, false);
  const bool shown = kpiShown();
  // Explains why the KPI section is absent: the context is still loading, its load failed, or the
  // server said not to show it. The helper may return null, and then no line is added.
  if (kpiOnReject() && !shown) {
    const std::string reason = kpiContext_ ? approvalField(*kpiContext_, "reason") : std::string();
    if (Gtk::Widget* line = buildKpiCheckLine(kpiContextLoading_, reason)) main->pack_start(*line, false, false);
  }

  Gtk::Window* parent = get_transient_for();
  // With no parent a width of 1320 is assumed, which gives the two-column form at its full 920 px.
  // A parent 860 wide gives two columns in 820 px, one 700 wide gives a single column of 520, and
  // one 500 wide gives 460.
  const int screenWidth = parent ? parent->get_width() : 1320;
  const bool twoColumns = shown && screenWidth >= 860;
  // The dialog keeps 20 px from the window's edges, also where 920 px would not fit.
  width_ = std::min(twoColumns ? 920 : 520, std::max(280, screenWidth - 40));
  Gtk::Widget* body = main;
  if (shown) {
    Gtk::Widget* kpi = buildKpiSection();
    if (twoColumns) {
      auto* columns = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
      columns->set_homogeneous(false);
      // The columns share the width 5 to 6. One pixel is set aside for the separator and 40 for
      // each column's two margins: at 920 the left gets 417 - 40 = 377 and the right 501 - 40 =
      // 461.
      main->set_size_request(5 * (width_ - 1) / 11 - 40, -1);
      columns->pack_start(*main, true, true);
      columns->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), false, false);
      auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      right->set_margin_start(20);
      right->set_margin_end(20);
      right->set_margin_top(16);
      right->set_margin_bottom(16);
      right->set_size_request(6 * (width_ - 1) / 11 - 40, -1);
      right->pack_start(*kpi, true, true);
      columns->pack_start(*right, true, true);
      body = columns;
    } else {
      auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      column->pack_start(*main, false, false);
      column->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false);
      kpi->set_margin_start(20);
      kpi->set_margin_end(20);
      kpi->set_margin_top(16);
      kpi->set_margin_bottom(16);
      column->pack_start(*kpi, false, false);
      body = column;
    }
  }
  auto* cancel = Gtk::make_managed<ui::RichDialogButton>(translateText("Thôi"), ui::RichBtnKind::text,
                                                         [this] { finish(std::nullopt); });
  const std::string confirmLabel = isCancel_ ? translateText("Huỷ mục")
                                   : checkedKpis_.empty() ? translateText("Từ chối")
                                                          : translateText("Từ chối + ghi KPI");
  // An empty handler stands for the disabled state. The button is made anew at each rebuild, so it
  // follows the reason text and the points as they change.
  auto* confirm = Gtk::make_managed<ui::RichDialogButton>(
      confirmLabel, ui::RichBtnKind::primary, confirmEnabled() ? std::function<void()>([this] { submit(); }) : nullptr,
      ui::glyph::close, accent);
  confirm->set_name("approval-reason-confirm");
  confirm_ = confirm;
  Gtk::Widget* note = shown ? buildApprovalNote(footerNote()) : nullptr;
  auto* frame = buildApprovalDialogFrame(isCancel_ ? ui::glyph::warning : ui::glyph::close, accent, title, item_, *body,
                                         {cancel, confirm}, width_, note, [this] { finish(std::nullopt); });
  add(*frame);
  set_default_size(width_, -1);
  // Asks for a height of 1 px, which GTK raises to the least the content needs. Without it the
  // window would keep its old height after the content has become shorter.
  resize(width_, 1);
  show_all();
  // Stored only now, since buildKpiRow compares against the previous set while the rows are being
  // built.
  shownChecked_ = std::move(nowChecked);
  // Moving the reason field into the new tree takes the focus from it, so it is given back for
  // uninterrupted typing. Once a points entry exists the focus is left alone, as the user may be
  // working in the KPI list. Unticking does not remove entries, so this stays so until the dialog
  // closes.
  if (!reasonField_.has_focus() && pointsFields_.empty()) reasonField_.grab_focus();
}

void showReasonDialog(Gtk::Widget& context, Scope& scope, const Json& item, bool isCancel, const std::string& amountText,
                      std::function<void(std::optional<ApprovalReasonResult>)> done) {
  // The window is looked up from the calling widget, and as with the confirmation the result comes
  // back only through done.
  new ApprovalReasonDialog(windowOf(context), scope, item, isCancel, amountText, std::move(done));
}

}  // namespace qv::approvals
