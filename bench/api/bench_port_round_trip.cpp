/*
 * Times messages to an echo thread and back, one at a time, and returns the mean of the fastest
 * round. The answers arrive through the calling thread's main loop, which runs until the count
 * goes up. Thread start is kept out by waiting for the listening flag, and the optional sleep by
 * starting the clock after it.
 */
#include "bench/api/bench_port_round_trip.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/worker/platform_port.h"
#include "platform/worker/platform_worker.h"

namespace qv::bench {

double portRoundTripMicros(int calls, int rounds, int idleMs) {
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
  // Sleeps in the loop's poll, where a thread waiting for a server sleeps.
  auto idle = [idleMs] {
    bool woke = false;
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(idleMs), [](gpointer flag) {
      *static_cast<bool*>(flag) = true;
      return G_SOURCE_REMOVE;
    }, &woke, nullptr);
    while (!woke) g_main_context_iteration(nullptr, TRUE);
  };
  double best = 0;
  for (int round = 0; round < rounds; ++round) {
    // Call n has its answer once the count passes n, so the count must go back to 0 each round.
    answered = 0;
    std::chrono::steady_clock::duration spent{};
    for (int n = 0; n < calls; ++n) {
      if (idleMs > 0) idle();
      const auto start = std::chrono::steady_clock::now();
      near.post(Json{{"n", n}});
      while (answered <= n) g_main_context_iteration(nullptr, TRUE);
      spent += std::chrono::steady_clock::now() - start;
    }
    // 1,000 calls that spend 50 ms in all give 50 µs each.
    const double micros = std::chrono::duration<double, std::micro>(spent).count() / calls;
    if (round == 0 || micros < best) best = micros;
  }
  worker->stop();
  return best;
}

}  // namespace qv::bench
