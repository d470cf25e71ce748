// "Gọi lại" under a call message: an in-app call of the same kind in an internal conversation,
// or a call-centre call to the customer's phone in a customer conversation.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/chat/sync/chat_call_event.h"
#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

inline constexpr std::int64_t kCustomerDetailWaitMs = 6000;

// The customer's phone in a conversation detail, as written: the first of "customer_info"'s
// "phone" and "mobile" and "metadata"'s "phone" and "customer_phone" that holds six digits in a
// row once spaces, dots and dashes are taken out; "null" and blanks are skipped.
std::optional<std::string> customerPhoneOf(const Json& detail);

// Calls back from a call message of conversationId; done gets the text to show, or none.
void callBackFromMessage(Gtk::Widget& context, const std::string& conversationId, const CallEventInfo& call,
                         std::function<void(std::optional<std::string> text)> done);

// A 36 px row: the video or phone glyph (a ring while busy), then "Gọi lại", all in colour. A
// press while busy does nothing.
class CallBackButton : public ui::HoverRegion {
 public:
  CallBackButton(const store::MessageRow& message, const CallEventInfo& call, ui::AppColor colour);
  bool busy() const { return busy_; }

 private:
  void press();
  void showBusy(bool busy);

  std::string conversationId_;
  CallEventInfo call_;
  ui::AppColor colour_;
  Gtk::Box* row_ = nullptr;
  Gtk::Widget* glyph_ = nullptr;
  bool busy_ = false;
};

}  // namespace qv::chat
