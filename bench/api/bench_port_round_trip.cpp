#include "bench/api/bench_port_round_trip.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/worker/platform_port.h"
#include "platform/worker/platform_worker.h"

namespace qv::bench {

double portRoundTripMicros(int calls, int rounds) {
  auto [near, far] = makePortPair();
  std::atomic<bool> listening = false;
  // The far end answers on the worker's own context, as the sync worker does.
  PortEnd* echo = &far;
  auto worker = WorkerThread::spawn("bench-echo", [echo, &listening](WorkerThread& self) {
    echo->onMessage([echo](Json message) { echo->post(std::move(message)); }, self.context());
    listening = true;
  });
  while (!listening) g_usleep(1'000);

  int answered = 0;
  near.onMessage([&answered](Json) { ++answered; });
  double best = 0;
  for (int round = 0; round < rounds; ++round) {
    answered = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < calls; ++n) {
      near.post(Json{{"n", n}});
      while (answered <= n) g_main_context_iteration(nullptr, TRUE);
    }
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
    if (round == 0 || micros < best) best = micros;
  }
  worker->stop();
  return best;
}

}  // namespace qv::bench
