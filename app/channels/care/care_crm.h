// What a customer conversation's detail says about the customer, read for the CRM card: contact
// rows, chips, dates, notes and the user id of the contact history, which is fetched per user id.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder_family.h"
#include "platform/json/platform_json.h"

namespace qv::care {

// The maps a detail carries its customer in: metadata, customer info (the detail's own, else the
// metadata's) and CRM info (the metadata's, else the customer info's); {} for what is missing.
struct CrmMaps {
  Json metadata = Json::object();
  Json customerInfo = Json::object();
  Json crmInfo = Json::object();
};
CrmMaps crmMapsOf(const Json& detail);

// A value's text trimmed; none for an empty text and "null".
std::optional<std::string> cleanValue(const Json& value);

// One contact row: which one (its label, not translated) and the value; copyable rows offer copying.
struct CrmRow {
  std::string label;
  std::string value;
  bool copyable = false;
  bool operator==(const CrmRow&) const = default;
};
struct CrmChip {
  std::string label;  // not translated
  std::string value;
  bool operator==(const CrmChip&) const = default;
};

struct CustomerCrm {
  std::vector<CrmRow> rows;  // "Điện thoại", "Email", "Cá nhân", "Công ty", "Địa chỉ", "Nguồn", "Phụ trách"
  std::vector<CrmChip> chips;  // "Trạng thái", "Ưu tiên", "Giá trị"
  std::optional<std::string> lastContact;
  std::optional<std::string> nextContact;
  std::optional<std::string> notes;
  std::optional<std::string> userId;
  // Nothing to show but, at most, the dates.
  bool empty() const { return rows.empty() && chips.empty() && !notes && !userId; }
};
CustomerCrm customerCrmOf(const Json& detail);

// An amount as "1.250.000 ₫".
std::string formatVnd(double amount);

// A contact record's meta line: method, person and the local "dd/MM/yyyy HH:mm" of "created_at"
// (as written when it is no time), the present ones joined by " · ".
std::string contactMetaLine(const Json& record);
// "subject", else "contact_type_display", else "Liên hệ".
std::string contactTitle(const Json& record);
// "outcome" when it holds more than blanks, else "description"; none when that is blank too.
std::optional<std::string> contactBody(const Json& record);

// The customer's latest contacts ("get_contact_history", page 1, 5 entries), by user id.
struct ContactHistoryLoad {
  std::optional<std::vector<Json>> entries;
  std::optional<std::string> error;  // the failure's text without its first "Bad state: "
  bool loading() const { return !entries && !error; }
  bool operator==(const ContactHistoryLoad&) const = default;
};
extern const HolderFamily<ContactHistoryLoad> contactHistoryProvider;

}  // namespace qv::care
