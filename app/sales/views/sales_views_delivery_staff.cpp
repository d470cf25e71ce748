/*
 * Builds the modal dialogs in which an order's goods are handed to a delivery person, and the rows
 * that show the candidates. DeliveryDialogFrame lays out its window once; refresh() then empties
 * the body, has the subclass fill it again and redraws the error line and primary button from the
 * current state. A subclass calls refresh() itself at the end of its constructor, then load() for
 * its data, and send() when the primary button is pressed. Server answers come back through
 * callbacks that first check a shared alive flag, since the window may be closed by then.
 * ShipmentStaffDialog adds the staff list, its search and the choice of one person.
 */
#include "app/sales/views/sales_views_delivery_staff.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <utility>

#include "app/core/core_desktop_words.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_fitting_scroller.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

// Name and phone are joined before matching, so one query may mix words of both, such as part of a
// name and some digits of the number. Matches are copied in list order.
std::vector<Json> filterDeliveryStaff(const std::vector<Json>& staff, const std::string& query) {
  std::vector<Json> shown;
  for (const Json& person : staff) {
    if (core::matchesAllWords(jsonTextForm(member(person, "name")) + " " + jsonTextForm(member(person, "phone")), query)) {
      shown.push_back(person);
    }
  }
  return shown;
}

// Decimal keeps its value as units of 1/kScale. Flooring first leaves a whole multiple of kScale,
// so the division is exact: 2.7 floors to 2, has 2 * kScale units, and gives 2.
long long activeDeliveries(const Json& person) {
  return static_cast<long long>(Decimal::of(member(person, "active")).floor().units() / Decimal::kScale);
}

