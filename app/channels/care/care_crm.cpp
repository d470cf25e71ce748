/*
 * Turns loosely shaped customer JSON into display rows, chips and texts, and loads the contact
 * history. Small readers at the top treat a missing key, a wrong type and a blank value alike as
 * nothing, so the code above them needs no checks of its own. The customer card first settles
 * which maps to read, then picks each value from its places in order of preference.
 */
#include "app/channels/care/care_crm.h"

#include <cmath>

#include "app/core/core_desktop_json.h"
#include "app/channels/care/care_values.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::care {

namespace {

// Returns a reference into the given map, or to a shared null that outlives every call, so the map
// must outlive the result. A value that is not an object counts as missing.
const Json& mapAt(const Json& map, const char* key) {
  static const Json none;
  if (!map.is_object()) return none;
  const auto it = map.find(key);
  return it != map.end() && it->is_object() ? *it : none;
}

std::optional<std::string> cleanAt(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  const auto it = map.find(key);
  return it == map.end() ? std::nullopt : cleanValue(*it);
}

// The order of the places is their priority: the first with a usable value wins, and a blank one
// does not stop the search.
std::optional<std::string> firstClean(std::initializer_list<std::pair<const Json*, const char*>> places) {
  for (const auto& [map, key] : places) {
    if (auto value = cleanAt(*map, key)) return value;
  }
  return std::nullopt;
}

}  // namespace

// The order of the steps matters: customer info may come from the metadata, and CRM info from the
// customer info just chosen. An empty object counts as present, so a detail with "customer_info":
// {} does not fall back to the metadata's.
CrmMaps crmMapsOf(const Json& detail) {
  CrmMaps maps;
  if (!mapAt(detail, "metadata").is_null()) maps.metadata = mapAt(detail, "metadata");
  if (!mapAt(detail, "customer_info").is_null()) {
    maps.customerInfo = mapAt(detail, "customer_info");
  } else if (!mapAt(maps.metadata, "customer_info").is_null()) {
    maps.customerInfo = mapAt(maps.metadata, "customer_info");
  }
  if (!mapAt(maps.metadata, "crm_info").is_null()) {
    maps.crmInfo = mapAt(maps.metadata, "crm_info");
  } else if (!mapAt(maps.customerInfo, "crm_info").is_null()) {
    maps.crmInfo = mapAt(maps.customerInfo, "crm_info");
  }
  return maps;
}

// The test for "null" runs after trimming and respects case: " null " gives none, while "NULL"
// stays as text.
std::optional<std::string> cleanValue(const Json& value) {
  const std::string text = trimmedText(textOf(value));
  if (text.empty() || text == "null") return std::nullopt;
  return text;
}

// Rounds to whole đồng, then puts a dot wherever a multiple of three digits remains. For 1250000,
// dots go in before the 2 (six left) and before the next 0 (three left). The sign is set aside
// first so that it never counts as a digit: -1500 gives "-1.500 ₫".
std::string formatVnd(double amount) {
  const auto whole = static_cast<long long>(std::llround(amount));
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return (whole < 0 ? "-" : "") + out + " ₫";
}

