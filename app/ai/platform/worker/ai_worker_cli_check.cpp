#include "app/ai/platform/worker/ai_worker_cli_check.h"

#include <unistd.h>

#include <climits>
#include <memory>
#include <utility>

#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_cli_lookup.h"
#include "app/ai/platform/worker/ai_worker_cli_runner.h"
#include "app/ai/platform/worker/ai_worker_holders.h"
#include "app/ai/platform/worker/ai_worker_settings.h"
#include "app/ai/platform/worker/ai_worker_shell_command.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_parse.h"

namespace qv::ai {

namespace {

// The open account's scope for answers that arrive later: they touch it only while it lives.
struct AccountScope {
  Scope* scope;
  std::shared_ptr<const bool> alive;
  explicit AccountScope(Scope& from) : scope(&from), alive(from.read(session::accountScopeAliveProvider)) {}
  bool live() const { return *alive; }
};

Json nullable(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// A text or null; anything else makes the record unreadable.
bool readText(const Json& json, const char* name, std::optional<std::string>& into) {
  const auto found = json.find(name);
  if (found == json.end() || found->is_null()) return true;
  if (!found->is_string()) return false;
  into = found->get<std::string>();
  return true;
}

CliCheck storedCheck(bool failed, const std::optional<std::string>& value) {
  if (failed || !value || value->empty()) return CliCheck{};
  const Json json = parseBoundedJson(*value, "ai.cli");
  if (json.is_discarded() || !json.is_object()) return CliCheck{};
  return CliCheck::fromJson(json).value_or(CliCheck{});
}

}  // namespace

Json CliCheck::toJson() const {
  return {{"path", nullable(path)},
          {"version", nullable(version)},
          {"ok", ok},
          {"checked_at", checkedAt ? Json(*checkedAt) : Json()},
          {"error", nullable(error)}};
}

std::optional<CliCheck> CliCheck::fromJson(const Json& json) {
  CliCheck check;
  if (!json.is_object() || !readText(json, "path", check.path) || !readText(json, "version", check.version) ||
      !readText(json, "error", check.error)) {
    return std::nullopt;
  }
  const auto ok = json.find("ok");
  check.ok = ok != json.end() && ok->is_boolean() && ok->get<bool>();
  const auto checkedAt = json.find("checked_at");
  if (checkedAt != json.end() && checkedAt->is_number_integer()) check.checkedAt = checkedAt->get<std::int64_t>();
  return check;
}

const HolderFamily<std::optional<CliCheck>> cliCheckProvider{
    "cliCheckProvider", [](Ref& ref, const std::string& engine) -> std::optional<CliCheck> {
      ref.watch(cliCheckRefreshProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<std::optional<CliCheck>>();
      readAiSetting(*database, cliCheckKey(engine),
                    [emit, engine](bool failed, std::optional<std::string> value) {
                      CliCheck stored = storedCheck(failed, value);
                      findCliBinary(engine, [emit, stored](std::optional<std::string> path) {
                        CliCheck shown = stored;
                        shown.path = path;
                        if (!path) {
                          shown.version.reset();
                          shown.ok = false;
                        }
                        emit(shown);
                      });
                    });
      const auto previous = ref.previous<std::optional<CliCheck>>();
      return previous ? *previous : std::nullopt;
    }};

void saveCliCheck(Scope& scope, const std::string& engine, const std::optional<CliCheck>& check,
                  std::function<void()> done) {
  AccountScope account(scope);
  store::ChatDatabase* database = scope.read(session::chatDatabaseProvider);
  writeAiSetting(*database, cliCheckKey(engine), check ? check->toJson().dump() : "",
                 [account, done = std::move(done)](bool) {
                   if (account.live()) account.scope->update(cliCheckRefreshProvider, [](int n) { return n + 1; });
                   if (done) done();
                 });
}

void probeCliVersion(const std::string& path, std::function<void(std::optional<std::string>)> done) {
  runShellCommand(path, {"--version"}, kVersionProbeTimeoutMs, std::nullopt, nullptr,
                  [done = std::move(done)](ShellOutcome outcome) {
                    if (!outcome.ok()) return done(std::nullopt);
                    const std::string output = core::trimmedText(outcome.result.out);
                    const std::string line = output.substr(0, output.find('\n'));
                    done(line.empty() ? std::nullopt : std::optional<std::string>(line));
                  });
}

void testCliConnection(Scope& scope, const std::string& engine, std::function<void(CliCheck)> done) {
  AccountScope account(scope);
  findCliBinary(engine, [account, engine, done = std::move(done)](std::optional<std::string> path) mutable {
    if (!account.live()) return;
    if (!path) {
      CliCheck missing;
      missing.checkedAt = nowMillis();
      missing.error = core::translateText("Chưa tìm thấy {p} trên máy", {{"p", cliEngineDisplayName(engine)}});
      return saveCliCheck(*account.scope, engine, missing, [missing, done] { done(missing); });
    }
    probeCliVersion(*path, [account, engine, path = *path, done](std::optional<std::string> version) {
      CliPrompt prompt;
      prompt.engine = engine;
      prompt.path = path;
      prompt.prompt = core::translateText("Trả lời đúng một từ: OK");
      prompt.label = core::translateText("Kiểm tra kết nối");
      prompt.timeoutMs = kConnectionTestTimeoutMs;
      runCliPrompt(std::move(prompt), [account, engine, path, version, done](CliOutcome outcome) {
        if (!account.live()) return;
        CliCheck check;
        check.path = path;
        check.version = version;
        check.ok = outcome.ok();
        check.checkedAt = nowMillis();
        check.error = outcome.error;
        saveCliCheck(*account.scope, engine, check, [account, engine, check, done] {
          if (!check.ok || !account.live()) return done(check);
          registerCli(*account.scope, engine, check.version, [check, done](std::optional<std::string>) { done(check); });
        });
      });
    });
  });
}

void registerCli(Scope& scope, const std::string& engine, const std::optional<std::string>& version,
                 std::function<void(std::optional<std::string> error)> done) {
  AccountScope account(scope);
  std::shared_ptr<const server::ApiClient> client = scope.read(session::apiClientProvider);
  if (!client) return done(core::translateText("Chưa đăng nhập"));
  std::shared_ptr<core::AppState> appState = scope.read(core::authStoreProvider);
  Json params = {{"device_id", appState ? Json(appState->deviceId()) : Json()},
                 {"device_name", machineName()},
                 {"engine", engine}};
  if (version) params["version"] = *version;
  server::callAiApi(*client, "cli_register", std::move(params), [account, done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) return done(server::errorText(*outcome.failure));
    if (!account.live()) return done(std::nullopt);
    store::ChatDatabase* database = account.scope->read(session::chatDatabaseProvider);
    writeAiSetting(*database, kAgentOnKey, "1", [account, done](bool) {
      if (account.live()) {
        restartAiWorker(*account.scope);
        bumpAiRefresh(*account.scope);
      }
      done(std::nullopt);
    });
  });
}

std::string machineName() {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return machineNameFrom(host);
}

std::string machineNameFrom(const std::string& hostName) {
  if (hostName.empty()) return core::translateText("Máy tính");
  std::string name = hostName;
  constexpr std::string_view kLocal = ".local";
  if (name.size() > kLocal.size() && name.compare(name.size() - kLocal.size(), kLocal.size(), kLocal) == 0) {
    name.resize(name.size() - kLocal.size());
  }
  return name;
}

namespace {

void writeSwitch(Scope& scope, const char* key, bool on, std::function<void()> done) {
  AccountScope account(scope);
  store::ChatDatabase* database = scope.read(session::chatDatabaseProvider);
  writeAiSetting(*database, key, on ? "1" : "0", [account, done = std::move(done)](bool) {
    if (account.live()) restartAiWorker(*account.scope);
    if (done) done();
  });
}

}  // namespace

void setAiWorkerEnabled(Scope& scope, bool on, std::function<void()> done) {
  writeSwitch(scope, kAgentOnKey, on, std::move(done));
}

void setAiAgentGuard(Scope& scope, bool on, std::function<void()> done) {
  writeSwitch(scope, kAgentGuardKey, on, std::move(done));
}

}  // namespace qv::ai