// selected is the choice made in the dialog, current the person the shipment already has; the two
// can fall on different rows. Both are fixed when the row is built, so a new choice needs new
// rows.
DeliveryStaffRow::DeliveryStaffRow(const Json& person, bool selected, bool current, std::function<void()> onTap)
    : ui::HoverRegion(jsonTextForm(member(person, "name")), AccessibleRole::radioButton, std::move(onTap)) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10,
      [selected](const ui::AppPalette& p) {
        // A chosen row gets a tinted fill and a thicker accent border; the others keep a clear
        // fill and a thin border. The flag is captured by value because the look is a function
        // kept apart from this constructor's arguments.
        return selected ? ui::BoxDecoration{p.accent.withOpacity(0.07), p.accent, 1.6, 10}
                        : ui::BoxDecoration{ui::status::clear, p.border, 1, 10};
      },
      ui::Padding{10, 8, 10, 8});
  const std::string name = jsonTextForm(member(person, "name"));
  const std::string avatar = jsonTextForm(member(person, "avatar"));
  // rfind with position 0 can match only at the start, so this is a prefix test. An avatar text
  // that does not begin with "http", the empty one included, is passed on as no picture, leaving
  // the face with the name alone.
  auto* face = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt,
                                                 avatar.rfind("http", 0) == 0 ? std::optional(avatar) : std::nullopt, 34);
  face->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*face, Gtk::PACK_SHRINK);
  auto* names = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  names->set_valign(Gtk::ALIGN_CENTER);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  line->pack_start(*startText(name, 13.5, 600, "qv-fg-text", true), Gtk::PACK_SHRINK);
  if (current) line->pack_start(*startText(translateText("· đang phụ trách"), 12, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  names->pack_start(*line, Gtk::PACK_SHRINK);
  const std::string phone = jsonTextForm(member(person, "phone"));
  if (!phone.empty()) names->pack_start(*startText(phone, 12, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  box->content().pack_start(*names, Gtk::PACK_EXPAND_WIDGET);
  const long long active = activeDeliveries(person);
  // Any count other than zero gives the warning badge with the number, so 3 reads "Đang giao 3
  // đơn"; zero gives the green "free" badge.
  box->content().pack_start(*(active != 0 ? makeTintedBadge("Đang giao " + std::to_string(active) + " đơn",
                                                            ui::status::warning)
                                          : makeTintedBadge(translateText("Rảnh"), ui::status::success)),
                            Gtk::PACK_SHRINK);
  auto* mark = ui::makeIcon(selected ? ui::glyph::deliveredMark : ui::glyph::radioOff, 20,
                            selected ? "qv-fg-accent" : "qv-fg-border");
  mark->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*mark, Gtk::PACK_SHRINK);
  add(*box);
}

// Only the fixed parts are built here. fillBody() and the other hooks belong to the subclass,
// which does not exist yet while this constructor runs, so refresh() must not be called from here.
// The false given to AnswerDialog is the preset answer; a successful send() replaces it with true.
DeliveryDialogFrame::DeliveryDialogFrame(Gtk::Window* parent, Scope& scope, int maxWidth, char32_t glyph,
                                         const std::string& title, const std::optional<std::string>& subtitle,
                                         std::function<void(const std::string&)> told, Done done)
    : AnswerDialog(std::move(done), false),
      scope_(&scope),
      body_(Gtk::ORIENTATION_VERTICAL, 12),
      told_(std::move(told)),
      alive_(std::make_shared<bool>(true)) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, title, AccessibleRole::dialog);
  const int width = dialogWidthWithin(*this, maxWidth);
  // The height of 900 stands in when there is no parent window, and gives the body a limit of 900
  // - 60 - 170 = 670.
  int parentWidth = 0, parentHeight = 900;
  if (parent) parent->get_size(parentWidth, parentHeight);
  set_size_request(width, -1);
  auto* root = root_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  add(*root);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  header->set_margin_start(20);
  header->set_margin_end(14);
  header->set_margin_top(16);
  header->set_margin_bottom(14);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::success.withOpacity(0.12), ui::status::clear, 0, 10}; },
      ui::Padding{8, 8, 8, 8});
  tile->content().pack_start(*ui::makeColouredIcon(glyph, 20, ui::status::success), Gtk::PACK_SHRINK);
  tile->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*tile, Gtk::PACK_SHRINK);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  titles->set_valign(Gtk::ALIGN_CENTER);
  titles->pack_start(*startText(title, 16, 700), Gtk::PACK_SHRINK);
  if (subtitle) titles->pack_start(*startText(*subtitle, 12, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
  header->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_valign(Gtk::ALIGN_CENTER);
  close->signal_clicked().connect([this] { dismiss(); });
  header->pack_end(*close, Gtk::PACK_SHRINK);
  root->pack_start(*header, Gtk::PACK_SHRINK);
  root->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);

  // As tall as the body, up to the window's height less 60 and the frame's own bands.
  auto* scroller = Gtk::make_managed<ui::FittingScroller>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The floor of 240 keeps the body usable over a low parent: a height of 400 would leave 170, so
  // 240 is taken.
  scroller->set_max_content_height(std::max(240, parentHeight - 60 - 170));
  body_.set_margin_start(20);
  body_.set_margin_end(20);
  body_.set_margin_top(14);
  body_.set_margin_bottom(14);
  scroller->add(body_);
  root->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);

  errorLine_ = ui::makeColouredText("", 12.5, 500, ui::status::alert, false);
  errorLine_->set_xalign(0);
  errorLine_->set_line_wrap(true);
  errorLine_->set_margin_start(20);
  errorLine_->set_margin_end(20);
  errorLine_->set_margin_bottom(8);
  // The show_all() that opens the dialog would otherwise reveal this line while it is still empty.
  // Its visibility is set by refresh() alone.
  errorLine_->set_no_show_all(true);
  setAccessibleRole(*errorLine_, AccessibleRole::alert);
  root->pack_start(*errorLine_, Gtk::PACK_SHRINK);
  root->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);

  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  footer->set_margin_start(20);
  footer->set_margin_end(16);
  footer->set_margin_top(12);
  footer->set_margin_bottom(14);
  footnote_ = ui::makeText("", 11.5, 400, "qv-fg-muted");
  footnote_->set_xalign(0);
  footnote_->set_line_wrap(true);
  footnote_->set_valign(Gtk::ALIGN_CENTER);
  footer->pack_start(*footnote_, Gtk::PACK_EXPAND_WIDGET);
  auto* cancel = ui::buildDialogCancelButton([this] { dismiss(); });
  footer->pack_start(*cancel, Gtk::PACK_SHRINK);
  primary_ = Gtk::make_managed<Gtk::Button>();
  primary_->get_style_context()->add_class("qv-filled");
  primary_->get_style_context()->add_class("qv-success");
  ui::keepDialogButtonHeight(*primary_);
  // The button stays the same widget for the dialog's whole life, and refresh() swaps just the
  // contents of this inner box. The click handler therefore needs connecting once.
  primaryInside_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  primary_->add(*primaryInside_);
  primary_->signal_clicked().connect([this] {
    // Checked again at the moment of the click, because the button's sensitivity dates from the
    // last refresh(). The busy check keeps a second click from sending the same change twice.
    if (!busy_ && primaryEnabled()) submit();
  });
  footer->pack_start(*primary_, Gtk::PACK_SHRINK);
  root->pack_start(*footer, Gtk::PACK_SHRINK);

  search_.set_hexpand(true);
}

