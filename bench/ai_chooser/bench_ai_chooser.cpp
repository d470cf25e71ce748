// The AI chooser's menu with 3,000 AIs beside 30 (half reached through an API, half staff
// machines): the median of its openings, each from the open on idle to the end of the first
// painted frame that shows its first entry. Run it under tests/support/with-desktop.
#include <gtkmm/box.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/shared/ai_shared_provider_picker_menu.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_input.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_frame_sync.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench {

namespace {

constexpr int kManyEntries = 3000;
constexpr int kFewEntries = 30;
constexpr int kRounds = 9;

// Even indexes become API entries and odd ones staff machines, so 30 entries split 15 and 15.
// Among the machines, index 1 is "Claude Code" and index 3 "Codex CLI", alternating from there.
// Only index 0 is marked default.
std::vector<Json> entriesOf(int n) {
  std::vector<Json> entries;
  entries.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(100 + i);
    if (i % 2) {
      entries.push_back({{"id", id},
                         {"provider_type", "local_cli"},
                         {"engine_name", i % 4 == 1 ? "Claude Code" : "Codex CLI"},
                         {"device_name", "Máy " + id},
                         {"owner", {{"name", "Nhân viên " + id}}},
                         {"online", i % 3 == 0}});
    } else {
      entries.push_back({{"id", id}, {"name", "AI " + id}, {"model", "model-" + id}, {"is_default", i == 0}});
    }
  }
  return entries;
}

// Builds a fresh window and picker for the given count, then opens and closes the same picker
// kRounds times. The entries are made once, before timing, so their construction is not in the
// figure.
double measure(int count) {
  Gtk::Window window;
  window.set_default_size(720, 640);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(20);
  column->set_margin_top(20);
  auto* picker = Gtk::make_managed<ai::AiProviderPicker>(entriesOf(count), "", [](const std::string&) {}, false, 170);
  column->pack_start(*picker, false, false);
  window.add(*column);
  window.show_all();
  AfterPaintHook frames;
  // A GTK widget has no frame clock until it is realized, so the window must be on screen before
  // the hook is attached. The three frames after that keep the window's own first drawing out of
  // round one.
  pumpUntil([&] { return window.get_mapped(); });
  frames.attach(GTK_WIDGET(window.gobj()));
  waitWindowFrames(window, frames, 3);
  // Takes the flag by reference so that the pumping condition sees it change; a copy would stay
  // false and the wait would not end.
  auto runUntil = [](bool& done) { pumpUntil([&] { return done; }); };
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    times.push_back(frames.timeFirstFrame(
        [&] { picker->openMenu(); },
        [&] {
          // The menu pointer is read anew at each check, as it may be null. Being mapped is not
          // enough: the list must also have a widget for entry 0.
          ai::AiProviderPickerMenu* menu = picker->menu();
          return menu && menu->get_mapped() && menu->list().widgetFor(0) != nullptr;
        },
        runUntil));
    // Closing and letting three frames pass makes each round a new opening and keeps the closing
    // work out of the next time.
    picker->closeMenu();
    waitWindowFrames(window, frames, 3);
  }
  return median(times);
}

}  // namespace

}  // namespace qv::bench

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  qv::ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  qv::ui::installAppTheme(qv::ui::Brightness::light);
  qv::installFrameSyncPolicy();
  // A ratio near 1 means opening hardly depends on the number of entries. It is only printed: the
  // exit code is 0 whatever it is.
  const double few = qv::bench::measure(qv::bench::kFewEntries);
  const double many = qv::bench::measure(qv::bench::kManyEntries);
  std::printf("AI chooser menu open, 3,000 entries: %.1f ms vs 30 entries: %.1f ms = %.2fx\n", many, few,
              many / std::max(few, 0.001));
  return 0;
}
