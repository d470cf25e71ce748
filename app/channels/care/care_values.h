// How the care screens read the server's loose ticket fields: texts, maps, times, pictures and
// the labels of response types. No widgets here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::care {

// The text form: a text as it is, none as "", anything else in its JSON form.
std::string textOf(const Json& value);
std::string trimmedText(const std::string& text);
bool hasText(const Json& value);
// The value when it is a map, else an empty map.
Json toJsonObject(const Json& value);
// The value under key of a map read with toJsonObject; {} for anything else.
Json objectAt(const Json& map, const char* key);
// The parts with text joined by separator.
std::string joinTexts(const std::vector<std::string>& parts, const std::string& separator);

// A failure's own text with its first "Bad state: " taken out (not errorText: other kind names stay).
std::string withoutBadState(std::string text);

// Epoch ms of a server time; a time without a zone is the server's own (+07:00).
std::optional<std::int64_t> careTimeMillis(const Json& value);
// "dd/MM HH:mm" in local time; "" when the value is no time.
std::string formatTicketTime(const Json& value);
// "dd/MM/yyyy HH:mm" in local time; none when the value is no time.
std::optional<std::string> formatCareDateTime(const Json& value);

// A picture entry (a text, or a map with "url", else "full", else "thumb") as an address; "" unless
// it starts with "http".
std::string ticketImageUrl(const Json& entry);
std::vector<std::string> ticketImageUrls(const Json& images);

// The customer's "name" and "phone" that have text joined by " · ", or "Khách chưa rõ".
std::string ticketCustomerLine(const Json& ticket);
// The label of the first response type whose "value" is value, translated; "Trả lời" when none.
std::string responseTypeLabel(const std::vector<Json>& responseTypes, const std::string& value);

}  // namespace qv::care
