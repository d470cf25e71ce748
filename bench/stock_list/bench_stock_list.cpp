// The stock tab over a real account (encrypted database, sync worker against the scripted
// server) in a real window 1200 px wide (run it under tests/support/with-desktop). The server's
// "stock" answer holds 10,000 rows (products, materials and variant groups) for the store "many"
// and 100 rows of the same mix for the store "few"; the list switches between the two stores.
// - first rows: from the moment the answer reaches the list to the end of the first frame that
//   draws its rows; median of the runs, the long answer beside the short one;
// - scroll frame: each frame's milliseconds from the tick to the end of paint while the long list
//   runs from top to bottom in 300 frames, and the short one for 300 frames at the same speed
//   (down and up again), so every frame of both brings a page of new rows; median per scroll, the
//   median of three rounds, the two lists scrolled in turn so a machine that slows down weighs on
//   both alike. The short list's own top-to-bottom run in 300 frames is printed for reference.
#include <glib.h>
#include <gtkmm/main.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_stock_list.h"
#include "app/sales/views/sales_views_stock_list.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace {

using namespace qv;
using bench::median;
using bench::pumpUntil;

constexpr int kMany = 10'000;
constexpr int kFew = 100;
constexpr int kFirstRowsRuns = 7;
constexpr int kScrollFrames = 300;
constexpr int kScrollRounds = 3;
constexpr int kWidth = 1200;
constexpr int kHeight = 900;

