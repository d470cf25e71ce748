/*
 * Shows one phone number's CRM answer and rebuilds when the lookup or the call state changes.
 * build() puts a header with the back and reload buttons on top, then one of three bodies: a
 * spinner, an error message, or the content in a scroller that is kept between builds.
 * buildContent() works down the answer from the summary card to the recent orders and tolerates
 * absent keys, leaving out most sections that have no data. The header's buttons don't touch the
 * widgets: they change or invalidate providers, and the new state comes back through the watches.
 */
#include "app/calls/center/calls_center_ui_customer_panel.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_history_texts.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_call_back.h"
#include "app/calls/center/calls_center_ui_call_log_row.h"
#include "app/calls/center/calls_center_ui_list_pieces.h"
#include "app/channels/care/care_crm.h"
#include "app/channels/care/care_ui_call_pieces.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_kept_scroller.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::calls {

using ui::translateText;

namespace {

// A missing key or an answer that isn't an object gives an empty array, so callers need test only
// for empty().
Json answerList(const Json& answer, const char* key) {
  return answer.is_object() && answer.contains(key) ? mapListOf(answer.at(key)) : Json::array();
}

// The same tolerance for a single text: an absent field reads as an empty string.
std::string answerText(const Json& map, const char* key) {
  return map.is_object() && map.contains(key) ? textForm(map.at(key)) : std::string();
}

char32_t infoGlyph(const std::string& kind) {
  if (kind == "email") return ui::glyph::richMail;
  if (kind == "address") return ui::glyph::mapPin;
  // Any kind other than email and address falls back to the bill glyph, so a new kind still gets
  // an icon.
  return ui::glyph::cardBill;
}

// The handlers hold the panel by reference, which works because the buttons are its descendants.
// The number is copied into the reload handler. Both look the scope up at the time of the click
// and do nothing if there is none.
Gtk::Widget* buildHeader(CustomerCallPanel& panel, const std::string& phone) {
  // A clear colour at strength 0 draws nothing; the box is here for its padding.
  auto* bar = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 8, ui::tintedLook(ui::status::clear, 0, 0),
                                                ui::Padding{12, 8, 12, 8});
  bar->content().pack_start(*buildListTextButton(ui::glyph::back, translateText("Lịch sử cuộc gọi"), std::nullopt,
                                                 "customer-back",
                                                 [&panel] {
                                                   if (Scope* scope = scopeAround(panel)) {
                                                     // Clearing the selection is what leaves this panel:
                                                     // it is the same provider that a row's tap or the
                                                     // dial pad's lookup sets.
                                                     scope->set(selectedCallPhoneProvider, std::nullopt);
                                                   }
                                                 }),
                            false, false);
  bar->content().pack_end(*buildListTextButton(ui::glyph::syncMarker, translateText("Tải lại"), std::nullopt,
                                               "customer-reload",
                                               [&panel, phone] {
                                                 if (Scope* scope = scopeAround(panel)) {
                                                   // Drops the lookup of this number alone. build()
                                                   // watches that same provider, so the fresh result
                                                   // arrives as an ordinary rebuild.
                                                   scope->invalidate(crmLookupProvider(phone));
                                                 }
                                               }),
                          false, false);
  return bar;
}

}  // namespace

CustomerCallPanel::CustomerCallPanel(std::string phone) : phone_(std::move(phone)) { set_name("customer-call-panel"); }

Gtk::Widget* CustomerCallPanel::build() {
  const CallMapLoad load = watch(crmLookupProvider(phone_));
  // Watched so that the call button is disabled and enabled again as calls start and end.
  const bool inCall = hasCallInProgress(watch(callCenterProvider));
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*buildHeader(*this, phone_), false, false);
  auto* rule = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.border, ui::status::clear, 0, 0}; });
  rule->set_size_request(-1, 1);
  column->pack_start(*rule, false, false);
  // The order matters. The spinner and the error need the value to be absent, so a load that still
  // carries an earlier value keeps the content on screen, even while loading or after an error.
  // With loading true and a value present, for example, the first two tests fail and the content
  // is drawn.
  if (load.loading && !load.value) {
    column->pack_start(*ui::buildCentredSpinner(), true, true);
  } else if (!load.value && load.error) {
    column->pack_start(*buildListMessage(translateText("Không tra cứu được: {e}", {{"e", *load.error}})), true, true);
  } else {
    // An answer that isn't an object, or no answer with no error either, becomes an empty object.
    // The content is then drawn for the bare number.
    const Json answer = load.value && load.value->is_object() ? *load.value : Json::object();
    // keyed() hands back the same scroller on later builds, while the column around it is new each
    // time; only the scroller's content is replaced.
    auto& scroller = keyed<ui::KeptScroller>("scroller", [] { return Gtk::make_managed<ui::KeptScroller>(); });
    scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // A plain read is enough for the dispositions: callCenterProvider is already watched above, so
    // a change to them rebuilds the panel anyway.
    scroller.showContent(*buildContent(answer, inCall, scope().read(callCenterProvider).dispositions));
    column->pack_start(scroller, true, true);
  }
  return column;
}

