// One message of the mailbox: subject, sender, recipients, time, attachments and body, with
// reply, reply all, forward and (for Gmail) the web client; and the recipient helpers the reader
// and the composer share. Interface thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class WindowWidthWatch;
}

namespace qv::documents {

// Addresses compared as the mailbox compares them: ASCII letters lower-cased.
std::string mailLowercase(std::string text);
// The bare addresses of a recipient value (a list of maps with "email" or of texts, one text
// with "," or ";" between addresses, or one map), trimmed, empty ones dropped, duplicates kept.
std::vector<std::string> parseAddressList(const Json& value);
// The display text of a recipient value: "name <email>" when the name is given and differs from
// the e-mail, else the e-mail; items joined with ", ".
std::string formatAddressList(const Json& value);
// "received_at" as local time (a time with a zone turned into the local zone, one without taken
// as local); none when absent or unreadable.
std::optional<core::CalendarDateTime> mailReceivedTime(const Json& message);
// "16:05 3/7/2025": hour and minute with two digits, day and month without leading zeros (with
// them when asked: "16:05 03/07/2025"); "" without a time.
std::string mailReceivedText(const Json& message, bool twoDigitDayAndMonth = false);
// Whether "Trả lời tất cả" is offered: "to" and "cc" hold more than one address besides the
// account's own (duplicates count twice).
bool offersReplyAll(const Json& message, const std::string& accountEmail);

// The reader of one message id of the account (a mailbox map of the connections answer).
class MailReader : public View {
 public:
  MailReader(Json account, std::string messageId);
  ~MailReader() override;
  const std::string& messageId() const { return messageId_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildMessage(const Json& message);

  Json account_;
  std::string messageId_;
  std::unique_ptr<ui::WindowWidthWatch> wide_;
};

}  // namespace qv::documents
