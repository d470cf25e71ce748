/*
 * Reads loosely typed approval JSON and turns it into the texts, numbers, colours and lists that
 * the screens show. The field readers at the top answer a missing key or a wrong type with an
 * empty result instead of throwing, and nearly everything below is built on them. Amounts and
 * points share one strict number reader, and times become epoch milliseconds before they are
 * written as local text. The inbox's list is derived in one pass over the server's answer for
 * counts and a second for filtering. Apart from the constant type table nothing is kept between
 * calls.
 */
#include "app/approvals/approvals_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/core/core_calendar.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_server_address.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::approvals {

using core::translateText;
using core::trimmedText;

// Built once, on first use. The order of rows matters: the inbox's chips follow it. The third
// column, fixed, marks labels shown as written; the others go through translateText.
const std::vector<ApprovalTypeRow>& approvalTypeTable() {
  static const std::vector<ApprovalTypeRow> table{
      {"proposal", "Đề xuất", false, 0xE008, 0x6366F1},
      {"leave_request", "Nghỉ phép", false, 0xE031, 0x16A34A},
      {"task", "Task", true, 0xE006, 0x2563EB},
      {"task_checklist", "Checklist", true, 0xE064, 0x0EA5E9},
      {"lead", "Lead CRM", true, 0xE00C, 0xF59E0B},
      {"document", "Tài liệu", false, 0xE02D, 0x64748B},
      {"thu_chi", "Thu chi", true, 0xE017, 0xE11D48},
      {"salary_advance", "Ứng lương", false, 0xE04C, 0x9333EA},
      {"payroll_period", "Bảng lương", false, 0xE014, 0x0D9488},
      {"commission", "Hoa hồng", false, 0xE030, 0xEA580C},
      {"overtime", "Tăng ca", false, 0xE04D, 0x7C3AED},
      {"fleet_fuel", "Xăng xe", false, 0xE02F, 0xCA8A04},
      {"fleet_repair", "Sửa chữa xe", false, 0xE0A6, 0x475569},
      {"fleet_part_in", "Nhập phụ tùng", false, 0xE01B, 0x0891B2},
      {"fleet_part_out", "Thay thế / Bảo hành", false, 0xE03C, 0x4F46E5},
  };
  return table;
}

// A string comes out without quotes and anything else as its JSON: 12.5 reads "12.5", true reads
// "true", an array keeps its brackets. Null is empty, so callers can treat null and missing alike.
std::string approvalText(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::string approvalField(const Json& item, const char* key) {
  if (!item.is_object()) return {};
  const auto found = item.find(key);
  return found == item.end() ? std::string() : approvalText(*found);
}

// Only a JSON true counts; 1 and "true" are both false.
bool approvalFlag(const Json& item, const char* key) {
  if (!item.is_object()) return false;
  const auto found = item.find(key);
  return found != item.end() && found->is_boolean() && found->get<bool>();
}

// Entries that aren't objects are dropped, so callers may use value() on each result without
// checking its type. Indexes can therefore differ from those in the source array.
std::vector<Json> approvalMaps(const Json& value) {
  std::vector<Json> maps;
  if (!value.is_array()) return maps;
  for (const Json& entry : value) {
    if (entry.is_object()) maps.push_back(entry);
  }
  return maps;
}

std::vector<Json> approvalMapsOf(const Json& item, const char* key) {
  if (!item.is_object()) return {};
  const auto found = item.find(key);
  return found == item.end() ? std::vector<Json>{} : approvalMaps(*found);
}

// Empty unless requested_by is an object; a bare string there isn't taken as a name.
std::string approvalRequester(const Json& item) {
  if (!item.is_object()) return {};
  const auto by = item.find("requested_by");
  if (by == item.end() || !by->is_object()) return {};
  return trimmedText(approvalField(*by, "name"));
}

// A proposal with subtype "leave" is shown, counted and filtered as leave_request. The item itself
// is unchanged, and approvalItemKey and approvalCardKey still use its raw type.
std::string approvalTypeKey(const Json& item) {
  const std::string type = approvalField(item, "type");
  if (type == "proposal" && approvalField(item, "subtype") == "leave") return "leave_request";
  return type;
}

// A type outside the table is labelled with its own key, untranslated, and gets the fallback glyph
// and neutral colour. Only an empty key reads "Khác".
ApprovalTypeInfo approvalTypeInfo(const std::string& key) {
  for (const ApprovalTypeRow& row : approvalTypeTable()) {
    if (key == row.key) return {row.fixed ? std::string(row.label) : translateText(row.label), row.glyph, row.rgb};
  }
  return {key.empty() ? translateText("Khác") : key, kFallbackTypeGlyph, kNeutralRgb};
}

// The id becomes text, so 17 and "17" give the same key. A missing or null meta becomes an empty
// object; any other meta passes through as it is.
Json approvalItemKey(const Json& item) {
  Json meta = item.is_object() ? item.value("meta", Json()) : Json();
  if (meta.is_null()) meta = Json::object();
  return Json{{"item_type", approvalField(item, "type")}, {"item_id", approvalField(item, "id")}, {"meta", meta}};
}

// The match is exact and case-sensitive. None leaves the choice of a default colour to the caller.
std::optional<std::uint32_t> approvalToneRgb(const std::string& tone) {
  if (tone == "success") return kSuccessRgb;
  if (tone == "danger") return kDangerRgb;
  if (tone == "warning") return kWarningRgb;
  if (tone == "info") return kInfoRgb;
  return std::nullopt;
}

namespace {
// The unsigned char parameter matters: std::tolower is undefined for negative values, which the
// bytes of accented UTF-8 letters can be where char is signed.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The whole text read as a decimal number, else none.
std::optional<double> numberOfText(const std::string& text) {
  const std::string trimmed = trimmedText(text);
  if (trimmed.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  // The end check refuses trailing text such as "12abc"; the finite check refuses overflow such as
  // "1e999".
  if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
  // strtod also reads "inf", "nan" and hexadecimal: only plain decimals count.
  if (trimmed.find_first_not_of("0123456789.+-eE") != std::string::npos) return std::nullopt;
  return value;
}

// Booleans are refused, so true never counts as 1. Strings go through the strict reader, and
// arrays or objects fail there because their text isn't a plain decimal.
std::optional<double> numberOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_null() || value.is_boolean()) return std::nullopt;
  return numberOfText(approvalText(value));
}

// A dot goes before a digit when the digits left, itself included, are a multiple of three:
// 1234567 has 6 left at index 1 and 3 at index 4, giving 1.234.567. The sign is set aside first so
// it isn't counted. The smallest long long can't be negated; the caller's range check keeps it
// out.
std::string grouped(long long whole) {
  const bool negative = whole < 0;
  std::string digits = std::to_string(negative ? -whole : whole);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}
}  // namespace