CustomerCrm customerCrmOf(const Json& detail) {
  const CrmMaps maps = crmMapsOf(detail);
  const Json& info = maps.customerInfo;
  const Json& crm = maps.crmInfo;
  CustomerCrm out;
  // Rows without a value are dropped here, so the calls below also fix the order in which the
  // remaining rows are shown.
  auto row = [&](const char* label, const std::optional<std::string>& value, bool copyable) {
    if (value) out.rows.push_back({label, *value, copyable});
  };
  row("Điện thoại", cleanAt(info, "phone"), true);
  row("Email", cleanAt(info, "email"), true);
  // Only "male" and "female" have a wording; another value leaves gender out, and the row then
  // shows just the birthday, if there is one.
  std::optional<std::string> gender;
  if (const auto raw = cleanAt(info, "gender")) {
    if (*raw == "male") gender = "Nam";
    if (*raw == "female") gender = core::translateText("Nữ");
  }
  const std::string personal =
      joinTexts({gender.value_or(""), firstClean({{&info, "birthday"}, {&info, "date_of_birth"}}).value_or("")}, " · ");
  row("Cá nhân", personal.empty() ? std::nullopt : std::optional<std::string>(personal), false);
  row("Công ty", cleanAt(info, "company"), false);
  // The street detail sits in the customer info itself, the larger areas in its nested address
  // map. Without that map the reads below give blanks, and the detail alone can still make the
  // row.
  const Json& address = mapAt(info, "address");
  const std::string place = joinTexts({cleanAt(info, "address_detail").value_or(""), cleanAt(address, "ward").value_or(""),
                                       cleanAt(address, "district").value_or(""), cleanAt(address, "province").value_or("")},
                                      ", ");
  row("Địa chỉ", place.empty() ? std::nullopt : std::optional<std::string>(place), true);
  row("Nguồn", firstClean({{&info, "customer_source"}, {&info, "source"}, {&crm, "customer_source"}}), false);
  row("Phụ trách",
      firstClean({{&info, "assigned_staff_name"}, {&crm, "staff_assignees_display"}, {&crm, "nguoi_phu_trach"}}), false);
  if (auto status = cleanAt(crm, "customer_status")) out.chips.push_back({"Trạng thái", *status});
  if (auto priority = cleanAt(crm, "priority")) out.chips.push_back({"Ưu tiên", *priority});
  if (crm.is_object()) {
    const auto value = crm.find("customer_value_vnd");
    // A number written as a string gives no chip, nor does zero or a negative amount.
    if (value != crm.end() && value->is_number() && value->get<double>() > 0) {
      out.chips.push_back({"Giá trị", formatVnd(value->get<double>())});
    }
  }
  out.lastContact = cleanAt(crm, "last_contact_at");
  out.nextContact = cleanAt(crm, "next_contact_at");
  out.notes = firstClean({{&info, "notes"}, {&crm, "crm_notes"}});
  out.userId = cleanAt(info, "user_id");
  return out;
}

std::string contactMetaLine(const Json& record) {
  std::vector<std::string> parts;
  for (const char* key : {"contact_method_display", "contact_person"}) {
    parts.push_back(cleanAt(record, key).value_or(""));
  }
  if (const auto at = cleanAt(record, "created_at")) {
    parts.push_back(formatCareDateTime(*at).value_or(*at));
  }
  return joinTexts(parts, " · ");
}

std::string contactTitle(const Json& record) {
  if (auto subject = cleanAt(record, "subject")) return *subject;
  if (auto type = cleanAt(record, "contact_type_display")) return *type;
  return "Liên hệ";
}

// Trimming serves only as the test: the chosen text is returned with its own spaces and line
// breaks.
std::optional<std::string> contactBody(const Json& record) {
  for (const char* key : {"outcome", "description"}) {
    const std::string text = record.is_object() ? textOf(record.value(key, Json())) : std::string();
    if (!trimmedText(text).empty()) return text;
  }
  return std::nullopt;
}

// Answers at once with an empty load, which loading() reports as true, and emits the entries or
// the error when the request ends. The callback holds the emitter instead of ref, which is only a
// reference passed to this function.
const HolderFamily<ContactHistoryLoad> contactHistoryProvider{
    "contactHistoryProvider", [](Ref& ref, const std::string& userId) {
      auto api = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<ContactHistoryLoad>();
      api->callForm(
          "get_contact_history", {{"farmer_id", userId}, {"page", 1}, {"limit", 5}},
          [emit](server::Outcome outcome) {
            if (!outcome.ok()) {
              emit(ContactHistoryLoad{std::nullopt, withoutBadState(server::failureDisplayText(*outcome.failure))});
              return;
            }
            emit(ContactHistoryLoad{core::jsonMapsAt(outcome.value, "history"), std::nullopt});
          },
          "api/v1/app/api");
      return ContactHistoryLoad{};
    }};

}  // namespace qv::care
