#include "app/ai/platform/worker/ai_worker_holders.h"

#include <memory>
#include <utility>

#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/worker/ai_worker_cli_check.h"
#include "app/ai/platform/worker/ai_worker_run_folder.h"
#include "app/ai/platform/worker/ai_worker_settings.h"
#include "app/core/core_root_scope.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::ai {

namespace {

// A switch of the settings table as the worker reads it: none when the read failed.
AiFlagRead settingFlag(store::ChatDatabase* database, std::shared_ptr<const bool> alive, const char* key,
                       bool (*isOn)(const std::optional<std::string>&)) {
  return [database, alive, key, isOn](std::function<void(std::optional<bool>)> done) {
    if (!*alive) return done(std::nullopt);
    readAiSetting(*database, key, [isOn, done = std::move(done)](bool failed, std::optional<std::string> value) {
      done(failed ? std::nullopt : std::optional<bool>(isOn(value)));
    });
  };
}

bool agentIsOn(const std::optional<std::string>& value) { return value == "1"; }
bool guardIsOn(const std::optional<std::string>& value) { return value != "0"; }

}  // namespace

const Holder<AiWorkerStatus> aiWorkerProvider{"aiWorkerProvider", [](Ref& ref) {
  ref.watch(aiWorkerRestartProvider);
  std::shared_ptr<const server::ApiClient> client = ref.watch(session::apiClientProvider);
  std::shared_ptr<core::AppState> appState = ref.watch(core::authStoreProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  std::shared_ptr<const bool> alive = ref.read(session::accountScopeAliveProvider);
  // A job that outlives the account's scope finishes without reaching its closed session.
  AiApi api = [client, alive](const std::string& action, Json params, server::OutcomeCallback done) {
    if (!*alive) return done(server::Outcome::failed(server::StateFailure{"the account was closed"}));
    server::callAiApi(*client, action, std::move(params), std::move(done));
  };
  std::optional<std::string> deviceId;
  if (appState) deviceId = appState->deviceId();
  auto worker = std::make_shared<AiWorker>(std::move(api), std::move(deviceId),
                                           settingFlag(database, alive, kAgentOnKey, agentIsOn),
                                           settingFlag(database, alive, kAgentGuardKey, guardIsOn),
                                           ref.emitter<AiWorkerStatus>());
  ref.onDispose([worker] { worker->stop(); });
  removeStaleRunFoldersLater();
  worker->schedule(kFirstTickMs);
  return worker->status();
}};

const Holder<int> aiWorkerAgentsProvider{"aiWorkerAgentsProvider",
                                         [](Ref& ref) { return ref.watch(aiWorkerProvider).agents; }};

const Holder<std::optional<bool>> aiWorkerEnabledProvider{
    "aiWorkerEnabledProvider", [](Ref& ref) -> std::optional<bool> {
      ref.watch(aiWorkerRestartProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<std::optional<bool>>();
      readAiSetting(*database, kAgentOnKey, [emit](bool failed, std::optional<std::string> value) {
        if (!failed) emit(agentIsOn(value));
      });
      return std::nullopt;
    }};

int restartAiWorker(Scope& scope) {
  const int previous = scope.read(aiWorkerRestartProvider);
  scope.set(aiWorkerRestartProvider, previous + 1);
  return previous;
}

std::vector<HolderOverride> aiAccountLocals() {
  return {keepLocal(aiRefreshProvider),          keepLocal(aiWorkerRestartProvider),
          keepLocal(cliCheckRefreshProvider),    keepLocal(aiAssistRefreshProvider),
          keepLocal(aiReviewFilterProvider),     keepLocal(selectedAssistantSessionProvider),
          keepLocal(writerAiChoiceProvider)};
}

}  // namespace qv::ai