// The server's label wins over the default words, but the colour comes from the state. An open
// item has the warning colour whatever its status says.
ApprovalStatus approvalStatusOf(const Json& item) {
  const std::string label = trimmedText(approvalField(item, "status_label"));
  if (!approvalFlag(item, "is_resolved")) return {label.empty() ? translateText("Chờ duyệt") : label, kWarningRgb};
  const std::string status = lowered(approvalField(item, "status"));
  // Orange stays for a resolved item whose status matches none of the words below. A resolved
  // "Paid" without a label gets teal and the translated "Đã xử lý".
  std::uint32_t rgb = kOrangeRgb;
  if (status == "approved" || status == "completed" || status == "done") rgb = kSuccessRgb;
  if (status == "complete" || status == "paid") rgb = kTealRgb;
  if (status == "rejected") rgb = kDangerRgb;
  if (status == "cancelled" || status == "cancel" || status == "canceled") rgb = kNeutralRgb;
  return {label.empty() ? translateText("Đã xử lý") : label, rgb};
}

std::string approvalAmountText(const Json& value) {
  const std::optional<double> number = numberOf(value);
  // The bound keeps llround's result well inside a 64-bit long long. Anything that isn't a number
  // gives an empty text, which callers take as no amount, while 0 is a real amount.
  if (!number || std::fabs(*number) > 9e17) return {};
  return translateText("{p} đ", {{"p", grouped(std::llround(*number))}});
}

std::optional<std::int64_t> parseApprovalTime(const Json& value) {
  const std::string text = trimmedText(approvalText(value));
  if (text.empty()) return std::nullopt;
  // A date alone is its local midnight.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') return core::isoTimeMillis(text + "T00:00:00");
  return core::isoTimeMillis(text);
}

namespace {
core::CalendarDateTime localOf(std::int64_t epochMs) { return core::TimeZone::local().localDateTimeOf(epochMs); }
}  // namespace

std::string approvalClockText(std::int64_t epochMs) {
  const core::CalendarDateTime at = localOf(epochMs);
  char text[8];
  // The remainders hold each part to two digits, so the text fits the buffer; nine hours and seven
  // minutes read 09:07.
  std::snprintf(text, sizeof text, "%02d:%02d", at.time.hour % 100, at.time.minute % 100);
  return text;
}

std::string approvalDateText(std::int64_t epochMs) { return core::dateText(localOf(epochMs).date); }

