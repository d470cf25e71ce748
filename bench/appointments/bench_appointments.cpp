// The appointments list over a real account (encrypted database, sync worker against the scripted
// server) in a real window 1200 px wide (run it under tests/support/with-desktop). The server's
// "appointments" answer holds 5,000 rows in the three groups for the filter "this_month" and 50
// rows of the same mix for "today"; the list switches between the two filters.
// - scroll: each frame's milliseconds from the tick to the end of paint while the list runs from
//   top to bottom in 300 frames, the short one at the long one's speed (down and up again), so
//   both bring new rows every frame; the 95th percentile per scroll, the median of three rounds;
// - search keystroke: a key typed into the search field to the end of the first frame that shows
//   the narrowed rows, then Backspace back to all of them; median of the runs.
#include <glib.h>
#include <gtkmm/entry.h>
#include <gtkmm/main.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/calls/center/calls_center_appointments.h"
#include "app/calls/center/calls_center_ui_appointments.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_input.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace {

using namespace qv;
using bench::median;
using bench::percentile95;
using bench::pumpUntil;

constexpr int kMany = 5'000;
constexpr int kFew = 50;
constexpr int kScrollFrames = 300;
constexpr int kRounds = 3;
constexpr int kKeyRuns = 7;
constexpr int kWidth = 1200;
constexpr int kHeight = 900;

// count rows: overdue, today and upcoming in turn; one in seven without a note, one in ten from
// the profile. Every name holds "khách"; one in five also "an", which the typed key looks for.
Json appointmentRows(int count) {
  const char* groups[] = {"overdue", "today", "upcoming"};
  const char* days[] = {"2026-12-27 09:00:00", "2026-12-30 16:30:00", "2027-01-04 10:00:00"};
  Json rows = Json::array();
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    Json row{{"customer_id", "c-" + n},
             {"history_id", i % 10 == 0 ? "" : "h-" + n},
             {"name", (i % 5 == 0 ? "Bùi An khách " : "Trần Minh khách ") + n},
             {"phone", "09" + std::to_string(10000000 + i)},
             {"email", "khach" + n + "@example.vn"},
             {"group", groups[(i * 3) / count % 3]},
             {"due_at", days[(i * 3) / count % 3]},
             {"customer_value", (i % 4) * 1250000},
             {"count_order", i % 9},
             {"source", i % 10 == 0 ? "user" : "history"}};
    if (i % 7 != 0) row["note"] = {{"type", "Tư vấn"}, {"subject", "Gọi lại báo giá #" + n}, {"description", ""}};
    rows.push_back(std::move(row));
  }
  return rows;
}

Json appointmentsRule(const std::string& filter, int count) {
  return {{"path", "/api/v1/app/api-callcenter"},
          {"action", "appointments"},
          {"match", {{"filter", filter}}},
          {"status", 200},
          {"body", {{"status", "success"}, {"data", {{"items", appointmentRows(count)}, {"stats", {{filter, count}}}}}}}};
}

class Bench {
 public:
  Bench() {
    account_.server().script(Json::array({appointmentsRule("this_month", kMany), appointmentsRule("today", kFew)}));
    scope_ = account_.accountScope();
  }
  ~Bench() {
    if (shown_.window.get_child()) shown_.window.remove();
    shown_.waitFrames(1);
    scope_->dispose();
  }

  void showList() {
    list_ = Gtk::make_managed<calls::AppointmentCallList>(false);
    list_->setScope(scope_.get());
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    host_->add(*list_);
    shown_.window.add(*host_);
    shown_.window.show_all();
  }

  // Shows the filter's rows; rows items are listed with their group headers.
  void choose(const std::string& filter, int rows) {
    scope_->set(calls::appointmentsFilterProvider, filter);
    bool done = false;
    shown_.frames.afterPaint = [&] {
      if (list_->shownCount() != static_cast<std::size_t>(rows) || !list_->list() ||
          list_->list()->rowsWithWidgets().empty()) {
        return shown_.frames.requestFrame();
      }
      shown_.frames.afterPaint = nullptr;
      done = true;
    };
    shown_.frames.requestFrame();
    bench::pumpRebuildingViews(done);
    shown_.waitFrames(3);
  }

  // From top to bottom in kScrollFrames frames; speed gets the pixels a frame that took.
  std::vector<double> scroll(double* speed = nullptr) {
    VirtualList* list = list_->list();
    double last = 0;
    auto frames = bench::scrollFrameTimesAt(shown_, *list, list->verticalAdjustment(), kScrollFrames,
                                            [&last](int frame, double end) {
                                              last = end;
                                              return end * frame / (kScrollFrames - 1);
                                            });
    if (speed) *speed = last / (kScrollFrames - 1);
    return frames;
  }

