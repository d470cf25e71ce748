// The company's machines of one command-line engine as the machines panel shows them: their
// order, the age and state texts, the header count and which menu entries a user gets. No widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

// The age of a last sighting in whole seconds: "vừa xong", "{p} phút trước", "{p} giờ trước",
// "{p} ngày trước" (translated), each division dropping the remainder.
std::string agoText(std::int64_t seconds);

// The "local_agents" of the engine, online ones first, otherwise in server order.
std::vector<Json> companyMachines(const Json& bootstrap, const std::string& engine);
// "{online}/{length} đang mở" (translated) and whether any machine is online.
struct MachinesCount {
  std::string text;
  bool anyOnline = false;
};
MachinesCount machinesOnlineCount(const std::vector<Json>& machines);

enum class MachineTone { online, notTakingJobs, off };
MachineTone machineTone(const Json& machine);
// Whether the machine is this computer of this user.
bool isThisMachine(const Json& machine, const std::optional<std::string>& deviceId);
// The owner, the state ("đang mở", "tắt nhận việc", "chưa mở", "tắt " + age) and "có dự phòng
// riêng", the non-empty ones joined by " · ".
std::string machineDetailLine(const Json& machine);

// The menu's values in order ("-" for the divider): "test" for everybody, the rest for the
// machine's owner or a manager.
std::vector<std::string> machineMenuValues(const Json& machine, bool canManage);

// The server connections that are active, for the fallback chooser.
std::vector<Json> activeServerProviders(const Json& bootstrap);

}  // namespace qv::ai
