/*
 * Turns two watched loads into scrolling lists: calls under day headings, and cards for customers
 * to call back. A build first settles the load's state (spinner, failure message or empty text)
 * and only then makes rows, all measured against a single reading of the clock. The rows are made
 * anew in every build, while the scroller around them is looked up by key and handed the new
 * content. Taps on a card write the selected phone, start a call or mark the entry done; the cards
 * hold no state of their own, so what they show changes only with a later build.
 */
#include "app/calls/center/calls_center_ui_history_lists.h"

#include <gtkmm/label.h>

#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_history_texts.h"
#include "app/calls/center/calls_center_ui_appointment_row.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_call_back.h"
#include "app/calls/center/calls_center_ui_call_log_row.h"
#include "app/calls/center/calls_center_ui_list_pieces.h"
#include "app/calls/center/calls_center_ui_notice.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_kept_scroller.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {

using ui::translateText;

Gtk::Widget* CallHistoryList::build() {
  const CallListLoad load = watch(callHistoryProvider);
  // A value wins over an error: the failure text appears only when there is nothing to show, so a
  // load holding both still gives the list. With neither, the load is still under way and the
  // spinner stands in.
  if (!load.value) {
    if (load.error) return buildListMessage(translateText("Không tải được lịch sử: {e}", {{"e", *load.error}}));
    return ui::buildCentredSpinner();
  }
  if (load.value->empty()) {
    return buildListEmpty(ui::glyph::phone, translateText("Chưa có cuộc gọi nào"),
                          translateText("Gõ số ở bàn phím bên trái để gọi ra."));
  }
  // Read rather than watched, so a change in the call centre's state does not by itself rebuild
  // the whole list; the rows use the dispositions as they stand at this build.
  const Json dispositions = scope().read(callCenterProvider).dispositions;
  // Taken once for all rows, so a build that runs across midnight cannot label two calls against
  // different days.
  const std::int64_t now = nowMillis();
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  list->set_name("call-history-list");
  list->set_margin_start(12);
  list->set_margin_end(12);
  list->set_margin_bottom(12);
  // Empty until the first call, which therefore gets a heading whatever its label is, even an
  // empty one.
  std::optional<std::string> previous;
  for (const Json& call : *load.value) {
    // A call without "started_at" still gets a row; its label is then whatever callDayLabel gives
    // for no time.
    const std::string day =
        callDayLabel(call.contains("started_at") ? callTimeMillis(call.at("started_at")) : std::nullopt, now);
    // Each label is compared with the one just before it only, so the grouping relies on the order
    // of the load. Labels A, A, B give two headings, while A, B, A would give three, with A
    // repeated.
    if (!previous || *previous != day) {
      Gtk::Label* header = ui::makeText(day, 12, 500, "qv-fg-muted");
      header->set_name("call-day-header");
      header->set_xalign(0);
      header->set_margin_top(12);
      header->set_margin_bottom(4);
      header->set_margin_start(8);
      list->pack_start(*header, false, false);
      previous = day;
    }
    list->pack_start(*Gtk::make_managed<CallLogRow>(call, false, dispositions), false, false);
  }
  // The factory serves only to make the scroller for this key; later builds of the same view get
  // that scroller back, and showContent() puts the new list in it. Both views can use the key
  // "scroller" because each looks it up on itself.
  auto& scroller = keyedRoot<ui::KeptScroller>("scroller", [] { return Gtk::make_managed<ui::KeptScroller>(); });
  // No sideways scrolling, so the rows have to fit the panel's width; a vertical bar comes only
  // when needed.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.showContent(*list);
  return &scroller;
}

