// The conversation list panel over a real account (encrypted database, sync worker against the
// scripted server) in one real window (run it under tests/support/with-desktop):
// - first rows: from opening the panel in a fresh account scope (its list query runs anew) to the
//   end of the first frame that drew rows, with 100 and with 10,000 conversations stored through
//   the DAO;
// - frame times of a scroll from top to bottom in 300 frames, driven per frame by a tick callback,
//   each from the tick to the end of paint: its 95th percentile over 10,000 conversations (every
//   frame shows new rows) against the same scroll over 100 (a few new rows a frame). The two lists
//   are two accounts in two windows, scrolled in turn three times, and each figure is the median
//   of its three, so a machine that slows down for a moment weighs on both alike;
// - the redraw after 100 realtime updates of listed conversations applied one write each while
//   the list is shown: from the first write to the end of the frame that shows the last.
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/conversations/conversations_list_panel.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_holders.h"
#include "app/store/store_daos.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/server/test_server.h"

namespace {

using namespace qv;

constexpr int kFew = 100;
constexpr int kMany = 10'000;
constexpr int kFirstRowsRuns = 5;
constexpr int kScrollFrames = 300;
constexpr int kScrollRounds = 3;
constexpr int kUpdates = 100;

std::int64_t nowMicros() { return g_get_monotonic_time(); }

using bench::pumpUntil;

using bench::median;
using bench::percentile95;

// The panel in a view that gives it its scope.
class PanelFrame : public View {
 public:
  chat::ConversationListPanel* panel = nullptr;

 protected:
  Gtk::Widget* build() override {
    panel = &keyed<chat::ConversationListPanel>("panel", [] { return Gtk::make_managed<chat::ConversationListPanel>(); });
    return panel;
  }
};

class Bench {
 public:
  explicit Bench(const char* name) : account_(name) {}

  ~Bench() { closePanel(); }