// The alive flag goes down first, so an answer arriving from now on leaves the dialog's members
// untouched. The two entries are members and not managed widgets, so they are taken out of their
// parents before the members are destroyed.
DeliveryDialogFrame::~DeliveryDialogFrame() {
  *alive_ = false;
  answerIfUnfinished();
  // The kept entries may sit in a subtree that goes with the window.
  if (search_.get_parent()) search_.get_parent()->remove(search_);
  if (note_.get_parent()) note_.get_parent()->remove(note_);
}

// Meant for a subclass's fillBody(), which has to pack the returned box. Remembering the box is
// what lets refreshList() refill the rows without rebuilding the body around them.
Gtk::Box* DeliveryDialogFrame::listBox() {
  // Lives as long as the body's content: refresh() forgets it before it destroys that.
  list_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  fillList(*list_);
  return list_;
}

// The slot is bound to a trackable window, so a call still waiting when the dialog is destroyed is
// dropped.
void DeliveryDialogFrame::refreshSoon() {
  // Taps rebuild on a later turn: the tapped row is still inside its own handler.
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &DeliveryDialogFrame::refresh));
}

// Runs on each change of the search text. While the data is still loading there is no list box and
// nothing happens; the typed text is not lost, since fillList() reads the search field when the
// list is first built.
void DeliveryDialogFrame::refreshList() {
  if (!list_) return;
  destroyChildren(*list_);
  fillList(*list_);
  list_->show_all();
  fitContent();
}

void DeliveryDialogFrame::fitContent() {
  // Grows with the content, and shrinks again when a search leaves fewer rows.
  int width = 0, height = 0;
  // Reads back the width requested in the constructor, so that fitting changes the height and
  // keeps the width.
  get_size_request(width, height);
  fitDialogHeight(*this, *root_, width);
}

// Redraws whatever depends on the state; call it after changing error_, busy_ or the loaded data.
// The order at the top matters: the search and note entries must leave the body before its
// children are destroyed, or they would go with them and lose their text, and list_ must be
// forgotten because its box is about to disappear.
void DeliveryDialogFrame::refresh() {
  if (search_.get_parent()) search_.get_parent()->remove(search_);
  if (note_.get_parent()) note_.get_parent()->remove(note_);
  list_ = nullptr;
  destroyChildren(body_);
  fillBody(body_);
  body_.show_all();
  // Before the data is loaded a failure is drawn in the body by loadingOrFailure(), and
  // showsErrorLine() is false. That keeps the same text from appearing twice.
  const bool line = error_ && showsErrorLine();
  errorLine_->set_text(line ? *error_ : std::string());
  errorLine_->set_visible(line);
  destroyChildren(*primaryInside_);
  const std::string label = primaryLabel();
  // While a request runs, a spinner takes the icon's place and the label stays, so the button
  // still says what is being done.
  if (busy_) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(14, 14);
    ring->start();
    primaryInside_->pack_start(*ring, Gtk::PACK_SHRINK);
  } else {
    primaryInside_->pack_start(*ui::makeIcon(glyphOfPrimary(), 16, "qv-fg-white"), Gtk::PACK_SHRINK);
  }
  primaryInside_->pack_start(*ui::makeText(label, 13.5, 500, "qv-fg-white"), Gtk::PACK_SHRINK);
  primaryInside_->show_all();
  setAccessible(*primary_, label, AccessibleRole::pushButton);
  primary_->set_sensitive(!busy_ && primaryEnabled());
  // Comes last, because the height can be measured only after body, error line and button have
  // their new contents.
  fitContent();
}

void DeliveryDialogFrame::setFootnote(const std::string& note) { footnote_->set_text(note); }