Gtk::Widget* CallbacksList::build() {
  const CallListLoad load = watch(callBacksProvider);
  // A failure with nothing read before is told, so it never reads as nothing to call back.
  if (!load.value && load.error) {
    return buildListMessage(translateText("Không tải được lịch gọi lại: {e}", {{"e", *load.error}}));
  }
  // Past the check above, a missing value means no error either. Both a missing and an empty value
  // come here, and firstLoad() decides between the spinner and the text saying that there is
  // nothing to call back.
  if (!load.value || load.value->empty()) {
    if (load.firstLoad()) return ui::buildCentredSpinner();
    return buildListEmpty(ui::glyph::person, translateText("Không có lịch gọi lại"), std::string());
  }
  const std::int64_t now = nowMillis();
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  list->set_name("callbacks-list");
  list->set_margin_start(16);
  list->set_margin_end(16);
  list->set_margin_top(12);
  list->set_margin_bottom(12);
  for (const Json& callback : *load.value) {
    // Everything the card shows is worked out here from the entry and the shared time; the code
    // below only lays it out.
    const CallbackLook look = callbackLook(callback, now);
    auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(12),
                                                   ui::Padding{12, 10, 12, 10});
    card->set_name("callback-card");
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    top->pack_start(*Gtk::make_managed<ui::UserAvatar>(look.title, std::nullopt, std::nullopt, 36), false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->set_valign(Gtk::ALIGN_CENTER);
    Gtk::Label* title = ui::makeText(look.title, 13.5, 500, "qv-fg-text", true);
    title->set_name("callback-title");
    title->set_xalign(0);
    texts->pack_start(*title, false, false);
    // Left out when empty, so the title stays centred beside the avatar without a blank line under
    // it.
    if (!look.line.empty()) {
      Gtk::Label* line = ui::makeText(look.line, 12, 400, "qv-fg-muted", true);
      line->set_name("callback-line");
      line->set_xalign(0);
      texts->pack_start(*line, false, false);
    }
    top->pack_start(*texts, true, true);
    // An entry without a due time gets no badge. An overdue one uses the alert colour for both
    // text and fill; otherwise amber text stands on the waiting colour. The fill is tinted at
    // 0.12, so the text stays readable on it.
    if (look.hasDue) {
      const ui::AppColor text = look.overdue ? ui::status::alert : ui::notice::amberText;
      const ui::AppColor fill = look.overdue ? ui::status::alert : ui::status::waiting;
      auto* badge = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(fill, 0.12, 8),
                                                      ui::Padding{8, 3, 8, 3});
      badge->set_name(look.overdue ? "callback-due-overdue" : "callback-due");
      badge->set_valign(Gtk::ALIGN_CENTER);
      Gtk::Label* due = ui::makeColouredText(look.dueText, 11.5, 500, text);
      due->set_name("callback-due-text");
      badge->content().pack_start(*due, false, false);
      top->pack_start(*badge, false, false);
    }
    card->content().pack_start(*top, false, false);
    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    actions->set_halign(Gtk::ALIGN_END);
    // Copies for the buttons: look ends with this turn of the loop, while the taps come long
    // after.
    const std::string phone = look.phone;
    const std::optional<std::string> name = look.name;
    actions->pack_start(*buildListTextButton(ui::glyph::person, translateText("Xem khách"), std::nullopt,
                                             "callback-view",
                                             [this, phone] {
                                               // A phone that leaves no digits sets the selection
                                               // to none, not to an empty string, so watchers need
                                               // to handle only one form of "nothing selected".
                                               const std::string digits = digitsOnly(phone);
                                               scope().set(selectedCallPhoneProvider,
                                                           digits.empty() ? std::nullopt
                                                                          : std::optional<std::string>(digits));
                                             }),
                        false, false);
    actions->pack_start(*buildListTextButton(ui::glyph::phone, translateText("Gọi lại"), ui::status::success,
                                             "callback-call", [this, phone, name] { callFromContext(*this, phone, name); }),
                        false, false);
    // The whole entry is captured by value, because the loop's reference points into a load that
    // is local to this build.
    actions->pack_start(*buildListTextButton(ui::glyph::check, translateText("Đánh dấu đã xong"), std::nullopt,
                                             "callback-done", [this, callback] { markDone(callback); }),
                        false, false);
    card->content().pack_start(*actions, false, false);
    list->pack_start(*card, false, false);
  }
  auto& scroller = keyedRoot<ui::KeptScroller>("scroller", [] { return Gtk::make_managed<ui::KeptScroller>(); });
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.showContent(*list);
  return &scroller;
}

// Hands the entry on and returns at once; the outcome arrives later through the callback. No card
// is removed here: the entry leaves the list only when callBacksProvider delivers a value without
// it.
void CallbacksList::markDone(const Json& callback) {
  // The callback uses a bare this, and the view may be gone by the time the answer comes;
  // whileAlive ties the callback to the view's life. Success is silent, and only an error is
  // shown.
  markCallbackDone(scope(), callback, whileAlive(*this, [this](std::optional<std::string> error) {
                     if (error) showCallCenterNotice(*this, *error, true);
                   }));
}

}  // namespace qv::calls
