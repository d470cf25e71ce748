// What the call-centre section's rows and panels say, worked out from the server's maps without
// widgets: the talk time, the day headers, a call row's title and lines, a call-back's due badge,
// the Android device label and a looked-up number's summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/calls/center/calls_center_state.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

// Whole seconds s: "" below 1, "45s" below a minute, else "1p 15s" (minutes, "p ", two-digit seconds, "s").
std::string callTalkTimeText(double seconds);

// A count as whole digits (a fraction cut off).
std::string callCountText(double value);

// Epoch ms of a time text (one without a zone is local time); none when it does not parse.
std::optional<std::int64_t> callTimeMillis(const Json& value);
// A moment as local time in a strftime format; "" for none.
std::string callTimeText(std::optional<std::int64_t> millis, const char* format);

// The day header of a call started at that moment: "Hôm nay", "Hôm qua" (translated), else
// "EEEE, dd/MM" in the interface language; "" without a time.
std::string callDayLabel(std::optional<std::int64_t> startedAt, std::int64_t nowMs);

// The name of the first disposition ({"id", "name"}, the state's list) with that id, else the code itself.
std::string dispositionLabel(const Json& dispositions, const std::string& code);

// A call record as its row shows it.
struct CallLogLook {
  bool missed = false;
  bool inbound = false;
  bool sim = false;
  std::optional<std::string> name;
  std::string phone;
  std::string title;
  std::string subtitle;  // the present parts joined by " · "
  std::string summary;   // trimmed
  bool transcribing = false;  // a SIM call whose speech-to-text is queued, without a summary
  std::string simLabel;       // "SIM" or "SIM · device"
  std::string simTooltip;
  std::string disposition;
  bool hasRecording = false;
  std::string timeText;
};
CallLogLook callLogLook(const Json& call, bool singleCustomer);

// A call-back card's title ("customer" name, else the phone) and second line.
struct CallbackLook {
  std::string title;
  std::string line;
  std::optional<std::string> name;
  std::string phone;
  bool hasDue = false;
  bool overdue = false;
  std::string dueText;  // "Quá hạn · HH:mm dd/MM" or "HH:mm dd/MM"
};
CallbackLook callbackLook(const Json& callback, std::int64_t nowMs);

// The appointments tab's badge: "overdue" + "today" of the answer's "stats", each a whole number, absent 0.
int appointmentBadgeCount(const Json& stats);

// The devices' trimmed names, blank ones left out: "" with no device, "điện thoại Android" with
// devices but no name, the one name, or the first and " (+n)".
std::string androidDeviceLabel(const Json& devices);

// The summary card of a looked-up number.
struct CustomerSummary {
  bool matched = false;
  std::optional<std::string> name;  // the matched customer's or lead's
  std::string title;
  std::string subtitle;
  std::string orders;
  std::string value;  // customer_value as "1.250.000 ₫" above 0, else "—"
  std::string calls;
  std::string lastCall;
  std::vector<std::pair<std::string, std::string>> info;  // ("email" | "address" | "tax", text)
};
CustomerSummary customerSummary(const Json& answer, const std::string& phone);

}  // namespace qv::calls
