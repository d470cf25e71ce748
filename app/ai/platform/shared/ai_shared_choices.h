// The AIs the writer and the editor's AI command bar offer: this computer's command-line AIs
// ("cli:" + engine), the company's active providers and its other online machines ("srv:" + the
// server's id). Only the code that runs a request reads the prefixes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ai/platform/worker/ai_worker_cli_check.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

struct CatalogApp;

struct AiChoice {
  std::string id;
  std::string name;
  std::string detail;  // model, machine and owner, or where it runs
  const CatalogApp* app = nullptr;  // its catalogue entry, for the logo and colours
  std::optional<std::string> badge;  // "Máy này" or "Mặc định"
  bool operator==(const AiChoice&) const = default;
};

// What the choices read besides the bootstrap map: each catalogue engine's check as
// cliCheckProvider holds it, and this computer's device id.
struct LocalAiContext {
  std::map<std::string, std::optional<CliCheck>> checks;
  std::string deviceId;
  bool operator==(const LocalAiContext&) const = default;
};
// Follows cliCheckProvider of every engine of the catalogue; watch it to rebuild on detection.
extern const Holder<LocalAiContext> localAiContextProvider;

// bootstrap: the AI bootstrap map ("providers", "local_agents").
std::vector<AiChoice> localAiProviderEntries(const LocalAiContext& context, const Json& bootstrap);

}  // namespace qv::ai
