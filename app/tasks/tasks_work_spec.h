// How a task or a checklist line is completed (WorkSpec), a checklist line being written
// (ChecklistDraftItem), and the task types with their look.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

inline constexpr int kMaxWorkTarget = 1'000'000;

struct WorkSpec {
  double volumeTarget = 0;  // planned quantity, "volume" only
  std::string unit;         // "volume" only
  std::string kind = "check";  // "check", "input", "volume", "inspect", "action"
  std::string action;       // catalogue key, "action" only
  int target = 1;           // results or counted actions that complete the work
  Json filters = Json::object();  // conditions on the counted action, "action" only

  bool operator==(const WorkSpec&) const = default;
  bool isMeasured() const { return kind == "volume" || kind == "inspect"; }
  bool isPlainCheck() const { return kind == "check"; }

  // Never fails: anything that is no map is a plain check.
  static WorkSpec fromJson(const Json& value);
  Json toJson() const;
  // What the task form sends as "work": nothing for a plain check.
  Json toParams() const;
  // One line naming the kind; catalogue may be null (not loaded yet).
  std::string describe(const Json& catalogue = Json()) const;
};

// The first catalogue entry with this "key"; none also without a catalogue.
std::optional<Json> findCatalogAction(const Json& catalogue, const std::string& key);

// One checklist line before it is sent.
struct ChecklistDraftItem {
  std::string title;
  std::optional<Json> assignee;  // person map with "id" and "name"
  std::optional<core::CalendarDateTime> due;
  bool needsApproval = false;
  std::optional<Json> approver;
  std::vector<std::string> documentIds;
  WorkSpec spec;

  bool operator==(const ChecklistDraftItem&) const = default;
  // The line for the server; order is its place among the lines sent.
  Json toJson(int order) const;
  static ChecklistDraftItem fromJson(const Json& map);
};

// The task types to offer: the bootstrap's "task_types" maps, else the five built-in ones.
std::vector<Json> taskTypeOptions(const std::optional<Json>& bootstrap);

struct TaskTypeStyle {
  std::string label;  // translated
  std::string badge;  // translated
  std::uint32_t argb;
  bool operator==(const TaskTypeStyle&) const = default;
};
// The look of a type (none reads as "normal"): the offered entry's own values where it has
// them, the built-in row's (or "normal"'s) for the rest.
TaskTypeStyle taskTypeStyle(const std::optional<Json>& bootstrap, const Json& type);

}  // namespace qv::tasks
