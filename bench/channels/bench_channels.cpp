// The channel list of 10,000 channels beside one of 100, and the pending pane of 10,000 waiting
// channels beside one of 100, in one real window (run it under
// tests/support/with-desktop, which keeps the accessibility bridge on):
// - channel list open: from showing the list to the end of the first frame with cards on
//   screen, each the median of five openings;
// - channel search: from text put into the search field to the end of the first frame that
//   shows the channels it lets through, the median of a word typed longer and back;
// - channel scroll p95: the 95th percentile of the frames of a scroll of the grid from top to
//   bottom in 300 frames, driven per frame by a tick callback, each from the tick to the end of
//   paint (the median of three scrolls).
// - pending list open: from showing the pane of the channels waiting for activation to the end of
//   the first frame with a row on screen, each the median of five openings;
// - pending select all: from ticking "Chọn tất cả" (or unticking it) to the end of the first
//   frame whose rows show it, the median of ten.
// The list, pending and wallet answers are handed in through their holders' overrides, so no server is
// asked and only the screen is timed. Exits 1 when a 10,000-channel figure is over twice its
// 100-channel one.
#include <gtk/gtk.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/main.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/channels/channels_filters.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_channel_card.h"
#include "app/channels/channels_ui_channel_grid.h"
#include "app/channels/channels_ui_connect_pending.h"
#include "app/channels/channels_ui_list_view.h"
#include "app/channels/channels_zns_wallet.h"
#include "app/ui_kit/ui_kit_assets.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/channels/bench_channels_answer.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench::channels {

namespace {

using qv::channels::ChannelCard;
using qv::channels::ChannelGrid;
using qv::channels::ChannelListView;

constexpr int kFew = 100;
constexpr int kMany = 10'000;
constexpr int kOpenRuns = 5;
constexpr int kScrollFrames = 300;
constexpr int kScrollRounds = 3;
constexpr int kSelectAllRounds = 10;
constexpr double kMostRatio = 2.0;

// The first widget of type T at or below root, depth first.
template <class T>
T* findWidget(Gtk::Widget& root) {
  if (auto* found = dynamic_cast<T*>(&root)) return found;
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (!container) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (T* found = findWidget<T>(*child)) return found;
  }
  return nullptr;
}

// The first card of the line at index, when that line has a widget and the card is on screen.
ChannelCard* mappedCardOf(VirtualList& list, std::size_t index) {
  auto* line = dynamic_cast<Gtk::Container*>(list.widgetFor(index));
  if (!line) return nullptr;
  const std::vector<Gtk::Widget*> cards = line->get_children();
  auto* card = cards.empty() ? nullptr : dynamic_cast<ChannelCard*>(cards.front());
  return card && card->get_mapped() ? card : nullptr;
}