// count rows: in every ten, four products alone, two materials, and a parent of four variants
// (one of them in another unit now and then, so some groups show no total).
Json stockRows(int count) {
  const char* names[] = {"Áo thun cổ tròn", "Sơn nước nội thất", "Thép hộp vuông", "Ống nhựa PVC", "Gạch lát nền"};
  const char* units[] = {"cái", "thùng", "cây", "m", "kg"};
  Json rows = Json::array();
  for (int i = 0; i < count; ++i) {
    const int slot = i % 10;
    const std::string n = std::to_string(i);
    Json row{{"product_id", 100000 + i},
             {"product_name", std::string(names[i % 5]) + " #" + n},
             {"sku", "SKU-" + n},
             {"selling_price", 10000 + (i % 97) * 1000},
             {"qty_system", i % 7 == 0 ? Json(std::to_string(i % 11) + ".5") : Json(i % 13)},
             {"unit", units[i % 5]},
             {"kind", slot == 4 || slot == 5 ? "material" : "product"},
             {"is_production", i % 9 == 0},
             {"spec_label", i % 6 == 0 ? "Cây 6 m" : ""},
             {"spec_lines", i % 6 == 0 ? Json::array({"3 cây × 6 m"}) : Json::array()}};
    if (slot >= 6) {
      const int parent = 900000 + i / 10;
      row["is_variant"] = true;
      row["parent_id"] = parent;
      row["parent_name"] = std::string("Áo khoác gió #") + std::to_string(parent);
      row["attributes_label"] = std::string("Size ") + "SMLX"[slot - 6];
      if (slot == 9 && i % 20 == 19) row["unit"] = "bộ";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

Json stockRule(const std::string& storeId, int count) {
  return {{"path", "/api/v1/app/api-sales"},
          {"action", "stock"},
          {"match", {{"store_id", storeId}}},
          {"status", 200},
          {"body", {{"status", "success"}, {"message", ""}, {"data", {{"products", stockRows(count)}}}}}};
}

double msSince(std::int64_t start) { return static_cast<double>(g_get_monotonic_time() - start) / 1000.0; }

class Bench {
 public:
  Bench() {
    account_.server().script(Json::array({stockRule("many", kMany), stockRule("few", kFew)}));
    scope_ = account_.accountScope();
    // The lines each answer makes, counted here so the frames are not kept waiting on it.
    for (int rows : {kMany, kFew}) {
      const Json answer{{"products", stockRows(rows)}};
      lines_[rows] = sales::stockListRowsOf(sales::stockListModelOf(answer), "all", {}).size();
    }
  }
  ~Bench() {
    if (shown_.window.get_child()) shown_.window.remove();
    shown_.waitFrames(1);
    scope_->dispose();
  }

  void showList() {
    view_ = Gtk::make_managed<sales::StockListView>();
    view_->setScope(scope_.get());
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    host_->add(*view_);
    shown_.window.add(*host_);
    shown_.window.show_all();
    watching_ = scope_->listen(sales::stockListProvider, [this](const sales::StockList& list) {
      if (!list.loading && list.answer && list.answer != lastAnswer_) {
        lastAnswer_ = list.answer;
        answeredAt_ = g_get_monotonic_time();
      }
    });
  }

  // Milliseconds from the answer of store to the end of the first frame that draws its rows.
  double firstRows(const std::string& store, int rows) {
    if (scope_->read(sales::posStoreIdProvider) == store) return 0;
    answeredAt_ = 0;
    scope_->set(sales::posStoreIdProvider, std::optional<std::string>(store));
    bool done = false;
    double ms = 0;
    shown_.frames.afterPaint = [&] {
      if (answeredAt_ == 0 || !drawsRows(rows)) return shown_.frames.requestFrame();
      ms = msSince(answeredAt_);
      shown_.frames.afterPaint = nullptr;
      done = true;
    };
    shown_.frames.requestFrame();
    bench::pumpRebuildingViews(done);
    // The copy kept for offline use is written meanwhile; it is let finish before the next run.
    shown_.waitFrames(3);
    return ms;
  }

  // From top to bottom in kScrollFrames frames; speed gets the pixels a frame that took.
  std::vector<double> scroll(double* speed = nullptr) {
    VirtualList* list = view_->rowsList();
    double last = 0;
    auto frames = bench::scrollFrameTimesAt(shown_, *list, list->verticalAdjustment(), kScrollFrames,
                                            [&last](int frame, double end) {
                                              last = end;
                                              return end * frame / (kScrollFrames - 1);
                                            });
    if (speed) *speed = last / (kScrollFrames - 1);
    return frames;
  }

  // kScrollFrames frames at speed pixels a frame, down to the end and back up as often as the
  // list's length asks.
  std::vector<double> scrollAt(double speed) {
    VirtualList* list = view_->rowsList();
    return bench::scrollFrameTimesAt(shown_, *list, list->verticalAdjustment(), kScrollFrames,
                                     [speed](int frame, double end) {
                                       if (end <= 0) return 0.0;
                                       const double run = std::fmod(frame * speed, 2 * end);
                                       return run <= end ? run : 2 * end - run;
                                     });
  }

 private:
  // The list shows the rows of the answer of rows rows, and some have widgets.
  bool drawsRows(int rows) {
    const auto model = scope_->read(sales::stockListModelProvider);
    if (!model || model->rows.size() != static_cast<std::size_t>(rows)) return false;
    VirtualList* list = view_->rowsList();
    return list && list->count() == lines_[rows] && !list->rowsWithWidgets().empty();
  }

  bench::BenchShellSession account_{"qv-bench-stock"};
  std::unique_ptr<Scope> scope_;
  bench::BenchWindow shown_{kWidth, kHeight};
  ui::MessageBarHost* host_ = nullptr;
  sales::StockListView* view_ = nullptr;
  Subscription watching_;
  std::shared_ptr<const Json> lastAnswer_;
  std::int64_t answeredAt_ = 0;
  std::map<int, std::size_t> lines_;
};

}  // namespace

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  Bench bench;
  bench.showList();
  // Warm-up: both answers once, so neither run pays for first use.
  bench.firstRows("few", kFew);
  bench.firstRows("many", kMany);
  // QV_BENCH_EXTRA_FIRST_ROWS repeats the long answer first, so a profiler sees mostly its first rows.
  const char* extraFirst = g_getenv("QV_BENCH_EXTRA_FIRST_ROWS");
  for (int i = extraFirst ? std::atoi(extraFirst) : 0; i > 0; --i) {
    bench.firstRows("few", kFew);
    bench.firstRows("many", kMany);
  }
  std::vector<double> few, many;
  for (int i = 0; i < kFirstRowsRuns; ++i) {
    few.push_back(bench.firstRows("few", kFew));
    many.push_back(bench.firstRows("many", kMany));
  }
  const double fewFirst = median(few), manyFirst = median(many);
  // QV_BENCH_EXTRA_SCROLLS repeats the long scroll first, so a profiler sees mostly scrolling.
  const char* extra = g_getenv("QV_BENCH_EXTRA_SCROLLS");
  for (int i = extra ? std::atoi(extra) : 0; i > 0; --i) bench.scroll();
  // The short list scrolls at the long one's speed, so both bring a page of new rows each frame
  // and the figure shows what the list's length costs; its own top-to-bottom run in as many
  // frames (a few new rows a frame) is printed beside, for reference.
  std::vector<double> fewScrolls, manyScrolls, fewSlow;
  for (int round = 0; round < kScrollRounds; ++round) {
    double speed = 0;
    bench.firstRows("many", kMany);
    manyScrolls.push_back(median(bench.scroll(&speed)));
    bench.firstRows("few", kFew);
    fewScrolls.push_back(median(bench.scrollAt(speed)));
    fewSlow.push_back(median(bench.scroll()));
  }
  const double fewScroll = median(fewScrolls), manyScroll = median(manyScrolls), slow = median(fewSlow);
  std::printf("100 rows from top to bottom in %d frames: %.1f ms a frame\n", kScrollFrames, slow);
  std::printf("stock list first rows: %.1f ms vs 100 rows: %.1f ms = %.2fx\n", manyFirst, fewFirst,
              fewFirst > 0 ? manyFirst / fewFirst : 0.0);
  std::printf("stock list scroll frame: %.1f ms vs 100 rows: %.1f ms = %.2fx\n", manyScroll, fewScroll,
              fewScroll > 0 ? manyScroll / fewScroll : 0.0);
  return 0;
}
