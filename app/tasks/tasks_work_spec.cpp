/*
 * Reads and writes the rules for completing work, converts checklist lines, and picks the labels
 * and colours of task types. A checklist line and its spec share one flat JSON map: the line's
 * toJson starts from the spec's map and adds its own keys, and its fromJson hands the same map to
 * WorkSpec. Reading is lenient and falls back to defaults, while writing sends only the keys that
 * the kind uses. Type looks combine the offered entry with the built-in table, field by field.
 */
#include "app/tasks/tasks_work_spec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/core/core_translate.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using core::translateText;

namespace {

// Missing or unreadable targets count as 1. Clamping before the cast keeps the value within int: 0
// gives 1, 2.5 gives 3 and 5000000 gives 1000000.
int clampedTarget(const Json& raw) {
  const double number = raw.is_null() ? 1 : numberOf(raw).value_or(1);
  const double rounded = std::round(number);  // a half goes away from zero
  return static_cast<int>(std::clamp(rounded, 1.0, static_cast<double>(kMaxWorkTarget)));
}

std::optional<Json> personOf(const Json& map, const char* idKey, const char* nameKey) {
  const std::string id = jsonTextForm(memberOf(map, idKey));
  // The id decides whether there is a person at all; a name without an id is discarded.
  if (id.empty()) return std::nullopt;
  return Json{{"id", id}, {"name", jsonTextForm(memberOf(map, nameKey))}};
}

// One row of the fallback table. Its label and badge are source texts that taskTypeStyle passes
// through translation.
struct BuiltInType {
  const char* value;
  const char* label;
  const char* badge;
  std::uint32_t argb;
  bool system;
};
// The first row must stay "normal", because taskTypeStyle starts from it for codes it does not
// know.
constexpr BuiltInType kBuiltInTypes[] = {
    {"normal", "Việc thường", "Thường", 0xFF64748B, false},
    {"ai", "Giao cho AI", "AI", 0xFF7C3AED, false},
    {"outcome", "Có kết quả cần đạt", "Kết quả", 0xFF0D9488, false},
    {"site", "Hạng mục thi công", "Thi công", 0xFFB45309, false},
    {"production", "Việc sản xuất", "Sản xuất", 0xFF4F46E5, true},
};

std::string colourText(std::uint32_t argb) {
  char text[16];
  // The mask removes the alpha byte so that six digits come out: 0xFF64748B becomes "#64748b".
  std::snprintf(text, sizeof text, "#%06x", argb & 0xFFFFFFu);
  return text;
}

}  // namespace

WorkSpec WorkSpec::fromJson(const Json& value) {
  WorkSpec spec;
  if (!value.is_object()) return spec;
  const std::string kind = jsonTextForm(memberOf(value, "kind"));
  // An unknown kind leaves the default "check" in place, though the other fields are still read.
  if (kind == "input" || kind == "action" || kind == "volume" || kind == "inspect") spec.kind = kind;
  spec.action = jsonTextForm(memberOf(value, "action"));
  const Json& target = memberOf(value, "target");
  spec.target = clampedTarget(target);
  const Json& filters = memberOf(value, "filters");
  if (filters.is_object()) spec.filters = filters;
  // A planned quantity may be fractional or zero, so it is kept apart from the rounded target:
  // 12.5 gives volumeTarget 12.5 and target 13. Unreadable text gives 0, meaning no quantity
  // planned.
  if (kind == "volume") spec.volumeTarget = target.is_null() ? 0 : numberOf(target).value_or(0);
  spec.unit = jsonTextForm(memberOf(value, "unit"));
  return spec;
}

Json WorkSpec::toJson() const {
  Json map = Json::object();
  map["kind"] = kind;
  // A plain check still names its kind, but any target, action or filters held in the spec are
  // left out.
  if (kind == "check") return map;
  if (kind == "volume" || kind == "inspect") {
    if (kind == "volume") {
      // Zero or less means no planned quantity, so the key is omitted; the unit is written
      // regardless.
      if (volumeTarget > 0) map["target"] = volumeTarget;
      map["unit"] = unit;
    }
    return map;
  }
  map["target"] = target;
  if (kind == "action") {
    map["action"] = action;
    Json kept = Json::object();
    if (filters.is_object()) {
      for (const auto& [key, entry] : filters.items()) {
        // An empty string is a filter left unset and is not sent. Other values, including false
        // and 0, are kept.
        if (!(entry.is_string() && entry.get<std::string>().empty())) kept[key] = entry;
      }
    }
    map["filters"] = kept;
  }
  return map;
}

// Differs from toJson only for a plain check, which becomes an empty map instead of one holding
// its kind.
Json WorkSpec::toParams() const { return kind == "check" ? Json::object() : toJson(); }

std::string WorkSpec::describe(const Json& catalogue) const {
  if (kind == "check") return translateText("Việc thường");
  if (kind == "input") {
    // A target of 1 goes unmentioned here, whereas the action text below always shows its count.
    return translateText("Nhập kết quả{p}", {{"p", target >= 2 ? " ×" + std::to_string(target) : ""}});
  }
  if (kind == "volume") {
    if (volumeTarget <= 0) return translateText("Khối lượng thi công");
    std::string text = translateText("Khối lượng") + " " + formatQuantity(volumeTarget);
    if (!unit.empty()) text += " " + unit;
    return text;
  }
  if (kind == "inspect") return translateText("Nghiệm thu (đạt / không đạt, kèm ảnh)");
  // Without a catalogue, or when the key is not in it, entry is empty and the text falls back to a
  // general label with no unit.
  const auto entry = findCatalogAction(catalogue, action);
  std::string label = entry ? jsonTextForm(memberOf(*entry, "label")) : "";
  if (label.empty()) label = translateText("Hành động");
  std::string text = label + " ×" + std::to_string(target);
  const std::string entryUnit = entry ? jsonTextForm(memberOf(*entry, "unit")) : "";
  if (!entryUnit.empty()) text += " " + entryUnit;
  return text;
}