// A scope of the channels area's own holders whose list read is answer and whose wallet read
// holds one wallet.
std::unique_ptr<Scope> answeredScope(const Json& answer) {
  std::vector<HolderOverride> overrides = qv::channels::channelsAccountLocals();
  qv::channels::ChannelListLoad list;
  list.value = answer;
  overrides.push_back(override(qv::channels::channelListProvider, std::move(list)));
  qv::channels::ZnsWalletLoad wallets;
  wallets.value = Json{{"can_manage", true},
                       {"items", Json::array({{{"app_id", "4321"},
                                               {"oa_name", "Zalo Shop Bếp Việt"},
                                               {"estimated_balance", 1'250'000},
                                               {"threshold", 200'000},
                                               {"level", "ok"},
                                               {"month_spend", 350'000},
                                               {"month_count", 1'400},
                                               {"avg_per_day", 12'000},
                                               {"days_left", 104}}})}};
  overrides.push_back(override(qv::channels::znsWalletProvider, std::move(wallets)));
  return std::make_unique<Scope>(std::move(overrides));
}

// Milliseconds from showing the view make() makes, in place of the window's child, to the end of
// the first frame after which drawn() holds; view is the one shown.
template <class ViewType, class Make>
double timeOpening(BenchWindow& shown, Scope& scope, ViewType*& view, Make make, std::function<bool()> drawn) {
  if (Gtk::Widget* before = shown.window.get_child()) gtk_widget_destroy(GTK_WIDGET(before->gobj()));
  view = nullptr;
  shown.waitFrames(2);
  return shown.frames.timeFirstFrame(
      [&] {
        view = make();
        view->setScope(&scope);
        shown.window.add(*view);
        view->show_all();
      },
      std::move(drawn), pumpRebuildingViews);
}

class ListRun {
 public:
  ListRun(BenchWindow& shown, int channels)
      : shown_(shown), answer_(channelListAnswer(channels)), scope_(answeredScope(answer_)) {}
  ~ListRun() { scope_->dispose(); }
  ListRun(const ListRun&) = delete;
  ListRun& operator=(const ListRun&) = delete;

  // Milliseconds from showing the list to the end of the first frame with a card on screen.
  double open() {
    return timeOpening(
        shown_, *scope_, view_, [] { return Gtk::make_managed<ChannelListView>(); },
        [&] {
          VirtualList* list = shownList();
          if (!list) return false;
          for (std::size_t line : list->rowsWithWidgets()) {
            if (mappedCardOf(*list, line)) return true;
          }
          return false;
        });
  }

  // Each keystroke's milliseconds from the text put into the search field to the end of the
  // first frame whose grid shows what it lets through; the list is the one open() showed.
  std::vector<double> keystrokes() {
    auto* search = findWidget<ui::SearchBox>(*view_);
    std::vector<double> times;
    for (const char* text : searchKeystrokes()) {
      qv::channels::ChannelFilters filters = scope_->read(qv::channels::channelFiltersProvider);
      filters.search = text;
      const std::vector<Json> expected = qv::channels::visibleChannels(answer_, filters);
      times.push_back(shown_.frames.timeFirstFrame(
          [&] { search->entry().set_text(text); },
          [&] {
            VirtualList* list = shownList();
            ChannelGrid* grid = findWidget<ChannelGrid>(*view_);
            if (!list || expected.empty()) return false;
            const auto columns = static_cast<std::size_t>(std::max(1, grid->columns()));
            if (list->count() != (expected.size() + columns - 1) / columns) return false;
            ChannelCard* first = mappedCardOf(*list, list->firstVisibleIndex());
            return first && list->firstVisibleIndex() == 0 && first->channel().value("id", Json()) == expected[0]["id"];
          },
          pumpRebuildingViews));
      shown_.waitFrames(2);
    }
    return times;
  }

  // The median over three scrolls of the grid to its end of each scroll's 95th-percentile frame.
  double scrollP95() {
    VirtualList& list = *shownList();
    std::vector<double> rounds;
    for (int round = 0; round < kScrollRounds; ++round) {
      rounds.push_back(percentile95(scrollFrameTimes(shown_, list, list.verticalAdjustment(), kScrollFrames)));
    }
    return median(rounds);
  }

 private:
  VirtualList* shownList() const {
    ChannelGrid* grid = view_ ? findWidget<ChannelGrid>(*view_) : nullptr;
    return grid ? grid->list() : nullptr;
  }

  BenchWindow& shown_;
  Json answer_;
  std::unique_ptr<Scope> scope_;
  ChannelListView* view_ = nullptr;
};

// The pending pane over n waiting channels, its answer handed in through the pending holder.
class PendingRun {
 public:
  PendingRun(BenchWindow& shown, int items) : shown_(shown), scope_(pendingScope(items)) {}
  ~PendingRun() { scope_->dispose(); }
  PendingRun(const PendingRun&) = delete;
  PendingRun& operator=(const PendingRun&) = delete;

  // Milliseconds from showing the pane to the end of the first frame with a row on screen.
  double open() {
    return timeOpening(
        shown_, *scope_, view_,
        [] { return Gtk::make_managed<qv::channels::PendingChannelsView>(std::make_shared<ValueNotifier<bool>>(false)); },
        [&] { return firstRow() != nullptr; });
  }

  // Each tick's milliseconds from "Chọn tất cả" ticked or unticked to the end of the first frame
  // whose first row shows it; the pane is the one open() showed.
  std::vector<double> selectAllTicks() {
    std::vector<double> times;
    for (int round = 0; round < kSelectAllRounds; ++round) {
      const bool ticked = round % 2 == 0;
      times.push_back(shown_.frames.timeFirstFrame(
          [&] { view_->setAllVisible(ticked); },
          [&] {
            Gtk::CheckButton* row = firstRow();
            return row && row->get_active() == ticked;
          },
          pumpRebuildingViews));
      shown_.waitFrames(2);
    }
    return times;
  }

 private:
  static std::unique_ptr<Scope> pendingScope(int items) {
    std::vector<HolderOverride> overrides = qv::channels::channelsAccountLocals();
    qv::channels::PendingChannelsLoad load;
    load.value = pendingChannelItems(items);
    overrides.push_back(override(qv::channels::pendingChannelsProvider, std::move(load)));
    return std::make_unique<Scope>(std::move(overrides));
  }

  // The tick of the first row, once it is on screen.
  Gtk::CheckButton* firstRow() const {
    auto* list = view_ ? findWidget<VirtualList>(*view_) : nullptr;
    auto* line = list ? dynamic_cast<Gtk::Container*>(list->widgetFor(0)) : nullptr;
    if (!line) return nullptr;
    const std::vector<Gtk::Widget*> parts = line->get_children();
    auto* row = parts.empty() ? nullptr : dynamic_cast<Gtk::CheckButton*>(parts.front());
    return row && row->get_mapped() ? row : nullptr;
  }

  BenchWindow& shown_;
  std::unique_ptr<Scope> scope_;
  qv::channels::PendingChannelsView* view_ = nullptr;
};

// Prints the line and tells whether the ratio is within the target.
bool report(const char* what, double many, double few, const char* counted = "channels") {
  const double ratio = many / std::max(few, 0.001);
  std::printf("%s, 10,000 %s: %.1f ms vs 100 %s: %.1f ms = %.2fx\n", what, counted, many, counted, few, ratio);
  std::fflush(stdout);
  if (ratio <= kMostRatio) return true;
  std::fprintf(stderr, "bench_channels: %s is over %.0fx\n", what, kMostRatio);
  return false;
}

int run() {
  BenchWindow shown(1320, 840);
  ListRun few(shown, kFew);
  ListRun many(shown, kMany);
  std::vector<double> fewOpen, manyOpen;
  for (int i = 0; i < kOpenRuns; ++i) {
    fewOpen.push_back(few.open());
    manyOpen.push_back(many.open());
  }
  // Each list is searched and scrolled in an opening of its own.
  few.open();
  const double fewSearch = median(few.keystrokes());
  const double fewScroll = few.scrollP95();
  many.open();
  const double manySearch = median(many.keystrokes());
  const double manyScroll = many.scrollP95();

  PendingRun fewPending(shown, kFew);
  PendingRun manyPending(shown, kMany);
  std::vector<double> fewPendingOpen, manyPendingOpen;
  for (int i = 0; i < kOpenRuns; ++i) {
    fewPendingOpen.push_back(fewPending.open());
    manyPendingOpen.push_back(manyPending.open());
  }
  fewPending.open();
  const double fewSelectAll = median(fewPending.selectAllTicks());
  manyPending.open();
  const double manySelectAll = median(manyPending.selectAllTicks());
  if (Gtk::Widget* last = shown.window.get_child()) gtk_widget_destroy(GTK_WIDGET(last->gobj()));
  shown.waitFrames(2);

  bool within = report("channel list open", median(manyOpen), median(fewOpen));
  within = report("channel search", manySearch, fewSearch) && within;
  within = report("channel scroll p95", manyScroll, fewScroll) && within;
  within = report("pending list open", median(manyPendingOpen), median(fewPendingOpen), "items") && within;
  within = report("pending select all", manySelectAll, fewSelectAll, "items") && within;
  return within ? 0 : 1;
}

}  // namespace

}  // namespace qv::bench::channels

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  qv::ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  qv::ui::setAssetsFolder(QV_BENCH_ASSETS_DIR);
  qv::ui::installAppTheme(qv::ui::Brightness::light);
  return qv::bench::channels::run();
}