// Hands out the same entry each time, so a note already typed survives a refresh. A widget can
// have one parent only, hence the removal before the caller packs it again.
Gtk::Widget* DeliveryDialogFrame::noteField(const std::string& hint) {
  if (note_.get_parent()) note_.get_parent()->remove(note_);
  note_.set_placeholder_text(hint);
  setAccessible(note_, hint, AccessibleRole::textEntry);
  return &note_;
}

std::string DeliveryDialogFrame::noteText() const { return trimmedText(note_.get_text()); }

// For a body whose data has not arrived. error_ can then only come from the failed load, as
// nothing has been sent yet.
Gtk::Widget* DeliveryDialogFrame::loadingOrFailure() const {
  if (error_) {
    auto* failure = ui::makeColouredText(*error_, 12.5, 500, ui::status::alert, false);
    failure->set_line_wrap(true);
    return failure;
  }
  auto* ring = Gtk::make_managed<Gtk::Spinner>();
  ring->set_size_request(22, 22);
  ring->start();
  return ring;
}

Gtk::Widget* DeliveryDialogFrame::emptyListNote(const std::string& note) {
  auto* none = ui::makeText(note, 12.5, 400, "qv-fg-muted");
  none->set_line_wrap(true);
  none->set_justify(Gtk::JUSTIFY_CENTER);
  none->set_margin_top(18);
  none->set_margin_bottom(18);
  return none;
}

// onAnswer just has to store what it needs: refresh() follows by itself, after a success as after
// a failure. A failure leaves the data unset, so the body shows the error in place of the spinner.
void DeliveryDialogFrame::load(const std::string& action, Json parameters, std::function<void(const Json&)> onAnswer) {
  // The callback holds its own share of the flag, which therefore outlives the dialog. It has to
  // be tested before any member is used, since the pointer to the dialog may be stale.
  auto alive = alive_;
  callSalesApi(*scope_, action, std::move(parameters),
               [this, alive, onAnswer = std::move(onAnswer)](server::Outcome outcome) {
                 if (!*alive) return;
                 if (outcome.ok()) {
                   onAnswer(outcome.value);
                 } else {
                   error_ = server::errorText(*outcome.failure);
                 }
                 refresh();
               });
}

void DeliveryDialogFrame::send(const std::string& action, Json parameters,
                               std::function<std::string(const Json&)> toldText) {
  // Set before the refresh, which then draws the spinner and disables the button until the answer
  // is in.
  busy_ = true;
  error_.reset();
  refresh();
  auto alive = alive_;
  // Copied out of the dialog so that the callback can reach the scope after the window is gone.
  // The scope itself must outlive the request.
  Scope* at = scope_;
  callSalesApi(*scope_, action, std::move(parameters),
               [this, alive, at, toldText = std::move(toldText)](server::Outcome outcome) {
                 if (!outcome.ok()) {
                   if (!*alive) return;
                   error_ = server::errorText(*outcome.failure);
                   // Has to be cleared before the refresh, or the button would stay disabled and
                   // the user could not try again.
                   busy_ = false;
                   refresh();
                   return;
                 }
                 // Comes before the alive check on purpose: the server has made the change even if
                 // the user closed the dialog meanwhile, so the sales views must still reload.
                 bumpSalesRefresh(*at);
                 // finished() covers a dialog that has given its answer but has not been destroyed
                 // yet; a second finish() is avoided.
                 if (!*alive || finished()) return;
                 const std::string said = toldText(outcome.value);
                 // The message and its receiver are taken into locals before finish(), which may
                 // bring the dialog to its end. After that call no member may be used.
                 auto told = told_;
                 finish(true);
                 if (told) told(said);
               });
}

namespace {

// A shipment's assignee id: the text of its "delivery_staff" "id"; none without one.
std::optional<std::string> shipmentAssignee(const Json& shipment) {
  const Json& staff = member(shipment, "delivery_staff");
  const Json& id = member(staff, "id");
  // Both a null "delivery_staff" and an object without an "id" count as unassigned. Ids are
  // compared as text throughout, so a numeric 12 here matches a "12" in the staff list.
  if (!staff.is_object() || id.is_null()) return std::nullopt;
  return jsonTextForm(id);
}

}  // namespace

