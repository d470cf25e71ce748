// The appointments the call centre calls: the due filters, the chosen filter, the cached list of
// the chosen filter (reloaded with the call history) and the "done" mark of one appointment.
// No widgets.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_cached_read.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv {
class Scope;
}

namespace qv::calls {

// One due filter: its key (sent as "filter"), its label (Vietnamese source text) and the key of
// its count in the answer's "stats".
struct DueFilter {
  std::string key;
  std::string label;
  std::string countKey;
};
// "today", "overdue", "tomorrow", "this_week", "this_month", in this order.
const std::vector<DueFilter>& dueFilters();
// The filter of key, none for another key.
std::optional<DueFilter> dueFilterOf(const std::string& key);

// The chosen filter of the open account.
inline const StateHolder<std::string> appointmentsFilterProvider{"appointmentsFilterProvider", "today"};
// Raised after a change of any appointment, so every filter's list reads again.
inline const StateHolder<int> appointmentsRefreshProvider{"appointmentsRefreshProvider", 0};

// The answer of "appointments" for the chosen filter: {"items": [...], "stats": {...}}, read
// through the response cache under "calls.appointments" with {"filter"}; read again when the
// filter, the call history's revision or appointmentsRefreshProvider changes. A failed reload
// keeps the answer shown before for the same filter; another filter starts without one.
struct AppointmentsLoad {
  std::optional<Json> answer;
  std::optional<std::string> error;
  bool loading = true;
  std::string filter;  // whose answer this is
  bool operator==(const AppointmentsLoad&) const = default;
};
extern const Holder<AppointmentsLoad> appointmentsProvider;

// Marks the appointment handled: "appointment_done" with {"history_id"} when it has one, else
// {"customer_id"}; then every appointments list reads again. done: none, or the failure's text
// without "Bad state: ".
void markAppointmentDone(Scope& scope, const Json& appointment,
                         std::function<void(std::optional<std::string> error)> done);
// "Đã đánh dấu liên hệ xong với {p}" (translated) with the appointment's name.
std::string appointmentDoneNotice(const Json& appointment);

}  // namespace qv::calls
