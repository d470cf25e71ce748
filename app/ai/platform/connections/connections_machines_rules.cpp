/*
 * Turns the bootstrap JSON into what a machines panel shows: ordered lists, short texts, a tone
 * and menu values. The functions share no state; each works from its arguments, so the list from
 * companyMachines can go straight into machinesOnlineCount. The tone and the detail line rank the
 * state alike: online first, then refusing jobs, then off.
 */
#include "app/ai/platform/connections/connections_machines_rules.h"

#include <algorithm>

#include "app/core/core_desktop_json.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/core/core_translate.h"

namespace qv::ai {

using core::translateText;

std::string agoText(std::int64_t seconds) {
  // Ages under two minutes, negative ones included, read as just now, so the minutes text starts
  // at 2: 119 gives "vừa xong", 120 gives 2 minutes and 3599 gives 59.
  if (seconds < 120) return translateText("vừa xong");
  if (seconds < 3600) return translateText("{p} phút trước", {{"p", std::to_string(seconds / 60)}});
  // 86399 seconds still give 23 hours, and 86400 give 1 day.
  if (seconds < 86400) return translateText("{p} giờ trước", {{"p", std::to_string(seconds / 3600)}});
  return translateText("{p} ngày trước", {{"p", std::to_string(seconds / 86400)}});
}

std::vector<Json> companyMachines(const Json& bootstrap, const std::string& engine) {
  std::vector<Json> machines;
  for (const Json& entry : core::jsonMapsAt(bootstrap, "local_agents")) {
    if (mapText(entry, "engine") == engine) machines.push_back(entry);
  }
  // A stable partition keeps the server order inside both groups, where a plain one may shuffle
  // it. With A off, B online, C off and D online the result is B, D, A, C.
  std::stable_partition(machines.begin(), machines.end(),
                        [](const Json& machine) { return mapFlag(machine, "online"); });
  return machines;
}

MachinesCount machinesOnlineCount(const std::vector<Json>& machines) {
  const auto online = std::count_if(machines.begin(), machines.end(),
                                    [](const Json& machine) { return mapFlag(machine, "online"); });
  // An empty list gives "0/0" and false.
  return {translateText("{online}/{length} đang mở",
                        {{"online", std::to_string(online)}, {"length", std::to_string(machines.size())}}),
          online > 0};
}

namespace {

// "accept_jobs" false switches job taking off; a missing value leaves it on.
bool refusesJobs(const Json& machine) { return mapFlagIsFalse(machine, "accept_jobs"); }

}  // namespace

MachineTone machineTone(const Json& machine) {
  // Tested first, so a machine that is online while refusing jobs still counts as online.
  if (mapFlag(machine, "online")) return MachineTone::online;
  return refusesJobs(machine) ? MachineTone::notTakingJobs : MachineTone::off;
}

bool isThisMachine(const Json& machine, const std::optional<std::string>& deviceId) {
  // Without a device id nothing matches. The id alone is not enough either: the entry must also be
  // marked as the user's own.
  return deviceId && mapText(machine, "device_id") == *deviceId && mapFlag(machine, "is_mine");
}

std::string machineDetailLine(const Json& machine) {
  std::vector<std::string> parts;
  // An owner that is missing or not an object adds no part, and the line then starts with the
  // state.
  if (const auto owner = machine.find("owner"); owner != machine.end() && owner->is_object()) {
    parts.push_back(mapText(*owner, "name"));
  }
  if (mapFlag(machine, "online")) {
    parts.push_back(translateText("đang mở"));
  } else if (refusesJobs(machine)) {
    parts.push_back(translateText("tắt nhận việc"));
  } else if (const auto seen = machine.find("last_seen_ago"); seen == machine.end() || !seen->is_number()) {
    // A missing or non-numeric "last_seen_ago" is taken as never opened, so no age is made up for
    // it.
    parts.push_back(translateText("chưa mở"));
  } else {
    // With 7200 seconds this reads "tắt 2 giờ trước".
    parts.push_back("tắt " + agoText(fieldCount(machine, "last_seen_ago")));
  }
  if (!mapText(machine, "fallback_provider_id").empty()) parts.push_back("có dự phòng riêng");
  return joinShownParts(parts);
}

std::vector<std::string> machineMenuValues(const Json& machine, bool canManage) {
  if (!mapFlag(machine, "is_mine") && !canManage) return {"test"};
  return {"test", "model", "fallback", "-", "delete"};
}

std::vector<Json> activeServerProviders(const Json& bootstrap) {
  std::vector<Json> out;
  for (const Json& provider : core::jsonMapsAt(bootstrap, "providers")) {
    if (mapFlag(provider, "is_active")) out.push_back(provider);
  }
  return out;
}

}  // namespace qv::ai
