// The point of sale over a real account (encrypted database, sync worker against the scripted
// server) with 50,000 products in the chosen store's catalogue, in a real window 1400 px wide
// (run it under tests/support/with-desktop). Time runs on a manual clock, so the search pause
// costs nothing here.
// - keystroke: 40 edits of the search field, each timed from the text change to the end of the
//   first frame painted with the tiles of the new list; median;
// - reference: the same query asked of the sales store alone (no holders, no pause), plus the
//   same visible tiles built by hand in a plain Gtk::Grid of another window until its frame is
//   painted; medians, summed.
#include <glib.h>
#include <gtkmm/grid.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/sales/state/sales_image_cache.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_pos_products.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_stock_levels.h"
#include "app/sales/views/sales_views_pos_screen.h"
#include "app/sales/views/sales_views_pos_tile.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/server/server_worker_test_support.h"

namespace {

using namespace qv;
using bench::pumpUntil;

constexpr int kProducts = 50'000;
constexpr int kWidth = 1400;
constexpr int kHeight = 900;
const std::string kStore = "store-1";

// Typed letter by letter, a new phrase starting the field over: 40 keystrokes.
const std::vector<std::string> kPhrases = {"ao khoac den xl", "quan jean xanh", "vay trang m"};

std::vector<Json> catalogue() {
  const char* kinds[] = {"Áo thun", "Quần jean", "Váy", "Giày", "Túi", "Nón", "Khăn", "Áo khoác"};
  const char* colours[] = {"đỏ", "xanh", "trắng", "đen", "vàng"};
  const char* sizes[] = {"S", "M", "L", "XL"};
  std::vector<Json> products;
  products.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) {
    const std::string name = std::string(kinds[i % 8]) + " " + colours[(i / 8) % 5] + " " + sizes[(i / 40) % 4] +
                             " #" + std::to_string(i);
    products.push_back({{"id", i + 1}, {"name", name}, {"sku", "SP-" + std::to_string(i)},
                        {"price", 10000 + (i % 300) * 1000}, {"stock", i % 3 == 0 ? 0 : 1 + i % 17}});
  }
  return products;
}

std::vector<std::string> keystrokes() {
  std::vector<std::string> texts;
  for (const std::string& phrase : kPhrases) {
    for (std::size_t n = 1; n <= phrase.size(); ++n) texts.push_back(phrase.substr(0, n));
  }
  return texts;
}

// Rows with tiles on screen, and tiles per row.
struct Shape {
  std::size_t rows;
  std::size_t columns;
};

double msSince(std::int64_t start) { return static_cast<double>(g_get_monotonic_time() - start) / 1000.0; }

template <class W>
W* findOfType(Gtk::Widget& root) {
  if (auto* w = dynamic_cast<W*>(&root)) return w;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (W* found = findOfType<W>(*child)) return found;
    }
  }
  return nullptr;
}

class Bench {
 public:
  Bench() {
    scope_ = account_.accountScope();
    scope_->set(sales::posStoreIdProvider, std::optional<std::string>(kStore));
  }
  ~Bench() {
    delete host_;
    scope_->dispose();
  }

  void store() {
    bool done = false;
    scope_->read(sales::salesLocalStoreProvider)->replaceCatalog(kStore, catalogue(), [&](std::string error) {
      if (!error.empty()) {
        std::fprintf(stderr, "catalogue not written: %s\n", error.c_str());
        std::exit(1);
      }
      done = true;
    });
    pumpUntil([&] { return done; });
  }

  void showScreen() {
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    screen_ = Gtk::make_managed<sales::PosScreen>();
    screen_->setScope(scope_.get());
    host_->add(*screen_);
    shown_.window.add(*host_);
    shown_.window.show_all();
    settleOn([&] { return list() != nullptr && !scope_->read(sales::posProductsProvider).loading; });
    search_ = findOfType<ui::SearchBox>(*screen_);
    if (!search_) {
      std::fprintf(stderr, "no search field\n");
      std::exit(1);
    }
  }

  // From the text change to the end of the frame that shows the new list's first tile.
  double keystroke(const std::string& text) {
    const auto before = scope_->read(sales::posProductsProvider).products;
    const std::int64_t start = g_get_monotonic_time();
    search_->entry().set_text(text);
    clock_.advance(sales::kPosSearchPauseMs);
    bool done = false;
    shown_.frames.afterPaint = [&] {
      if (!showsNewList()) return shown_.frames.requestFrame();
      shown_.frames.afterPaint = nullptr;
      done = true;
    };
    shown_.frames.requestFrame();
    pumpUntil([&] {
      View::rebuildDirtyViews();
      return done;
    });
    const double ms = msSince(start);
    if (scope_->read(sales::posProductsProvider).products != before) ++changed_;
    shown_.waitFrames(2);
    return ms;
  }

