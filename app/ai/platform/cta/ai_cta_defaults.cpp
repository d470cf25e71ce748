#include "app/ai/platform/cta/ai_cta_defaults.h"

#include <utility>

namespace qv::ai {
namespace {

std::map<std::string, CtaDefaults>& keptDefaults() {
  static std::map<std::string, CtaDefaults> kept;
  return kept;
}

}  // namespace

CtaDefaults ctaDefaultsFromAnswer(const Json& answer) {
  CtaDefaults defaults;
  const Json* source = &answer;
  if (answer.is_object()) {
    const auto data = answer.find("data");
    if (data != answer.end() && data->is_object()) source = &*data;
  }
  if (!source->is_object()) return defaults;
  for (const auto& [key, value] : source->items()) {
    if (value.is_string()) defaults[key] = value.get<std::string>();
  }
  return defaults;
}

void loadCtaDefaultsThrough(const std::string& serverAddress,
                            const std::function<void(server::OutcomeCallback)>& ask,
                            std::function<void(CtaDefaults)> done) {
  const auto kept = keptDefaults().find(serverAddress);
  if (kept != keptDefaults().end()) {
    done(kept->second);
    return;
  }
  ask([serverAddress, done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) {
      done({});
      return;
    }
    CtaDefaults defaults = ctaDefaultsFromAnswer(outcome.value);
    if (!defaults.empty()) keptDefaults()[serverAddress] = defaults;
    done(std::move(defaults));
  });
}

void loadCtaDefaults(const server::ApiClient& api, const std::string& serverAddress,
                     std::function<void(CtaDefaults)> done) {
  loadCtaDefaultsThrough(
      serverAddress,
      [&api](server::OutcomeCallback answer) { api.call(kChatModulePath, "get_cta_defaults", std::move(answer)); },
      std::move(done));
}

void forgetCtaDefaults() { keptDefaults().clear(); }

}  // namespace qv::ai