std::optional<Json> findCatalogAction(const Json& catalogue, const std::string& key) {
  if (!catalogue.is_array()) return std::nullopt;
  for (const Json& entry : catalogue) {
    // The match is returned as a copy, so it stays usable after the catalogue changes.
    if (entry.is_object() && jsonTextForm(memberOf(entry, "key")) == key) return entry;
  }
  return std::nullopt;
}

Json ChecklistDraftItem::toJson(int order) const {
  // Starting from the spec's map puts kind, target and the like beside the title, where fromJson
  // looks for them.
  Json map = spec.toJson();
  std::string trimmed = title;
  const auto first = trimmed.find_first_not_of(" \t\r\n");
  // Text made only of blanks has no first character to cut from, so it becomes an empty title.
  trimmed = first == std::string::npos ? "" : trimmed.substr(first, trimmed.find_last_not_of(" \t\r\n") - first + 1);
  map["title"] = trimmed;
  map["completed"] = false;
  map["order"] = order;
  map["assigned_to"] = assignee ? jsonTextForm(memberOf(*assignee, "id")) : "";
  map["assigned_to_name"] = assignee ? jsonTextForm(memberOf(*assignee, "name")) : "";
  // Sixteen characters cut off the seconds, as in "2024-03-05T14:30", which parseServerDate can
  // still read.
  map["cl_due_date"] = due ? formatLocalMinute(*due).substr(0, 16) : "";
  map["needs_approval"] = needsApproval;
  // An approver may remain in the draft after approval is switched off; it is then sent as empty
  // text.
  const bool sendApprover = needsApproval && approver;
  map["approver_id"] = sendApprover ? jsonTextForm(memberOf(*approver, "id")) : "";
  map["approver_name"] = sendApprover ? jsonTextForm(memberOf(*approver, "name")) : "";
  if (!documentIds.empty()) map["document_ids"] = documentIds;
  return map;
}

ChecklistDraftItem ChecklistDraftItem::fromJson(const Json& map) {
  ChecklistDraftItem item;
  item.title = jsonTextForm(memberOf(map, "title"));
  item.assignee = personOf(map, "assigned_to", "assigned_to_name");
  const std::string due = jsonTextForm(memberOf(map, "cl_due_date"));
  // Text that is no date leaves the line without a due time.
  if (!due.empty()) item.due = parseServerDate(due);
  item.needsApproval = flagOf(map, "needs_approval");
  item.approver = personOf(map, "approver_id", "approver_name");
  const Json& documents = memberOf(map, "document_ids");
  if (documents.is_array()) {
    for (const Json& id : documents) item.documentIds.push_back(jsonTextForm(id));
  }
  // WorkSpec picks its own keys out of the whole line and ignores the rest.
  item.spec = WorkSpec::fromJson(map);
  return item;
}

std::vector<Json> taskTypeOptions(const std::optional<Json>& bootstrap) {
  std::vector<Json> offered = bootstrap ? mapListAt(*bootstrap, "task_types") : std::vector<Json>{};
  // Offered types replace the built-in ones entirely; the two lists are never merged.
  if (!offered.empty()) return offered;
  for (const BuiltInType& type : kBuiltInTypes) {
    offered.push_back(Json{{"value", type.value},
                           {"label", type.label},
                           {"badge", type.badge},
                           {"color", colourText(type.argb)},
                           {"system", type.system}});
  }
  return offered;
}

TaskTypeStyle taskTypeStyle(const std::optional<Json>& bootstrap, const Json& type) {
  const std::string code = type.is_null() ? "normal" : jsonTextForm(type);
  // Holds the fallback look: the row with the same code, or "normal" when none matches.
  const BuiltInType* builtIn = &kBuiltInTypes[0];
  for (const BuiltInType& row : kBuiltInTypes) {
    if (code == row.value) builtIn = &row;
  }
  std::optional<Json> entry;
  for (const Json& option : taskTypeOptions(bootstrap)) {
    if (jsonTextForm(memberOf(option, "value")) == code) {
      entry = option;
      break;
    }
  }
  std::uint32_t argb = builtIn->argb;
  if (entry) {
    std::string colour;
    for (char c : jsonTextForm(memberOf(*entry, "color"))) {
      if (c != '#') colour += c;
    }
    // Exactly six digits are required, so an eight-digit colour is refused and the result stays
    // opaque.
    const bool hex = colour.size() == 6 && std::all_of(colour.begin(), colour.end(), [](char c) {
                       return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
    if (hex) argb = parseArgbColor(colour, builtIn->argb);
  }
  auto field = [&](const char* key, const char* fallback) {
    // An empty text in the entry counts as missing, so label and badge fall back independently of
    // each other.
    const std::string own = entry ? jsonTextForm(memberOf(*entry, key)) : "";
    return translateText(own.empty() ? std::string(fallback) : own);
  };
  return {field("label", builtIn->label), field("badge", builtIn->badge), argb};
}

}  // namespace qv::tasks