// The base class is built before shipment_, so the subtitle has to read the parameter; the
// shipment is moved into the member only afterwards. With uid "A1" and order uid "B2" the subtitle
// is "Vận đơn A1 · Đơn B2"; without an order uid the second part is left out.
ShipmentStaffDialog::ShipmentStaffDialog(Gtk::Window* parent, Scope& scope, Json shipment,
                                         std::function<void(const std::string&)> told, Done done)
    : DeliveryDialogFrame(parent, scope, 520, ui::glyph::deliveryStaff, translateText("Phân công giao hàng"),
                          [&shipment] {
                            const std::string order = jsonTextForm(member(member(shipment, "order"), "uid"));
                            return translateText("Vận đơn {p}{p2}",
                                                 {{"p", jsonTextForm(member(shipment, "uid"))},
                                                  {"p2", order.empty() ? std::string() : " · Đơn " + order}});
                          }(),
                          std::move(told), std::move(done)),
      shipment_(std::move(shipment)) {
  // The present assignee starts out chosen. The primary button thus stays disabled until somebody
  // else is picked.
  selected_ = currentAssignee();
  search_.set_placeholder_text(translateText("Tìm NV giao hàng (tên, SĐT)…"));
  setAccessible(search_, translateText("Tìm NV giao hàng (tên, SĐT)…"), AccessibleRole::textEntry);
  search_.signal_changed().connect([this] { refreshList(); });
  // The first drawing, with the spinner in the body. The staff list follows through load().
  refresh();
  load("delivery_staff", Json::object(), [this](const Json& answer) {
    const Json& staff = member(answer, "staff");
    // The list is taken from "staff", or from "users" when the answer has no "staff".
    staff_ = asMapList(staff.is_null() ? member(answer, "users") : staff);
  });
}

ShipmentStaffDialog::~ShipmentStaffDialog() = default;

std::optional<std::string> ShipmentStaffDialog::currentAssignee() const { return shipmentAssignee(shipment_); }

std::string ShipmentStaffDialog::primaryLabel() const {
  return translateText(currentAssignee() ? "Đổi người giao" : "Phân công");
}

char32_t ShipmentStaffDialog::glyphOfPrimary() const { return ui::glyph::check; }

bool ShipmentStaffDialog::primaryEnabled() const {
  // Sending the same person again is ruled out. With "7" assigned, choosing "7" gives false and
  // "9" gives true; with nobody assigned the right side is empty, so any choice differs from it.
  return staff_.has_value() && selected_.has_value() && selected_ != currentAssignee();
}

void ShipmentStaffDialog::fillBody(Gtk::Box& body) {
  // The recipient, as the shipment names them.
  auto* recipient = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 10, ui::surfaceCardLook(10),
                                                      ui::Padding{12, 10, 12, 10});
  auto* pin = ui::makeIcon(ui::glyph::addressPin, 18, "qv-fg-muted");
  pin->set_valign(Gtk::ALIGN_START);
  recipient->content().pack_start(*pin, Gtk::PACK_SHRINK);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  std::string who = jsonTextForm(member(shipment_, "recipient_name"));
  const std::string phone = jsonTextForm(member(shipment_, "recipient_phone"));
  if (!phone.empty()) who += " · " + phone;
  lines->pack_start(*startText(who, 13.5, 600, "qv-fg-text", true), Gtk::PACK_SHRINK);
  const std::string address = trimmedText(jsonTextForm(member(shipment_, "address")));
  if (!address.empty()) {
    auto* where = startText(address, 12, 400, "qv-fg-muted");
    where->set_line_wrap(true);
    where->set_lines(4);
    where->set_ellipsize(Pango::ELLIPSIZE_END);
    lines->pack_start(*where, Gtk::PACK_SHRINK);
  }
  recipient->content().pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
  const Decimal cod = Decimal::of(member(shipment_, "cod_amount"));
  if (cod > Decimal()) {
    auto* chip = ui::makeColouredText("COD " + formatVnd(cod), 12.5, 700, ui::status::warning, false);
    chip->set_valign(Gtk::ALIGN_START);
    recipient->content().pack_end(*chip, Gtk::PACK_SHRINK);
  }
  body.pack_start(*recipient, Gtk::PACK_SHRINK);

  auto* searchRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  // The search field is the kept member, which refresh() has just taken out of the previous row.
  // Creating a new one here would lose the text and the cursor.
  searchRow->pack_start(search_, Gtk::PACK_EXPAND_WIDGET);
  if (staff_) {
    long long free = 0;
    // Counts over the whole staff, whatever the search shows: three people with 0, 2 and 0
    // deliveries give "3 NV · 2 rảnh".
    for (const Json& person : *staff_) free += activeDeliveries(person) == 0 ? 1 : 0;
    searchRow->pack_start(*ui::makeText(translateText("{length} NV · {free} rảnh",
                                                      {{"length", std::to_string(staff_->size())},
                                                       {"free", std::to_string(free)}}),
                                        12, 500, "qv-fg-muted"),
                          Gtk::PACK_SHRINK);
  }
  body.pack_start(*searchRow, Gtk::PACK_SHRINK);

  if (!staff_) {
    body.pack_start(*loadingOrFailure(), Gtk::PACK_SHRINK);
  } else {
    body.pack_start(*listBox(), Gtk::PACK_SHRINK);
  }
  // Packed in the loading state too, so a note can be written before the list arrives.
  body.pack_start(*noteField(translateText("Ghi chú cho NV giao (tuỳ chọn)")), Gtk::PACK_SHRINK);
}

