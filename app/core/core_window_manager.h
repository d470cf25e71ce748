// The application's side of the window-manager plug-in: one call per operation, answered later.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_channel.h"

namespace qv::core::window {

using Done = std::function<void(const ChannelResult&)>;

inline constexpr const char* kChannel = "quorvel/window_manager";

void call(const std::string& method, const Json& args = Json::object(), Done done = {});

struct Call {
  std::string method;
  Json args = Json::object();
};

// Makes the calls one after the other; the first that fails ends them, and then runs either way.
void callInOrder(std::vector<Call> calls, std::function<void()> then);

// A boolean query; a failed call counts as false.
void ask(const std::string& method, std::function<void(bool)> answer);

}  // namespace qv::core::window