std::string approvalMomentText(std::int64_t epochMs) {
  return approvalClockText(epochMs) + " " + approvalDateText(epochMs);
}

// A row is usable when its value isn't blank; its label may be empty.
std::vector<Json> usableDetailRows(const Json& item) {
  std::vector<Json> rows;
  for (const Json& row : approvalMapsOf(item, "details")) {
    if (!trimmedText(approvalField(row, "value")).empty()) rows.push_back(row);
  }
  return rows;
}

// Hides a description that merely repeats the detail rows. With two or more usable rows, finding
// any of the first three values inside it is enough: "Nghỉ 2 ngày" is dropped when a row holds "2
// ngày". With fewer rows the description always stays.
std::string shownDescription(const Json& item) {
  const std::string description = trimmedText(approvalField(item, "description"));
  const std::vector<Json> rows = usableDetailRows(item);
  if (rows.size() < 2) return description;
  for (std::size_t i = 0; i < rows.size() && i < 3; ++i) {
    if (description.find(trimmedText(approvalField(rows[i], "value"))) != std::string::npos) return {};
  }
  return description;
}

// Builds sections from the item's own fields in the shape that buildApprovalSection and
// approvalCopyText read. Blank parts are left out, so an item without any of them gives an empty
// list.
std::vector<Json> fallbackDetailSections(const Json& item) {
  std::vector<Json> sections;
  const std::string description = trimmedText(approvalField(item, "description"));
  if (!description.empty()) sections.push_back({{"kind", "text"}, {"title", "Mô tả"}, {"text", description}});
  Json rows = Json::array();
  const std::string code = approvalField(item, "code");
  if (!code.empty()) rows.push_back({{"label", "Mã"}, {"value", code}});
  const std::string amount = approvalAmountText(item.is_object() ? item.value("amount", Json()) : Json());
  if (!amount.empty()) rows.push_back({{"label", "Số tiền"}, {"value", amount}});
  for (const Json& row : usableDetailRows(item)) {
    rows.push_back({{"label", approvalField(row, "label")}, {"value", approvalField(row, "value")}});
  }
  if (!rows.empty()) sections.push_back({{"kind", "rows"}, {"title", "Thông tin"}, {"rows", rows}});
  return sections;
}

