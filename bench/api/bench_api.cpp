// 1,000 small API calls, one after another, through the account's sync worker (ApiClient ->
// WorkerHandle -> command loop -> gate and admission -> API client -> reply) beside the same
// POSTs made straight with the HTTP client on the interface loop, both against the scripted
// server on loopback. The worker path should add little: the server's answer dominates.
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/server/server_api_client.h"
#include "app/server/server_worker_handle.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "platform/http/platform_http.h"
#include "tests/server/test_server.h"

namespace {

using namespace qv;
using namespace qv::server;

constexpr int kCalls = 1'000;
constexpr int kRounds = 3;  // the best round of each path counts
constexpr const char* kModule = "api/v1/app/api-worker";

void iterateUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One call after another; the next leaves when the previous has answered.
double throughWorker(const ApiClient& client) {
  int done = 0;
  int failed = 0;
  std::function<void()> next;
  next = [&] {
    client.call(kModule, "ping", {{"n", done}}, [&](Outcome outcome) {
      if (!outcome.ok()) ++failed;
      if (++done < kCalls) next();
    });
  };
  const auto start = std::chrono::steady_clock::now();
  next();
  iterateUntil([&] { return done == kCalls; });
  const double ms = millisSince(start);
  if (failed) std::fprintf(stderr, "bench_api: %d worker calls failed\n", failed);
  return ms;
}

double direct(HttpClient& http, const std::string& url, const std::string& token) {
  int done = 0;
  int failed = 0;
  std::function<void()> next;
  next = [&] {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers.set("Accept", "application/json");
    request.headers.set("Authorization", "Bearer " + token);
    request.headers.set("X-Lang", "vi");
    request.body = HttpBody::ofJson({{"action", "ping"}, {"n", done}, {"tokenLoginApp", token}});
    http.send(std::move(request), [&](HttpResult result) {
      if (!result.ok() || !result.response.json()) ++failed;
      if (++done < kCalls) next();
    });
  };
  const auto start = std::chrono::steady_clock::now();
  next();
  iterateUntil([&] { return done == kCalls; });
  const double ms = millisSince(start);
  if (failed) std::fprintf(stderr, "bench_api: %d direct calls failed\n", failed);
  return ms;
}

}  // namespace

int main() {
  test::TestServer server;
  gchar* made = g_dir_make_tmp("bench-api-XXXXXX", nullptr);
  const std::filesystem::path root = made;
  g_free(made);
  core::AccountPaths paths{root / "data", root / "cache", root / "media"};
  for (const auto& folder : {paths.dataFolder, paths.cacheFolder, paths.mediaRoot}) {
    std::filesystem::create_directories(folder);
  }
  auto database = store::startDatabaseWorker(paths.dataFolder / "chat.db", store::generateDbKey());
  core::StoredSession session;
  session.baseUrl = server.baseUrl();
  session.userId = "u1";
  session.legacyToken = "bench-token";

  std::unique_ptr<WorkerHandle> handle;
  WorkerHandle::spawn(WorkerStart{database->connectPort(), paths, session},
                      [&](std::unique_ptr<WorkerHandle> made) { handle = std::move(made); });
  iterateUntil([&] { return handle != nullptr; });
  auto chat = store::connectChatDatabase(database->connectPort());
  ApiClient client(*chat, *handle);
  HttpClient http;

  double best = 0, reference = 0;
  for (int round = 0; round < kRounds; ++round) {
    const double viaWorker = throughWorker(client);
    const double straight = direct(http, server.url(kModule), session.legacyToken);
    if (round == 0 || viaWorker < best) best = viaWorker;
    if (round == 0 || straight < reference) reference = straight;
  }

  bool stopped = false;
  handle->stop([&] { stopped = true; });
  iterateUntil([&] { return stopped; });
  chat.reset();
  database->shutDown();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);

  std::printf("1000 api calls: %.0f ms vs direct HTTP: %.0f ms = %.2fx\n", best, reference, best / reference);
  return 0;
}