  std::vector<double> scrollAt(double speed) {
    VirtualList* list = list_->list();
    return bench::scrollFrameTimesAt(shown_, *list, list->verticalAdjustment(), kScrollFrames,
                                     [speed](int frame, double end) {
                                       if (end <= 0) return 0.0;
                                       const double run = std::fmod(frame * speed, 2 * end);
                                       return run <= end ? run : 2 * end - run;
                                     });
  }

  // A key into the search to the frame that shows the fifth of the rows it leaves, then
  // Backspace back; the first of the two.
  double keystroke(int rows) {
    Gtk::Entry& entry = searchEntry();
    entry.grab_focus();
    // Focus selects the text; the key goes after it instead.
    entry.set_position(-1);
    GdkWindow* window = shown_.window.get_window()->gobj();
    const double typed = bench::timeInputToFrame(
        shown_.window, shown_.frames, [window] { bench::sendKey(window, GDK_KEY_n); },
        [this, rows] { return list_->shownCount() < static_cast<std::size_t>(rows); });
    // "n" leaves the names with "an"; a Backspace brings every row back.
    bench::timeInputToFrame(
        shown_.window, shown_.frames, [window] { bench::sendKey(window, GDK_KEY_BackSpace); },
        [this, rows] { return list_->shownCount() == static_cast<std::size_t>(rows); });
    return typed;
  }

  // Types "a" once, so each key run narrows from "a" to "an".
  void typeFirstLetter(int rows) {
    Gtk::Entry& entry = searchEntry();
    entry.set_text("a");
    bool done = false;
    pumpUntil([&] {
      View::rebuildDirtyViews();
      done = list_->shownCount() <= static_cast<std::size_t>(rows);
      return done;
    });
    shown_.waitFrames(3);
  }

  void clearSearch() {
    searchEntry().set_text("");
    pumpUntil([&] {
      View::rebuildDirtyViews();
      return true;
    });
    shown_.waitFrames(3);
  }

 private:
  Gtk::Entry& searchEntry() {
    std::vector<Gtk::Widget*> todo{list_};
    while (!todo.empty()) {
      Gtk::Widget* widget = todo.back();
      todo.pop_back();
      if (auto* box = dynamic_cast<ui::SearchBox*>(widget)) return box->entry();
      if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
        for (Gtk::Widget* child : container->get_children()) todo.push_back(child);
      }
    }
    std::fprintf(stderr, "bench: the list has no search field\n");
    std::abort();
  }

  bench::BenchShellSession account_{"qv-bench-appointments"};
  std::unique_ptr<Scope> scope_;
  bench::BenchWindow shown_{kWidth, kHeight};
  ui::MessageBarHost* host_ = nullptr;
  calls::AppointmentCallList* list_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  Bench bench;
  bench.showList();
  bench.choose("today", kFew);
  bench.choose("this_month", kMany);
  std::vector<double> fewScrolls, manyScrolls;
  for (int round = 0; round < kRounds; ++round) {
    double speed = 0;
    bench.choose("this_month", kMany);
    manyScrolls.push_back(percentile95(bench.scroll(&speed)));
    bench.choose("today", kFew);
    fewScrolls.push_back(percentile95(bench.scrollAt(speed)));
  }
  std::vector<double> fewKeys, manyKeys;
  for (int run = 0; run < kKeyRuns; ++run) {
    bench.choose("this_month", kMany);
    bench.typeFirstLetter(kMany);
    manyKeys.push_back(bench.keystroke(kMany));
    bench.clearSearch();
    bench.choose("today", kFew);
    bench.typeFirstLetter(kFew);
    fewKeys.push_back(bench.keystroke(kFew));
    bench.clearSearch();
  }
  const double manyScroll = median(manyScrolls), fewScroll = median(fewScrolls);
  const double manyKey = median(manyKeys), fewKey = median(fewKeys);
  std::printf("appointment list scroll p95, 5,000 rows: %.1f ms vs 50 rows: %.1f ms = %.2fx\n", manyScroll, fewScroll,
              fewScroll > 0 ? manyScroll / fewScroll : 0.0);
  std::printf("appointment search keystroke, 5,000 rows: %.1f ms vs 50 rows: %.1f ms = %.2fx\n", manyKey, fewKey,
              fewKey > 0 ? manyKey / fewKey : 0.0);
  return 0;
}
