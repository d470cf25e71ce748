/*
 * Calls back from a call message: a press on the button finds the conversation, then starts an app
 * call or, for a business conversation, looks up the customer's phone and dials it through the
 * call centre. The steps are asynchronous and hand on one done callback, which gets a text to show
 * or nothing when there is nothing to say. Widget, scope and call centre may go away between
 * steps, so each is checked again before use. The button stays busy from the press until done is
 * called.
 */
#include "app/chat/messages/messages_call_back.h"

#include <gtkmm/box.h>
#include <gtkmm/spinner.h>

#include <regex>

#include "app/calls/center/calls_center_controller.h"
#include "app/chat/messages/messages_call_log.h"
#include "app/settings/settings_notification_centre.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/store/store_daos.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr std::int64_t kTooltipDelayMs = 500;

// Gives an empty object when map is no object, or the key is missing or holds something else, so
// lookups can be chained without checks. Otherwise the reference points into map and must not
// outlive it.
const Json& mapEntry(const Json& map, const char* key) {
  static const Json empty = Json::object();
  if (!map.is_object()) return empty;
  const auto found = map.find(key);
  return found != map.end() && found->is_object() ? *found : empty;
}

// The customer's phone of the kept detail, then of one fetch that may take 6 s at most.
void customerPhone(const server::ApiClient& api, const std::string& conversationId,
                   std::function<void(std::optional<std::string>)> done) {
  api.database().settingsDao().read(
      store::conversationDetailKey(conversationId),
      [&api, conversationId, done](db::DbOutcome<store::OptText> kept) {
        if (kept.ok() && kept.value()) {
          // Parses without exceptions: broken text gives a value that is no object, in which
          // customerPhoneOf finds nothing, and the fetch below takes over.
          const Json detail = Json::parse(*kept.value(), nullptr, false);
          if (std::optional<std::string> phone = customerPhoneOf(detail)) return done(phone);
        }
        // Shared by the copies of finish that the timer and the request hold, so done runs once:
        // an answer after the wait's end finds it true and is dropped.
        auto answered = std::make_shared<bool>(false);
        // The answer or the wait's end, whichever comes first; "" stands for no phone.
        auto finish = [answered, done](const std::string& phone) {
          if (*answered) return;
          *answered = true;
          done(phone.empty() ? std::optional<std::string>() : std::optional<std::string>(phone));
        };
        // Started before the request, because the answer's callback needs the timer's id to cancel
        // it.
        const TimerId timer = clock().startTimer(kCustomerDetailWaitMs, [finish] { finish(""); });
        api.requestConversationDetail(conversationId, [finish, timer](server::Outcome outcome) {
          clock().cancelTimer(timer);
          finish(outcome.ok() ? customerPhoneOf(outcome.value).value_or("") : "");
        });
      });
}

}  // namespace

// The first usable candidate wins, customer_info before metadata. The customer_info inside
// metadata is read only when the outer one is missing or empty, not when it merely lacks a phone.
std::optional<std::string> customerPhoneOf(const Json& detail) {
  const Json& metadata = mapEntry(detail, "metadata");
  const Json* info = &mapEntry(detail, "customer_info");
  if (info->empty()) info = &mapEntry(metadata, "customer_info");
  static const std::regex kDigits("\\d{6,}");
  const std::pair<const Json*, const char*> candidates[] = {
      {info, "phone"}, {info, "mobile"}, {&metadata, "phone"}, {&metadata, "customer_phone"}};
  for (const auto& [map, key] : candidates) {
    const auto found = map->find(key);
    if (found == map->end() || found->is_null()) continue;
    const std::string text = core::trimmedText(jsonTextForm(*found));
    if (text.empty() || text == "null") continue;
    // Blanks, dots and dashes are left out for the test only: "12 34-56" becomes "123456" and
    // passes with six digits in a row, "12 34-5" does not. The text is returned as written,
    // trimmed.
    std::string digits;
    for (char c : text) {
      if (!std::isspace(static_cast<unsigned char>(c)) && c != '.' && c != '-') digits += c;
    }
    if (std::regex_search(digits, kDigits)) return text;
  }
  return std::nullopt;
}