Gtk::Widget* CustomerCallPanel::buildContent(const Json& answer, bool inCall, const Json& dispositions) {
  // The number goes in beside the answer, so that a summary can be made even from an empty object.
  const CustomerSummary summary = customerSummary(answer, phone_);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_margin_start(16);
  content->set_margin_end(16);
  content->set_margin_top(16);
  content->set_margin_bottom(16);

  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 12, ui::surfaceCardLook(16),
                                                 ui::Padding{16, 16, 16, 16});
  card->set_name("customer-summary");
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  // An unmatched number gets "#" in the avatar instead of initials taken from its title.
  top->pack_start(*Gtk::make_managed<ui::UserAvatar>(summary.matched ? summary.title : "#", std::nullopt,
                                                     std::nullopt, 56),
                  false, false);
  auto* names = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  names->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Label* title = ui::makeText(summary.title, 18, 500, "qv-fg-text", true);
  title->set_name("customer-title");
  title->set_xalign(0);
  names->pack_start(*title, false, false);
  Gtk::Label* subtitle = ui::makeWrappedText(summary.subtitle, 12.5, 400, "qv-fg-muted", 2);
  subtitle->set_name("customer-subtitle");
  subtitle->set_xalign(0);
  names->pack_start(*subtitle, false, false);
  top->pack_start(*names, true, true);
  auto* call = Gtk::make_managed<ui::HoverRegion>(translateText("Gọi"), AccessibleRole::pushButton,
                                                  [this, name = summary.matched ? summary.name : std::nullopt] {
                                                    callFromContext(*this, phone_, name);
                                                  });
  call->set_name("customer-call");
  call->set_valign(Gtk::ALIGN_CENTER);
  // The insensitive state blocks the tap and the lower opacity shows it. Both are fixed at build
  // time, which is why inCall has to come from a watch.
  call->set_sensitive(!inCall);
  if (inCall) call->set_opacity(0.45);
  auto* filled = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 6,
                                                   ui::tintedLook(ui::status::success, 1, 10),
                                                   ui::Padding{16, 0, 18, 0});
  filled->set_size_request(-1, 40);
  Gtk::Label* glyph = ui::makeColouredIcon(ui::glyph::phone, 16, ui::status::white);
  glyph->set_valign(Gtk::ALIGN_CENTER);
  filled->content().pack_start(*glyph, false, false);
  Gtk::Label* callLabel = ui::makeColouredText(translateText("Gọi"), 13.5, 500, ui::status::white);
  callLabel->set_valign(Gtk::ALIGN_CENTER);
  filled->content().pack_start(*callLabel, false, false);
  call->add(*filled);
  top->pack_start(*call, false, false);
  card->content().pack_start(*top, false, false);

  auto* figures = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // Equal widths for the four figures, however long their values are.
  figures->set_homogeneous(true);
  figures->set_name("customer-figures");
  figures->pack_start(*Gtk::make_managed<care::CustomerStatTile>(translateText("Đơn hàng"), summary.orders));
  figures->pack_start(*Gtk::make_managed<care::CustomerStatTile>(translateText("Giá trị"), summary.value));
  figures->pack_start(*Gtk::make_managed<care::CustomerStatTile>(translateText("Cuộc gọi"), summary.calls));
  figures->pack_start(*Gtk::make_managed<care::CustomerStatTile>(translateText("Gọi gần nhất"), summary.lastCall));
  card->content().pack_start(*figures, false, false);
  // Without details the wrap row is left out, so the card has no empty gap of spacing at its foot.
  if (!summary.info.empty()) {
    auto* info = Gtk::make_managed<ui::WrapRow>(16, 6);
    info->set_name("customer-info");
    for (const auto& [kind, text] : summary.info) info->add(*Gtk::make_managed<care::CustomerInfoRow>(infoGlyph(kind), text));
    card->content().pack_start(*info, false, false);
  }
  content->pack_start(*card, false, false);

  // A null or absent appointment skips the box. An appointment without a date still shows its
  // subject, with an empty time handed to callTimeText.
  if (answer.contains("next_appointment") && answer.at("next_appointment").is_object()) {
    const Json& next = answer.at("next_appointment");
    const auto when = next.contains("follow_up_date") ? callTimeMillis(next.at("follow_up_date")) : std::nullopt;
    auto* box = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 8,
        [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.07), ui::status::clear, 0, 12}; },
        ui::Padding{12, 10, 12, 10});
    box->set_name("customer-next-appointment");
    box->content().pack_start(*ui::makeIcon(ui::glyph::aiSchedule, 16, "qv-fg-accent"), false, false);
    Gtk::Label* line = ui::makeWrappedText(
        translateText("Lịch hẹn: {p} — {p2}", {{"p", answerText(next, "subject")}, {"p2", callTimeText(when, "%H:%M %d/%m/%Y")}}),
        13, 400, "qv-fg-accent", 3);
    line->set_xalign(0);
    box->content().pack_start(*line, true, true);
    content->pack_start(*box, false, false);
  }

  // Tickets, contact history and orders drop their whole section when empty, unlike the calls
  // below, which keep theirs.
  const Json tickets = answerList(answer, "open_tickets");
  if (!tickets.empty()) {
    std::vector<Gtk::Widget*> lines;
    for (const Json& ticket : tickets) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row->pack_start(*ui::makeColouredIcon(ui::glyph::cardNote, 14, ui::notice::amberText), false, false);
      Gtk::Label* subject = ui::makeText(answerText(ticket, "subject"), 13, 400, "qv-fg-text", true);
      subject->set_xalign(0);
      row->pack_start(*subject, true, true);
      lines.push_back(row);
    }
    content->pack_start(*Gtk::make_managed<care::CustomerPanelSection>(translateText("Ticket đang mở"), lines), false,
                        false);
  }

  const Json calls = answerList(answer, "calls");
  std::vector<Gtk::Widget*> callRows;
  // true selects the one-customer form of the row: no hover fill, no tap into the dial pad, and a
  // call-back button at full opacity.
  for (const Json& entry : calls) callRows.push_back(Gtk::make_managed<CallLogRow>(entry, true, dispositions));
  // The placeholder goes into the same list as real rows, so the section is never blank.
  if (callRows.empty()) {
    Gtk::Label* none = ui::makeText(translateText("Chưa có cuộc gọi nào"), 12.5, 400, "qv-fg-muted");
    none->set_xalign(0);
    callRows.push_back(none);
  }
  auto* callsSection = Gtk::make_managed<care::CustomerPanelSection>(
      translateText("Cuộc gọi với số này"), callRows,
      calls.empty() ? std::nullopt : std::optional<std::string>(std::to_string(calls.size())));
  callsSection->set_name("customer-calls");
  content->pack_start(*callsSection, false, false);

  const Json history = answerList(answer, "contact_history");
  if (!history.empty()) {
    std::vector<Gtk::Widget*> entries;
    for (std::size_t i = 0; i < history.size(); ++i) {
      // The flag tells an entry that it is the last: with 3 entries it is true for index 2.
      entries.push_back(Gtk::make_managed<care::ContactHistoryEntry>(history[i], i + 1 == history.size()));
    }
    content->pack_start(*Gtk::make_managed<care::CustomerPanelSection>(translateText("Lịch sử liên hệ"), entries),
                        false, false);
  }

  const Json orders = answerList(answer, "recent_orders");
  if (!orders.empty()) {
    std::vector<Gtk::Widget*> lines;
    for (const Json& order : orders) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row->set_name("customer-order");
      const std::string uid = answerText(order, "uid");
      // The uid is preferred and the id stands in for it: uid "A12" gives "#A12", and with no uid
      // an id of 57 gives "#57".
      row->pack_start(*ui::makeText("#" + (uid.empty() ? answerText(order, "id") : uid), 13, 500, "qv-fg-text"), false,
                      false);
      const std::string status = answerText(order, "status");
      if (!status.empty()) {
        auto* chip = Gtk::make_managed<ui::PaintedBox>(
            Gtk::ORIENTATION_HORIZONTAL, 0,
            [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.1), ui::status::clear, 0, 6}; },
            ui::Padding{6, 1, 6, 1});
        chip->set_valign(Gtk::ALIGN_CENTER);
        chip->content().pack_start(*ui::makeText(status, 11, 400, "qv-fg-muted", true), false, false);
        row->pack_start(*chip, false, false);
      }
      const auto created = order.contains("created_at") ? callTimeMillis(order.at("created_at")) : std::nullopt;
      // pack_end fills from the right edge inwards, so the date, packed first, is outermost and
      // the amount stands to its left.
      row->pack_end(*ui::makeText(callTimeText(created, "%d/%m/%y"), 12, 400, "qv-fg-muted"), false, false);
      // get<double>() throws on a value that isn't a number, hence the type test. A missing total,
      // or one sent as text, counts as 0, and the amount is then left out.
      const double total = order.contains("total") && order.at("total").is_number() ? order.at("total").get<double>() : 0;
      if (total > 0) {
        Gtk::Label* amount = ui::makeText(care::formatVnd(total), 13, 400, "qv-fg-text");
        amount->set_name("customer-order-total");
        row->pack_end(*amount, false, false);
      }
      lines.push_back(row);
    }
    content->pack_start(*Gtk::make_managed<care::CustomerPanelSection>(translateText("Đơn hàng gần đây"), lines), false,
                        false);
  }
  return content;
}

}  // namespace qv::calls
