/*
 * Reads, checks and stores the automatic dialer's settings and fetches the options for AI calls.
 * On load, the stored text is parsed and fromJson replaces bad values instead of failing. Edits go
 * the other way: a draft is checked by settings(), which may refuse with a message, and save
 * publishes the result before it writes the text. The options are separate: their holder asks the
 * server and emits the answer later.
 */
#include "app/calls/center/calls_center_dialer_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <utility>

#include "app/calls/center/calls_center_api.h"
#include "app/calls/center/calls_center_errors.h"
#include "app/calls/center/calls_center_state.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::calls {
namespace {

// A missing key, null, 0 or the string "false" reads as true; the JSON value false alone turns the
// flag off.
bool flagOf(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it == map.end() || !(it->is_boolean() && !it->get<bool>());
}

std::string textOf(const Json& map, const char* key, const char* fallback) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return fallback;
  return textForm(*it);
}

int delayOf(const Json& map) {
  const auto it = map.find("delay_sec");
  if (it == map.end() || !it->is_number()) return DialerSettings{}.delaySec;
  // The clamp works on the double because casting an out-of-range double to int is undefined: 12.9
  // gives 12, -3 gives 0, 1e12 gives 600. NaN is caught first, since clamp would hand it on to the
  // cast.
  const double seconds = std::trunc(it->get<double>());
  if (std::isnan(seconds)) return DialerSettings{}.delaySec;
  return static_cast<int>(std::clamp(seconds, 0.0, static_cast<double>(kMaxDialDelaySec)));
}

}  // namespace

nlohmann::ordered_json DialerSettings::toJson() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  map["auto_dial"] = autoDial;
  map["delay_sec"] = delaySec;
  map["scope"] = scope;
  map["caller"] = caller;
  map["ai_agent_id"] = aiAgentId;
  map["ai_engine"] = aiEngine;
  map["ai_handoff"] = aiHandoff;
  map["ai_brief"] = aiBrief;
  return map;
}

DialerSettings DialerSettings::fromJson(const Json& map) {
  DialerSettings settings;
  if (!map.is_object()) return settings;
  settings.autoDial = flagOf(map, "auto_dial");
  settings.delaySec = delayOf(map);
  // These fallbacks repeat the struct's initial values; change both together, or an absent key
  // will differ from a default DialerSettings.
  settings.scope = textOf(map, "scope", "today");
  settings.caller = textOf(map, "caller", "human") == "ai" ? "ai" : "human";
  settings.aiAgentId = textOf(map, "ai_agent_id", "");
  settings.aiEngine = textOf(map, "ai_engine", "pipeline");
  settings.aiHandoff = flagOf(map, "ai_handoff");
  settings.aiBrief = textOf(map, "ai_brief", "");
  return settings;
}

DialerSettingsDraft DialerSettingsDraft::of(const DialerSettings& settings) {
  // The values are matched by position to the draft's fields, and several neighbours are strings,
  // so a swapped pair would still compile.
  return {settings.autoDial, std::to_string(settings.delaySec), settings.scope, settings.caller,
          settings.aiAgentId, settings.aiEngine, settings.aiHandoff, settings.aiBrief};
}

std::variant<DialerSettings, std::string> DialerSettingsDraft::settings() const {
  const std::string typed = core::trimmedText(delay);
  long long seconds = DialerSettings{}.delaySec;
  if (!typed.empty()) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good number.
    errno = 0;
    const long long read = std::strtoll(typed.c_str(), &end, 10);
    // A number too large to read is still a number outside the range.
    if (end != nullptr && *end == '\0') seconds = errno == ERANGE ? (read < 0 ? -1 : kMaxDialDelaySec + 1) : read;
  }
  // "12.5" or "abc" leaves characters unread and keeps 10; "-5" is refused here, and a number too
  // long for long long arrives as 601 or -1 and is refused too. With both faults present, the
  // wait's message is the one returned.
  if (seconds < 0 || seconds > kMaxDialDelaySec) return core::translateText("Thời gian chờ từ 0 đến 600 giây");
  if (caller == "ai" && agentId.empty()) return core::translateText("Chọn AI Agent sẽ gọi cho khách");
  DialerSettings settings;
  settings.autoDial = enabled;
  settings.delaySec = static_cast<int>(seconds);
  settings.scope = scope;
  settings.caller = caller == "ai" ? "ai" : "human";
  settings.aiAgentId = agentId;
  settings.aiEngine = engine;
  settings.aiHandoff = handoff;
  settings.aiBrief = core::trimmedText(goal);
  return settings;
}

void DialerSettingsController::load(Scope& scope) {
  try {
    auto client = scope.read(session::apiClientProvider);
    auto alive = scope.read(session::accountScopeAliveProvider);
    Scope* target = &scope;
    client->loadSetting(kDialerSettingsSetting, [client, alive, target](server::Outcome outcome) {
      // The flag is tested before target is used, because the answer can arrive after the
      // account's scope has closed.
      if ((alive && !*alive) || !outcome.ok() || !outcome.value.is_string()) return;
      const std::string text = outcome.value.get<std::string>();
      if (text.empty()) return;
      // With exceptions turned off, bad JSON gives a discarded value, which the is_object test
      // below rejects.
      const Json map = Json::parse(text, nullptr, false);
      if (!map.is_object()) return;
      target->set(dialerSettingsProvider, DialerSettings::fromJson(map));
    });
  } catch (...) {
    // No open account: the defaults stay.
  }
}

void DialerSettingsController::save(Scope& scope, const DialerSettings& settings) {
  // Set outside the try, so the new settings are in force even when no client can be read.
  scope.set(dialerSettingsProvider, settings);
  try {
    auto client = scope.read(session::apiClientProvider);
    client->saveSetting(kDialerSettingsSetting, settings.toJson().dump(), [client](server::Outcome) {});
  } catch (...) {
  }
}

const Holder<DialerOptionsLoad> dialerOptionsProvider{
    "dialerOptionsProvider", [](Ref& ref) {
      auto api = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<DialerOptionsLoad>();
      callCenterApi(*api, "dialer_options", Json::object(), [emit](server::Outcome outcome) {
        DialerOptionsLoad load;
        load.loading = false;
        if (outcome.ok()) {
          load.answer = outcome.value.is_object() ? outcome.value : Json::object();
        } else {
          load.error = callCenterErrorText(*outcome.failure);
        }
        emit(std::move(load));
      });
      // This load stands until the callback emits the answer or the error text.
      return DialerOptionsLoad{};
    }};

}  // namespace qv::calls