  // Stores conversations [from, to) through the DAO, newest first by last message.
  void store(int from, int to) {
    for (int start = from; start < to; start += 1000) {
      std::vector<store::ConversationsCompanion> rows;
      for (int i = start; i < std::min(to, start + 1000); ++i) {
        store::ConversationsCompanion row;
        row.id = "c" + std::to_string(i);
        row.type = i % 7 == 0 ? store::ConversationType::group : store::ConversationType::direct;
        row.title = store::OptText("Hội thoại số " + std::to_string(i));
        row.lastMsgAt = store::OptInt(std::int64_t{1'800'000'000'000} - i * 60'000);
        row.lastMsgPreview = store::OptText("Tin nhắn cuối của hội thoại " + std::to_string(i));
        row.unreadCount = std::int64_t{i % 5 == 0 ? 3 : 0};
        rows.push_back(std::move(row));
      }
      bool done = false;
      account_.session().database().conversationsDao().upsertAll(std::move(rows), [&](db::DbOutcome<store::Count> r) {
        if (!r.ok()) std::fprintf(stderr, "store failed: %s\n", r.error().c_str());
        done = true;
      });
      pumpUntil([&] { return done; });
    }
  }

  // Milliseconds from opening the panel in a fresh scope to the end of the first frame with rows.
  double openPanel() {
    closePanel();
    shown_.waitFrames(1);
    return shown_.frames.timeFirstFrame(
        [&] {
          scope_ = account_.accountScope();
          frame_ = Gtk::make_managed<PanelFrame>();
          frame_->setScope(scope_.get());
          shown_.window.add(*frame_);
          frame_->show_all();
        },
        [&] {
          View::rebuildDirtyViews();
          VirtualList* list = frame_->panel ? frame_->panel->body().list() : nullptr;
          return list && !list->rowsWithWidgets().empty();
        },
        bench::pumpRebuildingViews);
  }

  // Each frame's milliseconds of a scroll from top to bottom.
  std::vector<double> scroll() {
    VirtualList* list = frame_->panel->body().list();
    return bench::scrollFrameTimes(shown_, *list, list->verticalAdjustment(), kScrollFrames);
  }

  // Milliseconds from the first of 100 single-row writes to the frame that shows the last.
  double updates() {
    const std::int64_t start = nowMicros();
    store::ChatDatabase& database = account_.session().database();
    for (int i = 0; i < kUpdates; ++i) {
      const std::string id = "c" + std::to_string(i % 12);
      const std::string preview = "Cập nhật " + std::to_string(i);
      database.client().run<store::Count>(
          [id, preview, i](db::DbConnection& db) {
            return db.run("UPDATE conversations SET last_msg_preview = ?, unread_count = unread_count + 1 WHERE id = ?",
                          {preview, id}).changes + 0 * i;
          },
          [](db::DbOutcome<store::Count>) {}, {"conversations"});
    }
    const std::string last = "Cập nhật " + std::to_string(kUpdates - 1);
    const auto shown = [&] {
      const auto rows = scope_->read(chat::conversationListProvider);
      if (!rows) return false;
      return std::any_of(rows->begin(), rows->end(), [&](const store::ConversationRow& r) { return r.lastMsgPreview == last; });
    };
    pumpUntil([&] {
      View::rebuildDirtyViews();
      return shown();
    });
    shown_.waitFrames(1);
    return static_cast<double>(nowMicros() - start) / 1000.0;
  }

 private:
  void closePanel() {
    if (shown_.window.get_child()) shown_.window.remove();
    frame_ = nullptr;
    shown_.waitFrames(2);
    if (scope_) scope_->dispose();
    scope_.reset();
  }

  bench::BenchShellSession account_;
  std::unique_ptr<Scope> scope_;
  bench::BenchWindow shown_{310, 720};
  PanelFrame* frame_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  Bench few("qv-bench-convlist-few"), many("qv-bench-convlist-many");
  const auto firstRows = [](Bench& bench) {
    std::vector<double> runs;
    for (int i = 0; i < kFirstRowsRuns; ++i) runs.push_back(bench.openPanel());
    return median(runs);
  };
  few.store(0, kFew);
  many.store(0, kMany);
  const double fewFirst = firstRows(few);
  const double manyFirst = firstRows(many);
  std::printf("first rows of %d: %.1f ms vs %d conversations: %.1f ms = %.2fx\n", kMany, manyFirst, kFew, fewFirst,
              fewFirst > 0 ? manyFirst / fewFirst : 0.0);
  // QV_BENCH_EXTRA_SCROLLS repeats the long scroll first, so a profiler sees mostly scrolling;
  // QV_BENCH_EXTRA_SHORT_SCROLLS does so for the short list, so the two can be profiled apart.
  const auto repeat = [](const char* variable, Bench& bench) {
    const char* extra = g_getenv(variable);
    for (int i = extra ? std::atoi(extra) : 0; i > 0; --i) bench.scroll();
  };
  repeat("QV_BENCH_EXTRA_SCROLLS", many);
  repeat("QV_BENCH_EXTRA_SHORT_SCROLLS", few);
  std::vector<double> fewP95, manyP95, frames;
  for (int round = 0; round < kScrollRounds; ++round) {
    fewP95.push_back(percentile95(few.scroll()));
    const std::vector<double> manyFrames = many.scroll();
    manyP95.push_back(percentile95(manyFrames));
    frames.insert(frames.end(), manyFrames.begin(), manyFrames.end());
  }
  const double fewScroll = median(fewP95), manyScroll = median(manyP95);
  std::printf("scroll frame p95: %.1f ms vs %d conversations: %.1f ms = %.2fx\n", manyScroll, kFew, fewScroll,
              fewScroll > 0 ? manyScroll / fewScroll : 0.0);
  const double slow = static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; }));
  std::printf("scroll frames over 16 ms: %.1f %% (%zu frames, median %.1f ms, worst %.1f ms)\n",
              100.0 * slow / static_cast<double>(frames.size()), frames.size(), median(frames),
              *std::max_element(frames.begin(), frames.end()));
  std::printf("redraw after %d updates: %.1f ms\n", kUpdates, many.updates());
  return 0;
}
