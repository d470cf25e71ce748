// What every approval view reads from an item without widgets: the table of request types, the
// item's type key and request key, its status, amount and times, the sections drawn when the
// server sends none, the plain-text copy, and the KPI points as the reason dialog reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::approvals {

inline constexpr const char* kApprovalModulePath = "api/v1/app/api-approval";

// Colours are opaque RGB (0xRRGGBB).
inline constexpr std::uint32_t kSuccessRgb = 0x16A34A;
inline constexpr std::uint32_t kDangerRgb = 0xE5484D;
inline constexpr std::uint32_t kWarningRgb = 0xD97706;
inline constexpr std::uint32_t kInfoRgb = 0x2563EB;
inline constexpr std::uint32_t kNeutralRgb = 0x64748B;
inline constexpr std::uint32_t kTealRgb = 0x0D9488;
inline constexpr std::uint32_t kOrangeRgb = 0xF97316;
inline constexpr char32_t kFallbackTypeGlyph = 0xE002;

struct ApprovalTypeInfo {
  std::string label;
  char32_t glyph = kFallbackTypeGlyph;
  std::uint32_t rgb = kNeutralRgb;
  bool operator==(const ApprovalTypeInfo&) const = default;
};

// One row of the type table; labels marked fixed are shown as they stand, the others translated
// each time they are drawn, so a language switch relabels them.
struct ApprovalTypeRow {
  const char* key;
  const char* label;
  bool fixed;
  char32_t glyph;
  std::uint32_t rgb;
};
// The fifteen types in the order of the inbox's chips.
const std::vector<ApprovalTypeRow>& approvalTypeTable();

// The item's "type"; a "proposal" whose subtype is "leave" is a "leave_request".
std::string approvalTypeKey(const Json& item);
// The table's row of key, else the key itself ("Khác" for the empty key) with the fallback look.
ApprovalTypeInfo approvalTypeInfo(const std::string& key);

// A value as text: a string as it is, null or absent empty, anything else its JSON.
std::string approvalText(const Json& value);
// The member of an item as text; empty when the item is no map or lacks it.
std::string approvalField(const Json& item, const char* key);
// Only the value true counts.
bool approvalFlag(const Json& item, const char* key);
// The maps of a list value; anything that is no list gives none.
std::vector<Json> approvalMaps(const Json& value);
std::vector<Json> approvalMapsOf(const Json& item, const char* key);
// The trimmed "name" of "requested_by".
std::string approvalRequester(const Json& item);

// {item_type, item_id as texts, meta or {}}: every request about one item starts from it.
Json approvalItemKey(const Json& item);

// The tone colour of "success", "danger", "warning" and "info"; none for another word (muted).
std::optional<std::uint32_t> approvalToneRgb(const std::string& tone);

struct ApprovalStatus {
  std::string text;  // translated
  std::uint32_t rgb = kWarningRgb;
  bool operator==(const ApprovalStatus&) const = default;
};
ApprovalStatus approvalStatusOf(const Json& item);

// The amount rounded and grouped ("1.234.568 đ"); empty when the value reads as no number.
std::string approvalAmountText(const Json& value);
// An ISO date or date-time in epoch ms; one without a zone is local time. None when unreadable.
std::optional<std::int64_t> parseApprovalTime(const Json& value);
// "HH:mm", "dd/MM/yyyy" and "HH:mm dd/MM/yyyy" of a moment in local time.
std::string approvalClockText(std::int64_t epochMs);
std::string approvalDateText(std::int64_t epochMs);
std::string approvalMomentText(std::int64_t epochMs);

// The card's content block: the details whose trimmed value is not empty, and the description
// shown with them (dropped when it repeats one of the first three of two or more rows).
std::vector<Json> usableDetailRows(const Json& item);
std::string shownDescription(const Json& item);

// The sections drawn when no detail is stored: "Mô tả" and "Thông tin".
std::vector<Json> fallbackDetailSections(const Json& item);
// The item's content as plain text, trimmed.
std::string approvalCopyText(const Json& item, const std::vector<Json>& summaryRows, const std::vector<Json>& sections);

// Whole points without decimals, others with one ("7.5"); text is read as a number, 0 otherwise.
std::string formatKpiPoints(const Json& value);
// Points as typed ("3,5" reads 3.5); none when the text is no number.
std::optional<double> parseKpiPoints(const std::string& text);

// What an attachment's url opens: an http or https address as it is, a relative one joined to the
// account's server; none for anything else (a local path, another scheme), so server data never
// opens a file on this machine.
std::optional<std::string> approvalAttachmentTarget(const std::string& url, const std::string& serverBase);

// ---- The inbox's list, as its screen derives it.
struct ApprovalChip {
  std::string key;
  int count = 0;
  bool operator==(const ApprovalChip&) const = default;
};
struct ApprovalListView {
  std::vector<Json> items;
  int pending = 0;
  // The table's keys with items first, in table order, then other keys as they first occur.
  std::vector<ApprovalChip> chips;
  std::vector<Json> shown;
};
// What the inbox shows of an answer for a type filter ("all" or a key) and a search text.
ApprovalListView deriveApprovalList(const Json& answer, const std::string& typeFilter, const std::string& search);
// The list request: limit 150, include_all only while decided requests are shown, fresh.
Json approvalListParams(bool showAll);
inline constexpr int kApprovalListLimit = 150;
// "approvals.list|true" or "approvals.list|false".
std::string approvalListCacheKey(bool showAll);
// The identity of a card: type and id joined with ":".
std::string approvalCardKey(const Json& item);

}  // namespace qv::approvals
