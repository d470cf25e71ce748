// 1,000 small API calls through the account's sync worker (ApiClient -> WorkerHandle -> command
// loop -> gate and admission -> API client -> reply) beside the same POSTs made straight with the
// HTTP client on the interface loop, against the scripted server on loopback: once one call after
// another, once six at a time; then the same with a server that answers after 2 ms, as one on the
// local network does. The worker path's cost per call is printed beside its floor, a bare port
// round trip between two threads, and each figure beside the same HTTP calls relayed by a bare
// thread: what a second thread costs before any of the worker's own work.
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
#include "bench/api/bench_http_relay.h"
#include "bench/api/bench_port_round_trip.h"
#include "bench/support/bench_account.h"
#include "platform/http/platform_http.h"
#include "tests/server/test_server.h"

namespace {

using namespace qv;
using namespace qv::server;

constexpr int kCalls = 1'000;
constexpr int kRounds = 5;  // the best round of each path counts: timings on a shared machine wander
constexpr const char* kModule = "api/v1/app/api-worker";
// A server on the local network: the answer leaves this long after the request came in.
constexpr int kLanDelayMs = 2;

void iterateUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// kCalls calls with at most `width` of them out at once: each answer sends the next call.
// Width 1 is one call after another; width 6 is what the worker admits at once, the way a
// screen that loads several lists at a time uses it.
double run(int width, const std::function<void(int n, std::function<void(bool ok)>)>& send, const char* path) {
  int started = 0;
  int done = 0;
  int failed = 0;
  std::function<void()> next;
  next = [&] {
    const int n = started++;
    send(n, [&](bool ok) {
      if (!ok) ++failed;
      ++done;
      if (started < kCalls) next();
    });
  };
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < width && started < kCalls; ++i) next();
  iterateUntil([&] { return done == kCalls; });
  const double ms = millisSince(start);
  if (failed) std::fprintf(stderr, "bench_api: %d %s calls failed\n", failed, path);
  return ms;
}

double throughWorker(const ApiClient& client, int width) {
  return run(
      width,
      [&](int n, std::function<void(bool)> done) {
        client.call(kModule, "ping", {{"n", n}}, [done](Outcome outcome) { done(outcome.ok()); });
      },
      "worker");
}

Json pingBody(int n, const std::string& token) { return {{"action", "ping"}, {"n", n}, {"tokenLoginApp", token}}; }

double direct(HttpClient& http, const std::string& url, const std::string& token, int width) {
  return run(
      width,
      [&](int n, std::function<void(bool)> done) {
        http.send(bench::apiPost(url, token, pingBody(n, token)),
                  [done](HttpResult result) { done(result.ok() && result.response.json()); });
      },
      "direct");
}

double relayed(bench::HttpRelay& relay, const std::string& token, int width) {
  return run(
      width, [&](int n, std::function<void(bool)> done) { relay.send(pingBody(n, token), std::move(done)); },
      "relayed");
}

}  // namespace

int main() {
  test::TestServer server;
  bench::BenchAccount account(server.baseUrl(), "u1");
  const core::StoredSession& session = account.session;

  std::unique_ptr<WorkerHandle> handle;
  WorkerHandle::spawn(account.start(),
                      [&](std::unique_ptr<WorkerHandle> made) { handle = std::move(made); });
  iterateUntil([&] { return handle != nullptr; });
  auto chat = store::connectChatDatabase(account.database->connectPort());
  ApiClient client(*chat, *handle);
  HttpClient http;
  bench::HttpRelay relay(server.url(kModule), session.legacyToken);

  struct Figure {
    int width;
    int delayMs;
    double worker = 0;
    double direct = 0;
    double relayed = 0;
  };
  Figure figures[] = {{1, 0}, {WorkerLoopState::kLimit, 0}, {1, kLanDelayMs}, {WorkerLoopState::kLimit, kLanDelayMs}};
  for (Figure& f : figures) {
    // Both paths call the same route, so the same delay holds them.
    Json rules = Json::array();
    if (f.delayMs > 0) rules.push_back({{"path", "/" + std::string(kModule)}, {"exactDelayMs", f.delayMs}});
    server.script(rules);
    for (int round = 0; round < kRounds; ++round) {
      const double viaWorker = throughWorker(client, f.width);
      const double straight = direct(http, server.url(kModule), session.legacyToken, f.width);
      const double viaRelay = relayed(relay, session.legacyToken, f.width);
      if (round == 0 || viaWorker < f.worker) f.worker = viaWorker;
      if (round == 0 || straight < f.direct) f.direct = straight;
      if (round == 0 || viaRelay < f.relayed) f.relayed = viaRelay;
    }
  }
  const double portMicros = bench::portRoundTripMicros(kCalls, kRounds);
  const double idlePortMicros = bench::portRoundTripMicros(kCalls, kRounds, kLanDelayMs);

  bool stopped = false;
  handle->stop([&] { stopped = true; });
  iterateUntil([&] { return stopped; });
  chat.reset();

  auto print = [](const Figure& f) {
    std::string when = f.delayMs > 0 ? ", server answers after " + std::to_string(f.delayMs) + " ms" : "";
    std::printf("1000 api calls, %d at a time%s: %.0f ms vs direct HTTP: %.0f ms = %.2fx\n", f.width, when.c_str(),
                f.worker, f.direct, f.worker / f.direct);
    std::printf("  the same HTTP calls relayed by a bare thread: %.0f ms = %.2fx of direct; the worker path is %.2fx "
                "of the relay\n",
                f.relayed, f.relayed / f.direct, f.worker / f.relayed);
  };
  print(figures[0]);
  print(figures[1]);
  // What one call one after another spends on the way through the worker, beside its floor.
  const double costMicros = (figures[0].worker - figures[0].direct) * 1000.0 / kCalls;
  std::printf("worker path cost per call, 1 at a time: %.0f µs vs port round trip: %.0f µs = %.2fx\n", costMicros,
              portMicros, costMicros / portMicros);
  print(figures[2]);
  print(figures[3]);
  // Where both threads sleep while the server works, each wakes from idle: the floor of that case.
  const double idleCostMicros = (figures[2].worker - figures[2].direct) * 1000.0 / kCalls;
  std::printf("worker path cost per call, 1 at a time, server answers after %d ms: %.0f µs vs port round trip "
              "after %d ms idle: %.0f µs = %.2fx\n",
              kLanDelayMs, idleCostMicros, kLanDelayMs, idlePortMicros, idleCostMicros / idlePortMicros);
  return 0;
}