// Filters anew from the full list and the present search text at each call, so it serves both a
// complete refresh and a keystroke.
void ShipmentStaffDialog::fillList(Gtk::Box& list) {
  if (!staff_) return;
  const std::vector<Json> shown = filterDeliveryStaff(*staff_, search_.get_text());
  const std::optional<std::string> current = currentAssignee();
  for (const Json& person : shown) {
    const std::string id = jsonTextForm(member(person, "id"));
    // Comparing an empty optional with an id gives false, so without a choice or an assignee no
    // row is marked.
    list.pack_start(*Gtk::make_managed<DeliveryStaffRow>(person, selected_ == id, current == id,
                                                          [this, id] {
                                                            // The id is captured as a copy, because the filtered
                                                            // entries are locals of fillList(). The error of an
                                                            // earlier attempt goes away with the new choice.
                                                            selected_ = id;
                                                            error_.reset();
                                                            refreshSoon();
                                                          }),
                     Gtk::PACK_SHRINK);
  }
  // Two different reasons for an empty list: no account can deliver at all, where the text says
  // how to enable it, or the search matches nobody.
  if (shown.empty()) {
    list.pack_start(*emptyListNote(translateText(staff_->empty()
                                                ? "Chưa có tài khoản thuộc loại có chức năng giao hàng — bật \"Giao hàng\" cho loại tài khoản trên web."
                                                : "Không tìm thấy nhân viên phù hợp")), Gtk::PACK_SHRINK);
  }
}

void ShipmentStaffDialog::submit() {
  if (!selected_) {
    error_ = translateText("Chọn nhân viên giao hàng");
    refresh();
    return;
  }
  Json parameters = Json::object();
  parameters["shipment_id"] = member(shipment_, "id");
  parameters["staff_id"] = *selected_;
  parameters["note"] = noteText();
  // The rows still take taps while the request runs, so selected_ may change before the answer.
  // The copies make the message name the person who was really sent.
  const std::string chosen = *selected_;
  const std::vector<Json> staff = staff_.value_or(std::vector<Json>{});
  send("assign_staff", std::move(parameters), [chosen, staff](const Json&) {
    std::optional<std::string> name;
    for (const Json& person : staff) {
      if (jsonTextForm(member(person, "id")) == chosen) {
        name = jsonTextForm(member(person, "name"));
        break;
      }
    }
    // A person without an entry in the list is called by the general word for staff.
    return translateText("Đã giao vận đơn cho {p}", {{"p", name ? *name : translateText("nhân viên")}});
  });
}

void showShipmentStaffDialog(Gtk::Widget& from, Scope& scope, const Json& shipment, std::function<void(bool)> done) {
  auto* parent = dynamic_cast<Gtk::Window*>(from.get_toplevel());
  // The message is shown on the widget that opened the dialog, which may vanish while the dialog
  // is open; whileAlive() then drops the call.
  auto told = whileAlive(from, [&from](const std::string& message) { ui::showSnack(from, message); });
  auto* dialog = new ShipmentStaffDialog(parent, scope, shipment, told, [done = std::move(done)](bool made) {
    if (done) done(made);
  });
  dialog->show_all();
  dialog->present();
}

}  // namespace qv::sales
