// The transcript panel of the recording dialog in a real window 480 x 760 (run it under
// tests/support/with-desktop), for a recording of 5,000 segments beside one of 50 (eight
// speakers, texts of a few words to a few lines):
// - first frame: from showing the recording on idle to the end of the first frame that draws its
//   rows; the median of seven runs, each in a fresh panel;
// - search keystroke: from one typed letter (the search text set, as a key press does) to the end
//   of the next frame; the median of twenty keystrokes, the query growing and shrinking.
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/calls/recordings/recordings_ui_transcript.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_first_frame.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_frame_sync.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench {
namespace {

constexpr int kMany = 5000;
constexpr int kFew = 50;
constexpr int kRuns = 7;
constexpr int kKeystrokes = 20;

Json recordingOf(int segments) {
  const char* words[] = {"giao hàng", "báo giá", "chốt lịch", "khách cần", "kho xuất", "thanh toán", "hợp đồng"};
  Json transcript = Json::array();
  for (int i = 0; i < segments; ++i) {
    std::string text;
    for (int w = 0; w <= i % 23; ++w) text += std::string(words[(i + w) % 7]) + " ";
    transcript.push_back({{"user_id", i % 8}, {"name", "Người " + std::to_string(i % 8)}, {"start", i * 4.5},
                          {"text", text}});
  }
  return {{"status", "done"}, {"transcript", transcript}};
}

struct Shown {
  Shown() {
    window.set_default_size(480, 760);
    window.add(panel);
    window.show_all();
    frames.attach(GTK_WIDGET(window.gobj()));
    frames.waitFrames(2, [](const bool& done) { pumpUntil([&] { return done; }); });
  }
  Gtk::Window window;
  calls::TranscriptPanel panel;
  AfterPaintHook frames;
};

double firstFrame(const Json& recording) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    Shown shown;
    times.push_back(shown.frames.timeFirstFrame([&] { shown.panel.show(recording); },
                                                [&] { return virtualListRowsShown(shown.panel); },
                                                [](const bool& done) { pumpUntil([&] { return done; }); }));
  }
  return median(times);
}

double keystroke(const Json& recording) {
  Shown shown;
  shown.panel.show(recording);
  shown.frames.waitFrames(3, [](const bool& done) { pumpUntil([&] { return done; }); });
  const std::string typed = "giao hàng";
  std::vector<double> times;
  for (int k = 0; k < kKeystrokes; ++k) {
    // Growing to "giao" and back, letter by letter.
    const int length = k % 8 < 4 ? k % 8 + 1 : 8 - k % 8;
    const std::string query = typed.substr(0, static_cast<std::size_t>(length));
    times.push_back(shown.frames.timeFirstFrame([&] { shown.panel.search().set_text(query); }, [] { return true; },
                                                [](const bool& done) { pumpUntil([&] { return done; }); }));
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
  const qv::Json many = qv::bench::recordingOf(qv::bench::kMany);
  const qv::Json few = qv::bench::recordingOf(qv::bench::kFew);
  const double manyFirst = qv::bench::firstFrame(many);
  const double fewFirst = qv::bench::firstFrame(few);
  std::printf("transcript first frame, 5,000 segments: %.1f ms vs 50 segments: %.1f ms = %.2fx\n", manyFirst, fewFirst,
              manyFirst / std::max(fewFirst, 0.001));
  const double manyKey = qv::bench::keystroke(many);
  const double fewKey = qv::bench::keystroke(few);
  std::printf("transcript search keystroke, 5,000 segments: %.1f ms vs 50 segments: %.1f ms = %.2fx\n", manyKey, fewKey,
              manyKey / std::max(fewKey, 0.001));
  return 0;
}
