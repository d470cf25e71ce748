/*
 * Reads the loosely shaped recipient and time fields of a message and turns them into texts, times
 * and a reply-all decision. Both list functions accept more than one JSON shape; offersReplyAll
 * counts over parseAddressList, and mailReceivedText prints what mailReceivedTime finds. The
 * functions share no state.
 */
#include <cstdio>

#include "app/core/core_text_trim.h"
#include "app/documents/mail/mail_reader.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

// The explicit range test leaves the bytes of UTF-8 letters beyond ASCII untouched and does not
// depend on the locale.
std::string mailLowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::vector<std::string> parseAddressList(const Json& value) {
  std::vector<std::string> addresses;
  const auto keep = [&](const std::string& text) {
    std::string address = core::trimmedText(text);
    if (!address.empty()) addresses.push_back(std::move(address));
  };
  if (value.is_null()) return addresses;
  if (value.is_array()) {
    for (const Json& item : value) keep(item.is_object() ? jsonTextForm(item.value("email", Json())) : jsonTextForm(item));
    return addresses;
  }
  const std::string text = value.is_object() ? value.dump() : jsonTextForm(value);
  std::size_t start = 0;
  // Runs one step past the last character so that the final address is kept without a separator
  // after it. "a; b," gives "a" and "b": the empty piece after the comma is dropped by keep.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == ';') {
      keep(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return addresses;
}

std::string formatAddressList(const Json& value) {
  // Wrapped as a list of one, so a single map follows the same name and e-mail rule as list items.
  if (value.is_object()) return formatAddressList(Json::array({value}));
  if (!value.is_array()) return jsonTextForm(value);
  std::string out;
  for (const Json& item : value) {
    std::string shown;
    if (item.is_object()) {
      const std::string name = core::trimmedText(jsonTextForm(item.value("name", Json())));
      const std::string email = jsonTextForm(item.value("email", Json()));
      // Trimming serves only the comparison; the name is shown as it was given.
      shown = !name.empty() && name != core::trimmedText(email) ? jsonTextForm(item.value("name", Json())) + " <" + email + ">" : email;
    } else {
      shown = jsonTextForm(item);
    }
    if (core::trimmedText(shown).empty()) continue;
    if (!out.empty()) out += ", ";
    out += shown;
  }
  return out;
}

std::optional<core::CalendarDateTime> mailReceivedTime(const Json& message) {
  if (!message.is_object()) return std::nullopt;
  const Json& received = message.value("received_at", Json());
  if (!received.is_string()) return std::nullopt;
  const std::optional<std::int64_t> millis = core::isoTimeMillis(received.get<std::string>());
  if (!millis) return std::nullopt;
  return core::TimeZone::local().localDateTimeOf(*millis);
}

std::string mailReceivedText(const Json& message, bool twoDigitDayAndMonth) {
  const std::optional<core::CalendarDateTime> time = mailReceivedTime(message);
  if (!time) return "";
  char text[48];
  std::snprintf(text, sizeof text, twoDigitDayAndMonth ? "%02d:%02d %02d/%02d/%d" : "%02d:%02d %d/%d/%d", time->time.hour,
                time->time.minute, time->date.day, time->date.month, time->date.year);
  return text;
}

// With the own address and one other in "to", the count is 1 and plain reply is enough; one more
// in "cc" makes it 2 and the action is offered.
bool offersReplyAll(const Json& message, const std::string& accountEmail) {
  if (!message.is_object()) return false;
  const std::string own = mailLowercase(accountEmail);
  int others = 0;
  for (const char* key : {"to", "cc"}) {
    for (const std::string& address : parseAddressList(message.value(key, Json()))) {
      if (mailLowercase(address) != own) ++others;
    }
  }
  return others > 1;
}

}  // namespace qv::documents
