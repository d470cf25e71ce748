// The open conversation's message list over a real account (encrypted database, sync worker
// against the scripted server, which sends nothing: every row is stored beforehand) in one real
// window (run it under tests/support/with-desktop):
// - first frame: from setting the open conversation (its pane in a fresh account scope, so its
//   queries run anew) to the end of the first frame that drew message rows, for a conversation
//   of 100,000 stored messages beside one of 100, one run each; and for a conversation of one
//   stored message of 400,000 letters beside one of one short message, the median of fifteen
//   runs each, taken in turns (QV_BENCH_OPEN_RUNS sets how many): their difference is a tenth of
//   an opening, and one opening varies by more than that;
// - 40 page-ups through a conversation of 2,000 stored messages, one per frame, each timed from
//   its tick to the end of paint (the list widens its page from the stored rows on the way),
//   beside the same run through a conversation of 100, which goes back to its newest end (in a
//   frame not timed) whenever it reached its oldest one;
// - the resident memory's growth from the first frame of that conversation to the last page-up.
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace {

using namespace qv;
using bench::pumpUntil;

constexpr int kFew = 100;
constexpr int kMany = 100'000;
constexpr int kPaged = 2'000;
constexpr int kPageUps = 40;
constexpr std::size_t kHugeLetters = 400'000;
constexpr int kOpenRuns = 15;

std::int64_t nowMicros() { return g_get_monotonic_time(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The interface thread's own CPU time, for the opt-in frame log.
std::int64_t threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

double residentMegabytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The pane in a view that gives it its scope.
class PaneFrame : public View {
 public:
  explicit PaneFrame(std::string id) : id_(std::move(id)) {}
  chat::ConversationView* pane = nullptr;

 protected:
  Gtk::Widget* build() override {
    pane = &keyed<chat::ConversationView>("pane", [this] { return Gtk::make_managed<chat::ConversationView>(id_); });
    return pane;
  }

 private:
  std::string id_;
};

class Bench {
 public:
  Bench() : account_("qv-bench-msglist") {}
  ~Bench() { closePane(); }

  // A conversation with count messages, newest last, written in one transaction; bodyOf(i), when
  // given, is message i's text.
  void store(const std::string& id, int count, std::function<std::string(int)> bodyOf = {}) {
    bool done = false;
    account_.session().database().client().run<bool>(
        [id, count, bodyOf](db::DbConnection& db) {
          db.run("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES (?, 0, ?, ?, 2)",
                 {id, "Hội thoại " + id, std::int64_t{1'800'000'000'000}});
          for (int i = 0; i < count; ++i) {
            const std::string body =
                bodyOf ? bodyOf(i)
                       : "Tin nhắn số " + std::to_string(i) +
                             (i % 3 == 0 ? " có thêm vài chữ cho dòng thứ hai của bong bóng" : "");
            db.run("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, "
                   "created_at, deleted) VALUES (?, ?, ?, ?, ?, 0, ?, 2, ?, 0)",
                   {id + "-m" + std::to_string(i), id + "-s" + std::to_string(i), id, std::int64_t{i + 1},
                    std::string(i % 2 ? "1" : "u2"), body, std::int64_t{1'700'000'000'000} + i * 60'000});
          }
          return true;
        },
        [&](db::DbOutcome<bool> written) {
          if (!written.ok()) std::fprintf(stderr, "store failed: %s\n", written.error().c_str());
          done = true;
        },
        {"conversations", "messages"}, true);
    pumpUntil([&] { return done; });
  }

  // Milliseconds from setting the open conversation to the end of the first frame with rows.
  double open(const std::string& id) {
    closePane();
    shown_.waitFrames(1);
    return shown_.frames.timeFirstFrame(
        [&] {
          scope_ = account_.accountScope();
          scope_->set(chat::openConversationIdProvider, std::optional<std::string>(id));
          frame_ = Gtk::make_managed<PaneFrame>(id);
          frame_->setScope(scope_.get());
          shown_.window.add(*frame_);
          frame_->show_all();
        },
        [&] {
          View::rebuildDirtyViews();
          // A message's row, not only the item at the oldest end.
          return list() && list()->rowsWithWidgets().size() > 1;
        },
        bench::pumpRebuildingViews);
  }

  // The medians of runs openings of each of two conversations, opened in turns so a change in the
  // machine's load weighs on both alike.
  std::pair<double, double> openMedians(const std::string& first, const std::string& second, int runs) {
    std::vector<double> firstTimes, secondTimes;
    for (int i = 0; i < runs; ++i) {
      firstTimes.push_back(open(first));
      secondTimes.push_back(open(second));
    }
    return {median(std::move(firstTimes)), median(std::move(secondTimes))};
  }

  // The milliseconds of each of kPageUps page-ups, from its tick to the end of its paint. A list
  // at its oldest end goes back to its newest one in a frame that is not timed.
  // QV_BENCH_FRAME_LOG prints, for each page-up to stderr, its time and the interface thread's CPU
  // time in three parts: up to the frame's layout (the tick and the list binding its rows), the
  // layout and drawing, and after the drawing (the window's end of frame, which waits for the X
  // server), with the rows shown and the widgets made.
  std::vector<double> pageUps() {
    // GTK styles the rows an opening made in the frame after it; the page-ups start once that
    // frame is over, so the first one times a page-up and not the end of the opening.
    shown_.waitFrames(2);
    VirtualList* shown = list();
    std::vector<double> frames;
    std::int64_t tickStart = 0, cpuStart = 0;
    std::size_t createdBefore = 0;
    const bool log = g_getenv("QV_BENCH_FRAME_LOG") != nullptr;
    // Connected after the list's own and GTK's handlers: the marks fall after the rows are bound
    // and after the drawing.
    std::int64_t layoutAt = 0, paintAt = 0;
    std::int64_t layoutCpu = 0, paintCpu = 0;
    struct Phase {
      std::int64_t* at;
      std::int64_t* cpu;
    } layoutPhase{&layoutAt, &layoutCpu}, paintPhase{&paintAt, &paintCpu};
    const auto mark = +[](GdkFrameClock*, Phase* phase) {
      *phase->at = nowMicros();
      *phase->cpu = threadCpuMicros();
    };
    gulong layoutHandler = 0, paintHandler = 0;
    if (log) {
      layoutHandler = g_signal_connect(shown_.frames.clock(), "layout", G_CALLBACK(mark), &layoutPhase);
      paintHandler = g_signal_connect(shown_.frames.clock(), "paint", G_CALLBACK(mark), &paintPhase);
    }
    bool done = false;
    const guint tick = shown->add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
      View::rebuildDirtyViews();
      if (tickStart != 0) return true;
      auto adjustment = shown->verticalAdjustment();
      if (adjustment->get_value() <= 0) {
        adjustment->set_value(std::max(0.0, adjustment->get_upper() - adjustment->get_page_size()));
        return true;
      }
      tickStart = nowMicros();
      cpuStart = threadCpuMicros();
      createdBefore = shown->createdWidgetCount();
      adjustment->set_value(std::max(0.0, adjustment->get_value() - adjustment->get_page_size()));
      return true;
    });
    shown_.frames.afterPaint = [&] {
      if (tickStart == 0) return;
      frames.push_back(static_cast<double>(nowMicros() - tickStart) / 1000.0);
      if (log) {
        const auto ms = [](std::int64_t from, std::int64_t to) { return static_cast<double>(to - from) / 1000.0; };
        const std::int64_t end = nowMicros(), endCpu = threadCpuMicros();
        std::fprintf(stderr,
                     "page-up %zu: %.1f ms (cpu %.1f): binding %.1f (%.1f), layout and drawing %.1f (%.1f), after "
                     "drawing %.1f (%.1f); %zu rows, %zu widgets made\n",
                     frames.size(), frames.back(), ms(cpuStart, endCpu), ms(tickStart, layoutAt), ms(cpuStart, layoutCpu),
                     ms(layoutAt, paintAt), ms(layoutCpu, paintCpu), ms(paintAt, end), ms(paintCpu, endCpu),
                     shown->rowsWithWidgets().size(), shown->createdWidgetCount() - createdBefore);
      }
      tickStart = 0;
      if (static_cast<int>(frames.size()) == kPageUps) {
        shown_.frames.afterPaint = nullptr;
        done = true;
      }
    };
    pumpUntil([&] { return done; });
    shown->remove_tick_callback(tick);
    if (layoutHandler) g_signal_handler_disconnect(shown_.frames.clock(), layoutHandler);
    if (paintHandler) g_signal_handler_disconnect(shown_.frames.clock(), paintHandler);
    return frames;
  }

 private:
  VirtualList* list() const {
    return frame_ && frame_->pane && frame_->pane->messageList() ? frame_->pane->messageList()->list() : nullptr;
  }
  void closePane() {
    // Destroyed, not only taken out: a removed pane's views would still rebuild without a scope.
    if (Gtk::Widget* child = shown_.window.get_child()) gtk_widget_destroy(child->gobj());
    frame_ = nullptr;
    shown_.waitFrames(2);
    if (scope_) scope_->dispose();
    scope_.reset();
  }
  bench::BenchShellSession account_;
  std::unique_ptr<Scope> scope_;
  bench::BenchWindow shown_{720, 720};
  PaneFrame* frame_ = nullptr;
};

double percentile95(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

}  // namespace

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  Bench bench;
  bench.store("few", kFew);
  bench.store("many", kMany);
  bench.store("paged", kPaged);
  bench.store("short", 1);
  bench.store("huge", 1, [](int) { return std::string(kHugeLetters, 'a'); });
  const double few = bench.open("few");
  const double many = bench.open("many");
  std::printf("first frame of %d: %.1f ms vs %d messages: %.1f ms = %.2fx\n", kMany, many, kFew, few,
              few > 0 ? many / few : 0.0);
  // QV_BENCH_EXTRA_OPENS opens the long message more times first, so a profiler sees mostly that;
  // with QV_BENCH_EXTRA_OPENS_OF=short it opens the short one, the profile to set it against.
  const char* extra = g_getenv("QV_BENCH_EXTRA_OPENS");
  const char* extraOf = g_getenv("QV_BENCH_EXTRA_OPENS_OF");
  for (int i = extra ? std::atoi(extra) : 0; i > 0; --i) bench.open(extraOf ? extraOf : "huge");
  const char* runs = g_getenv("QV_BENCH_OPEN_RUNS");
  const auto [shortOne, huge] = bench.openMedians("short", "huge", std::max(1, runs ? std::atoi(runs) : kOpenRuns));
  std::printf("first frame with a %zu-letter message: %.1f ms vs a short one: %.1f ms = %.2fx\n", kHugeLetters, huge,
              shortOne, shortOne > 0 ? huge / shortOne : 0.0);
  bench.open("few");
  const double fewPageUp = percentile95(bench.pageUps());
  // QV_BENCH_EXTRA_PAGEUPS pages through the long conversation that many more times first, so a
  // profiler sees mostly page-ups.
  const char* extraPageUps = g_getenv("QV_BENCH_EXTRA_PAGEUPS");
  for (int i = extraPageUps ? std::atoi(extraPageUps) : 0; i > 0; --i) {
    bench.open("paged");
    bench.pageUps();
  }
  bench.open("paged");
  const double before = residentMegabytes();
  const double pagedPageUp = percentile95(bench.pageUps());
  const double growth = residentMegabytes() - before;
  std::printf("page-up frame p95: %.1f ms vs %d messages: %.1f ms = %.2fx\n", pagedPageUp, kFew, fewPageUp,
              fewPageUp > 0 ? pagedPageUp / fewPageUp : 0.0);
  std::printf("RSS growth: %.1f MB\n", growth);
  return 0;
}
