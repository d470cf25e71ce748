// The care tickets list of 10,000 tickets beside 100, in its own desktop: the list's pages come
// from a stand-in of the care call, so only the screen is measured. Prints the scroll's p95 frame
// over every ticket held and the frame after one more page of 30 arrives.
#include <gtkmm/main.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/channels/care/care_api.h"
#include "app/channels/care/care_ui_screen.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench {
namespace {

constexpr int kFew = 100;
constexpr int kMany = 10'000;
constexpr int kPage = care::CareTicketList::kPageSize;
constexpr int kScrollFrames = 300;
constexpr int kRounds = 3;
constexpr int kAppendRuns = 5;

// The remainders vary the rows by number: ticket 30 has an excerpt, high priority and an empty
// assignee, but is no complaint, as 30 % 7 is 2.
Json ticketOf(int n) {
  return Json{{"id", n},
              {"title", "Khách hỏi về đơn hàng số " + std::to_string(n)},
              {"excerpt", n % 3 == 0 ? "Giao chậm hơn hẹn, nhờ shop kiểm tra giúp." : ""},
              {"created_at", "2026-12-19T08:40:00+07:00"},
              {"status_label", "Chờ xử lý"},
              {"status_color", "#F59E0B"},
              {"priority", n % 5 == 0 ? "high" : "normal"},
              {"priority_label", "Cao"},
              {"priority_color", "#E8710A"},
              {"is_complaint", n % 7 == 0},
              {"category_label", "Giao hàng"},
              {"customer", {{"name", "Khách " + std::to_string(n)}, {"phone", "0905 000 " + std::to_string(n % 1000)}}},
              {"assignee", n % 2 == 0 ? Json::object() : Json{{"id", 2}, {"name", "Lan Anh"}}}};
}

// Answers "tickets" pages of a list of total tickets; held pages wait until released.
struct StandIn {
  int total = 0;
  bool hold = false;
  // Runs parallel to pending: the callback at an index belongs to the reply at the same index, so
  // the two must grow and empty together.
  std::vector<server::OutcomeCallback> held;
  std::vector<Json> pending;
  void answer(const Json& params, server::OutcomeCallback done) {
    const int page = params.value("page", 1);
    Json tickets = Json::array();
    // With a total of 100 and pages of 30, page 2 holds tickets 31 to 60, and page 4 stops at 100
    // with has_more false, since 120 < 100 fails.
    for (int n = (page - 1) * kPage + 1; n <= std::min(total, page * kPage); ++n) tickets.push_back(ticketOf(n));
    Json reply{{"tickets", std::move(tickets)}, {"total", total}, {"has_more", page * kPage < total}};
    if (hold) {
      held.push_back(std::move(done));
      pending.push_back(std::move(reply));
      return;
    }
    // Answers inside the call itself, which is why the loading loops in measure need not pump the
    // main loop between pages.
    done(server::Outcome::of(std::move(reply)));
  }
  void release() {
    // Both queues are emptied before a callback runs, so a callback that asks for another page can
    // queue it without disturbing this loop.
    auto callbacks = std::move(held);
    auto replies = std::move(pending);
    held.clear();
    pending.clear();
    for (std::size_t i = 0; i < callbacks.size(); ++i) callbacks[i](server::Outcome::of(std::move(replies[i])));
  }
};

struct Measured {
  double scrollP95 = 0;
  double append = 0;
};

Measured measure(BenchWindow& shown, int total) {
  auto standIn = std::make_shared<StandIn>();
  standIn->total = total;
  auto call = std::make_shared<const care::CareCall>(
      [standIn](const std::string&, Json params, server::OutcomeCallback done) { standIn->answer(params, std::move(done)); });
  Scope scope({override(care::careCallProvider, call)});
  auto* screen = Gtk::make_managed<care::CareTicketsScreen>();
  screen->setScope(&scope);
  shown.window.add(*screen);
  screen->show_all();
  pumpUntil([&] {
    View::rebuildDirtyViews();
    return screen->list() && !screen->list()->tickets().empty();
  });
  // Pages up to the last full one, then that one timed from its answer to the frame that shows it.
  Measured out;
  std::vector<double> appends;
  for (int run = 0; run < kAppendRuns; ++run) {
    screen->list()->reload();
    // Stops with one full page still to come. For 100 tickets, 30 + 60 fits and loads up to 60,
    // then 60 + 60 is too many; the timed page brings 61 to 90 and the short page of 10 stays out.
    while (screen->list()->hasMore() && static_cast<int>(screen->list()->tickets().size()) + 2 * kPage <= total) {
      screen->list()->loadMore();
    }
    View::rebuildDirtyViews();
    // Lets the frames owed to the untimed pages pass before the clock starts.
    shown.waitFrames(2);
    // Only this request is held. Its reply stays queued after hold is cleared, until release
    // delivers it as the timed input.
    standIn->hold = true;
    screen->list()->loadMore();
    standIn->hold = false;
    const std::size_t expected = screen->list()->tickets().size() + kPage;
    appends.push_back(shown.frames.timeFirstFrame(
        [&] { standIn->release(); },
        [&] {
          View::rebuildDirtyViews();
          // Data alone is not enough: the row list must have caught up too, and it counts one row
          // beyond the tickets held.
          return screen->list()->tickets().size() >= expected && screen->ticketList() &&
                 screen->ticketList()->count() == screen->list()->tickets().size() + 1;
        },
        pumpRebuildingViews));
  }
  // The whole list for the scroll.
  while (screen->list()->hasMore()) screen->list()->loadMore();
  View::rebuildDirtyViews();
  shown.waitFrames(2);
  out.append = median(appends);
  std::vector<double> p95;
  VirtualList* rows = screen->ticketList();
  for (int round = 0; round < kRounds && rows; ++round) {
    p95.push_back(percentile95(scrollFrameTimes(shown, *rows, rows->verticalAdjustment(), kScrollFrames)));
  }
  out.scrollP95 = median(p95);
  // The screen holds a raw pointer to the local scope, so it leaves the window before the scope is
  // disposed. This also frees the window, which takes a single child, for the next call.
  shown.window.remove();
  shown.waitFrames(2);
  scope.dispose();
  return out;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  qv::ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  qv::ui::installAppTheme(qv::ui::Brightness::light);
  qv::bench::BenchWindow shown(1320, 840);
  const qv::bench::Measured few = qv::bench::measure(shown, qv::bench::kFew);
  const qv::bench::Measured many = qv::bench::measure(shown, qv::bench::kMany);
  // A zero baseline prints 0.00x instead of dividing by zero.
  std::printf("care list scroll p95, 10,000 tickets: %.1f ms vs 100 tickets: %.1f ms = %.2fx\n", many.scrollP95,
              few.scrollP95, few.scrollP95 > 0 ? many.scrollP95 / few.scrollP95 : 0.0);
  std::printf("care page append, 10,000 tickets: %.1f ms vs 100 tickets: %.1f ms = %.2fx\n", many.append, few.append,
              few.append > 0 ? many.append / few.append : 0.0);
  return 0;
}
