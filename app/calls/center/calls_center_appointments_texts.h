// What an appointment row and the list around it say: the due column and its tone, the facts
// line, the note line, the search match and the list's empty texts. No widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::calls {

// The due text's colour, told by meaning: red, green, amber, or the muted text colour.
enum class DueTone { late, ahead, reached, later };

struct AppointmentDue {
  std::string time;  // "HH:mm"
  std::string date;  // "dd/MM/yyyy"
  std::string text;
  DueTone tone = DueTone::later;
};
// The due column of an appointment seen at nowMillis; none when "due_at" is no readable date-time
// (read in local time when it has no zone).
std::optional<AppointmentDue> appointmentDue(const Json& item, std::int64_t nowMillis);

// The phone ("Chưa có SĐT" without one), "{n} đơn", and the customer's value when above 0
// ("1.250.000đ").
std::vector<std::string> appointmentFacts(const Json& item);
// "type · subject · description" of the note, the empty ones left out; none when the note is no
// map or both its subject and description are empty.
std::optional<std::string> appointmentNoteLine(const Json& item);

// Whether the item matches the search text: its name, phone and e-mail (a missing one as empty)
// lower-cased contain the trimmed, lower-cased query. An empty query matches everything.
bool appointmentMatches(const Json& item, const std::string& query);
// The two halves of the match, for a list that keeps each item's lower-cased text between keys.
std::string appointmentSearchText(const Json& item);
std::string appointmentSearchQuery(const std::string& query);

// The text form of the item's "phone", as it is.
std::string appointmentPhone(const Json& item);
// The rows the automatic dialer would call: those whose trimmed phone is not empty.
int callableAppointmentCount(const Json& rows);

// The empty list's title: "Không có khách khớp từ khoá" while searching, else "Không có lịch hẹn "
// + the filter's label in lower case.
std::string appointmentsEmptyTitle(const std::string& filterKey, const std::string& query);

}  // namespace qv::calls