  // Keystrokes after which the grid showed another list.
  int changed() const { return changed_; }

  // The same query asked of the store alone.
  double rawQuery(const std::string& text) {
    const std::int64_t start = g_get_monotonic_time();
    bool done = false;
    scope_->read(sales::salesLocalStoreProvider)
        ->queryCatalog(kStore, text, sales::kPosShownLimit, [&](db::DbOutcome<std::vector<Json>>) { done = true; });
    pumpUntil([&] { return done; });
    return msSince(start);
  }

  // The tiles the screen shows, built by hand in a plain grid of another window.
  double handGrid() {
    const auto products = scope_->read(sales::posProductsProvider).products;
    Shape shape = visibleShape();
    const std::size_t count = std::min(products.size(), shape.rows * shape.columns);
    auto cache = scope_->read(sales::productImageCacheProvider);
    if (auto* old = reference_.window.get_child()) {
      reference_.window.remove();
      delete old;
    }
    reference_.waitFrames(2);
    const std::int64_t start = g_get_monotonic_time();
    auto* grid = new Gtk::Grid();
    grid->set_column_spacing(sales::kProductGridGap);
    grid->set_row_spacing(sales::kProductGridGap);
    grid->set_column_homogeneous(true);
    for (std::size_t i = 0; i < count; ++i) {
      auto* tile = Gtk::make_managed<sales::ProductTile>(products[i], [] {}, [] {}, cache);
      grid->attach(*tile, static_cast<int>(i % shape.columns), static_cast<int>(i / shape.columns));
    }
    reference_.window.add(*grid);
    grid->show_all();
    reference_.waitFrames(1);
    return msSince(start);
  }

 private:
  VirtualList* list() { return screen_ ? findOfType<VirtualList>(*screen_) : nullptr; }

  Shape visibleShape() {
    VirtualList* shown = list();
    Shape shape{0, 1};
    if (!shown) return shape;
    shape.rows = shown->rowsWithWidgets().size();
    const int width = shown->get_allocated_width() - 32;
    shape.columns = static_cast<std::size_t>(
        ui::gridColumnCount(width, sales::kProductTileWidth, sales::kProductGridMaxColumns));
    return shape;
  }

  // The grid shows the first product of the published list in its first tile.
  bool showsNewList() {
    const sales::PosProducts now = scope_->read(sales::posProductsProvider);
    if (now.loading || now.products.empty()) return false;
    VirtualList* shown = list();
    if (!shown) return false;
    Gtk::Widget* row = shown->widgetFor(0);
    auto* box = dynamic_cast<Gtk::Container*>(row);
    if (!box) return false;
    auto children = box->get_children();
    return !children.empty() && accessibleName(*children.front()) == now.products.front().value("name", "");
  }

  void settleOn(const std::function<bool()>& ready) {
    pumpUntil([&] {
      clock_.advance(0);
      View::rebuildDirtyViews();
      return ready();
    });
    shown_.waitFrames(3);
  }

  server::test::SharedManualClock clock_;
  ScopedClock scoped_{clock_};
  bench::BenchShellSession account_{"qv-bench-pos"};
  std::unique_ptr<Scope> scope_;
  bench::BenchWindow shown_{kWidth, kHeight};
  bench::BenchWindow reference_{kWidth, kHeight};
  ui::MessageBarHost* host_ = nullptr;
  sales::PosScreen* screen_ = nullptr;
  ui::SearchBox* search_ = nullptr;
  int changed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  Bench bench;
  bench.store();
  bench.showScreen();
  std::vector<double> keys, raws, hands;
  for (const std::string& text : keystrokes()) {
    keys.push_back(bench.keystroke(text));
    raws.push_back(bench.rawQuery(text));
    hands.push_back(bench.handGrid());
  }
  const double key = bench::median(keys);
  const double reference = bench::median(raws) + bench::median(hands);
  std::printf("keystrokes: %zu (%d changed the list), raw query median: %.1f ms, hand-built tiles median: %.1f ms\n",
              keys.size(), bench.changed(), bench::median(raws), bench::median(hands));
  std::printf("keystroke to tiles: %.1f ms vs hand-built grid: %.1f ms = %.2fx\n", key, reference,
              reference > 0 ? key / reference : 0.0);
  return 0;
}