namespace {
std::string rightTrimmed(const std::string& text) {
  const auto end = text.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Tabs let a pasted table fall into columns. An empty cell keeps its tab, so later cells don't
// shift left: ["A", null, 5] has two tabs between A and 5.
std::string joinedCells(const Json& cells) {
  std::string line;
  bool first = true;
  for (const Json& cell : cells) {
    if (!first) line += '\t';
    line += approvalText(cell);
    first = false;
  }
  return line;
}
}  // namespace

// Plain text for the clipboard: the title, the summary as "label: value" lines, then each section
// after a blank line. A section of unknown kind adds only its title.
std::string approvalCopyText(const Json& item, const std::vector<Json>& summaryRows, const std::vector<Json>& sections) {
  std::string text = approvalField(item, "title") + "\n";
  for (const Json& row : summaryRows) text += approvalField(row, "label") + ": " + approvalField(row, "value") + "\n";
  for (const Json& section : sections) {
    text += "\n";
    const std::string title = approvalField(section, "title");
    if (!trimmedText(title).empty()) text += rightTrimmed(title) + "\n";
    const std::string kind = approvalField(section, "kind");
    if (kind == "rows") {
      for (const Json& row : approvalMapsOf(section, "rows")) {
        text += approvalField(row, "label") + ": " + approvalField(row, "value") + "\n";
      }
    } else if (kind == "text") {
      text += approvalField(section, "text") + "\n";
    } else if (kind == "table") {
      std::string header;
      bool first = true;
      for (const Json& column : approvalMapsOf(section, "columns")) {
        if (!first) header += '\t';
        header += approvalField(column, "label");
        first = false;
      }
      text += header + "\n";
      // Calling value() needs an object, and the kind test ensures it: approvalField gives an
      // empty kind for anything else.
      const Json rows = section.value("rows", Json());
      if (rows.is_array()) {
        for (const Json& row : rows) {
          if (row.is_array()) text += joinedCells(row) + "\n";
        }
      }
      const Json footer = section.value("footer", Json());
      if (footer.is_array()) text += joinedCells(footer) + "\n";
    } else if (kind == "timeline") {
      for (const Json& event : approvalMapsOf(section, "items")) {
        std::string line;
        for (const char* key : {"title", "subtitle", "at", "note"}) {
          const std::string part = trimmedText(approvalField(event, key));
          // Blank parts are skipped along with their separator, so an event with only a title and
          // a time reads "title · time".
          if (part.empty()) continue;
          if (!line.empty()) line += " · ";
          line += approvalField(event, key);
        }
        text += line + "\n";
      }
    }
  }
  return trimmedText(text);
}

std::string formatKpiPoints(const Json& value) {
  // Anything unreadable as a number shows as 0.
  const double number = numberOf(value).value_or(0);
  // Whole numbers lose their decimal, so 3.0 reads 3. The bound keeps the cast to long long in
  // range.
  if (std::floor(number) == number && std::fabs(number) < 1e15) {
    return std::to_string(static_cast<long long>(number));
  }
  // Halves go away from zero (2.25 reads 2.3), not to the even neighbour printf would pick.
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", std::round(number * 10) / 10);
  return text;
}

// A comma is taken as the decimal mark: "2,5" becomes "2.5". Grouped input isn't understood:
// "1.234,5" turns into "1.234.5" and gives none.
std::optional<double> parseKpiPoints(const std::string& text) {
  std::string dotted = text;
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  return numberOfText(dotted);
}

std::optional<std::string> approvalAttachmentTarget(const std::string& url, const std::string& serverBase) {
  const std::string trimmed = trimmedText(url);
  const auto web = [](const std::string& text) { return text.starts_with("http://") || text.starts_with("https://"); };
  if (trimmed.empty()) return std::nullopt;
  if (web(trimmed)) return trimmed;
  // With http and https already handled, any colon is taken as another scheme, such as "mailto:",
  // and refused. A leading "//" would name a different host, and a relative path needs a server to
  // join.
  if (trimmed.find(':') != std::string::npos || trimmed.starts_with("//") || serverBase.empty()) return std::nullopt;
  const std::string joined = core::ServerAddress(serverBase).join(trimmed);
  // Checked again after joining, since the base address may itself lack an http or https scheme.
  return web(joined) ? std::optional<std::string>(joined) : std::nullopt;
}

// ---- The inbox's list

ApprovalListView deriveApprovalList(const Json& answer, const std::string& typeFilter, const std::string& search) {
  // Counts and pending cover the whole answer, before the filters, so the chips keep their numbers
  // while the user types or picks a type.
  ApprovalListView view;
  view.items = approvalMapsOf(answer, "items");
  std::map<std::string, int> counts;
  std::vector<std::string> order;
  for (const Json& item : view.items) {
    const std::string key = approvalTypeKey(item);
    // The old count is 0 only on a key's first sight, so order lists each key once: task, x, task
    // gives task, x with counts 2 and 1.
    if (counts[key]++ == 0) order.push_back(key);
    if (!approvalFlag(item, "is_resolved")) ++view.pending;
  }
  for (const ApprovalTypeRow& row : approvalTypeTable()) {
    const auto found = counts.find(row.key);
    if (found != counts.end()) view.chips.push_back({row.key, found->second});
  }
  // Types outside the table follow the known ones, in the order they first appeared.
  for (const std::string& key : order) {
    const bool inTable = std::any_of(approvalTypeTable().begin(), approvalTypeTable().end(),
                                     [&](const ApprovalTypeRow& row) { return key == row.key; });
    if (!inTable) view.chips.push_back({key, counts[key]});
  }
  const std::string query = lowered(trimmedText(search));
  for (const Json& item : view.items) {
    // Compares the derived key, so "proposal" leaves out leave requests. The word "all" turns this
    // filter off.
    if (typeFilter != "all" && approvalTypeKey(item) != typeFilter) continue;
    if (!query.empty()) {
      // The fields are joined so that the words of one search may be found in different fields;
      // the spaces keep neighbouring fields from running together.
      const std::string text = approvalField(item, "title") + " " + approvalField(item, "code") + " " +
                               approvalRequester(item) + " " + approvalField(item, "description");
      if (!core::matchesAllWords(text, query)) continue;
    }
    view.shown.push_back(item);
  }
  return view;
}

Json approvalListParams(bool showAll) {
  Json params{{"limit", kApprovalListLimit}};
  // include_all is sent only when wanted, never as false.
  if (showAll) params["include_all"] = true;
  params["fresh"] = true;
  return params;
}

// One key for each setting of showAll, so the open list and the full list don't overwrite each
// other.
std::string approvalListCacheKey(bool showAll) { return std::string("approvals.list|") + (showAll ? "true" : "false"); }

// The type is part of the key because items of different types may carry the same id.
std::string approvalCardKey(const Json& item) { return approvalField(item, "type") + ":" + approvalField(item, "id"); }

}  // namespace qv::approvals