void callBackFromMessage(Gtk::Widget& context, const std::string& conversationId, const CallEventInfo& call,
                         std::function<void(std::optional<std::string>)> done) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return done(std::nullopt);
  std::shared_ptr<const server::ApiClient> api = scope->read(session::apiClientProvider);
  if (!api) return done(std::nullopt);
  settings::findConversation(*api, conversationId, [&context, alive = WidgetGuard(context), api, conversationId, call,
                                                    done](std::optional<store::ConversationRow> conversation) {
    // The search may end after the widget is gone, so context is touched only once the guard says
    // it is alive, and the scope is looked up again.
    Scope* scope = alive.alive() ? scopeAround(context) : nullptr;
    if (!scope || scope->disposed()) return done(std::nullopt);
    if (!conversation) return done(translateText("Không tìm thấy hội thoại"));
    const std::string title = conversation->title.value_or("");
    // Only business conversations go through the call centre. A video call from Zalo is returned
    // as a voice call.
    if (conversation->type != store::ConversationType::business) {
      return startAppCall(context, conversationId, conversation->type == store::ConversationType::group, title,
                          call.isVideo && !call.fromZalo, done);
    }
    // The call centre only for a customer: reading it makes the account's controller.
    std::weak_ptr<calls::CallCenterController> weakCentre = scope->read(calls::callCenterControllerProvider);
    // Holds the centre weakly, as the phone may take seconds to arrive; if the centre is gone by
    // then, the call ends without a message.
    customerPhone(*api, conversationId, [weakCentre, title, done](std::optional<std::string> phone) {
      if (!phone) {
        return done(translateText("Chưa có số điện thoại của khách — thêm số ở khung thông tin khách hàng để gọi "
                                  "qua tổng đài."));
      }
      auto centre = weakCentre.lock();
      if (!centre) return done(std::nullopt);
      centre->dial(*phone, title.empty() ? std::nullopt : std::optional<std::string>(title), std::nullopt,
                   std::nullopt, done);
    });
  });
}

CallBackButton::CallBackButton(const store::MessageRow& message, const CallEventInfo& call, ui::AppColor colour)
    : ui::HoverRegion(translateText("Gọi lại"), AccessibleRole::pushButton, [this] { press(); }),
      conversationId_(message.conversationId),
      call_(call),
      colour_(colour) {
  ui::setDelayedTooltip(*this, call.fromZalo ? translateText("Gọi số điện thoại của khách qua tổng đài")
                                             : translateText(call.isVideo ? "Gọi video lại" : "Gọi thoại lại"),
                     kTooltipDelayMs);
  row_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 7);
  row_->set_size_request(-1, 36);
  row_->set_halign(Gtk::ALIGN_CENTER);
  // Puts in the first glyph, so row_, call_ and colour_ must be set before it.
  showBusy(false);
  row_->pack_end(*ui::makeColouredText(translateText("Gọi lại"), 13.5, 500, colour_), false, false);
  add(*row_);
}

// Swaps the glyph for a spinner or back. Removing the old one destroys it, as it is managed and
// the row held it, so glyph_ is set anew at once.
void CallBackButton::showBusy(bool busy) {
  busy_ = busy;
  if (glyph_) row_->remove(*glyph_);
  if (busy) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(14, 14);
    ring->override_color(Gdk::RGBA(colour_.css()));
    ring->start();
    glyph_ = ring;
  } else {
    const bool video = call_.isVideo && !call_.fromZalo;
    glyph_ = ui::makeColouredIcon(video ? ui::glyph::videoCall : ui::glyph::phone, 16, colour_);
  }
  row_->pack_start(*glyph_, false, false);
  // pack_start appends to the row's children, so the new glyph is moved to the front.
  row_->reorder_child(*glyph_, 0);
  // A new widget starts hidden, and a swap in a row already on screen is not followed by another
  // show_all here.
  glyph_->show();
}

void CallBackButton::press() {
  if (busy_) return;
  // Before the call, since done can run at once, for example without a scope; set afterwards, the
  // spinner would never stop.
  showBusy(true);
  callBackFromMessage(*this, conversationId_, call_, [this, alive = WidgetGuard(*this)](std::optional<std::string> text) {
    // The button may be destroyed while the call is being set up; then neither it nor its members
    // may be touched.
    if (!alive.alive()) return;
    showBusy(false);
    if (text) ui::showSnack(*this, *text);
  });
}

}  // namespace qv::chat
