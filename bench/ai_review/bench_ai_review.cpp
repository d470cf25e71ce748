// A review page of 30 long answers with 20-call traces beside a bare list of the same texts, and
// the latest report's dialog with a 2,000-line Markdown report beside a bare window with the same
// text in a text view: the median of several shows, each to the end of the first painted frame. Run it under tests/support/with-desktop.
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/ai/platform/pieces/pieces_review_row.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_frame_sync.h"
#include "engine/toolkit/toolkit_opened_windows.h"

namespace qv::bench {

namespace {

constexpr int kRows = 30;
constexpr int kCalls = 20;
constexpr int kReportLines = 2000;
constexpr int kRounds = 7;

// Appends words and a space n times, so the text ends in a space.
std::string longText(int n, const std::string& words) {
  std::string text;
  for (int i = 0; i < n; ++i) text += words + " ";
  return text;
}

// Builds the items both review measurements read. The status follows i % 3: rows 0, 3 and so on up
// to 27 are approved, which makes 10 of the 30, and the other 20 are pending.
std::vector<Json> reviewPage() {
  std::vector<Json> items;
  for (int i = 0; i < kRows; ++i) {
    Json calls = Json::array();
    // Calls 3, 10 and 17 leave a remainder of 3 and count as failed, so each 20-call trace mixes
    // 17 successes with 3 failures.
    for (int c = 0; c < kCalls; ++c) calls.push_back({{"name", "tool." + std::to_string(c)}, {"success", c % 7 != 3}});
    items.push_back({{"id", i},
                     {"review_status", i % 3 ? "pending" : "approved"},
                     {"channel_name", "Fanpage " + std::to_string(i)},
                     {"agent_role", "sales"},
                     {"provider_name", "DeepSeek"},
                     {"model_name", "deepseek-chat"},
                     {"created_at", "2026-12-30T02:15:00Z"},
                     {"user_query", longText(12, "Sofa góc chữ L màu xám còn hàng không shop?")},
                     {"ai_response", longText(40, "Dạ sofa hiện còn 3 bộ, giao về Thủ Đức khoảng 1–2 ngày ạ.")},
                     {"tool_trace", calls}});
  }
  return items;
}

std::string report() {
  std::string text = "# Báo cáo tiến độ\n\n";
  for (int i = 0; i < kReportLines; ++i) {
    text += i % 50 == 0 ? "## Phần " + std::to_string(i / 50) + "\n" : "- Việc " + std::to_string(i) + ": **xong 80%**, còn lắp đèn\n";
  }
  return text;
}

// The median time from showing what make builds in window to the first frame that draws it.
double measure(Gtk::Window& window, AfterPaintHook& frames, const std::function<Gtk::Widget*()>& make) {
  auto runUntil = [](bool& done) { pumpUntil([&] { return done; }); };
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    Gtk::Widget* shown = nullptr;
    times.push_back(frames.timeFirstFrame(
        [&] {
          auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
          // With no horizontal scrolling the content is held to the window's width, so long texts
          // wrap instead of running wide.
          scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
          shown = make();
          scroll->add(*shown);
          window.add(*scroll);
          scroll->show_all();
        },
        [&] { return shown && shown->get_mapped(); }, runUntil));
    // A window holds one child, so this round's scroller must leave before the next round adds its
    // own; the caller also gets the window back empty.
    if (Gtk::Widget* child = window.get_child()) {
      window.remove();
      delete child;
    }
    // Paints the emptied window now, so that clearing it is not counted in the next round.
    frames.waitFrames(2, runUntil);
  }
  return median(times);
}

// The median time from opening the window open makes to the end of its first painted frame.
double measureWindow(const std::function<Gtk::Window*()>& open, const std::function<void(Gtk::Window&)>& close) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    // The clock starts before open, so building the widgets is part of the time, as well as layout
    // and painting.
    const std::int64_t start = g_get_monotonic_time();
    Gtk::Window* shown = open();
    // A GTK widget has a frame clock only once it is realized, so the hook is attached after this
    // wait. It is a new hook each round because each round opens another window.
    pumpUntil([&] { return shown->get_realized(); });
    AfterPaintHook frames;
    frames.attach(GTK_WIDGET(shown->gobj()));
    frames.waitFrames(1, [](bool& done) { pumpUntil([&] { return done; }); });
    // The clock counts microseconds: 48,500 becomes 48.5 ms.
    times.push_back(static_cast<double>(g_get_monotonic_time() - start) / 1000.0);
    close(*shown);
    // Lets work left over from closing run before the next round's clock starts. FALSE keeps an
    // idle loop from blocking, and the limit of 20 ends the drain even if some source is ready at
    // every pass.
    for (int i = 0; i < 20 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  }
  return median(times);
}

}  // namespace

}  // namespace qv::bench

int main(int argc, char** argv) {
  using namespace qv;
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  installFrameSyncPolicy();
  Gtk::Window window;
  window.set_default_size(1100, 800);
  window.show_all();
  bench::AfterPaintHook frames;
  bench::pumpUntil([&] { return window.get_mapped(); });
  frames.attach(GTK_WIDGET(window.gobj()));
  frames.waitFrames(3, [](bool& done) { bench::pumpUntil([&] { return done; }); });

  const std::vector<Json> items = bench::reviewPage();
  const double rows = bench::measure(window, frames, [&]() -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (const Json& item : items) column->pack_start(*Gtk::make_managed<ai::AiReviewRow>(item, [] {}), false, false);
    return column;
  });
  const double bare = bench::measure(window, frames, [&]() -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    for (const Json& item : items) {
      for (const char* key : {"user_query", "ai_response"}) {
        auto* label = Gtk::make_managed<Gtk::Label>(item[key].get<std::string>());
        label->set_line_wrap(true);
        // GTK applies the line limit only to a label that both wraps and ellipsizes, so the calls
        // on either side are needed for the cut at three lines.
        label->set_lines(3);
        label->set_ellipsize(Pango::ELLIPSIZE_END);
        column->pack_start(*label, false, false);
      }
    }
    return column;
  });
  // The divisor is held to at least 0.001 ms, so a zero time cannot divide; 90 ms against 60 ms
  // prints 1.50x.
  std::printf("review page, 30 long answers with 20-call traces: %.1f ms vs a bare list of the same texts: %.1f ms = %.2fx\n",
              rows, bare, rows / std::max(bare, 0.001));

  const std::string text = bench::report();
  auto* context = Gtk::make_managed<Gtk::Box>();
  window.add(*context);
  window.show_all();
  // The latest report's own dialog, as "Bản mới nhất" opens it.
  const double rich = bench::measureWindow(
      [&]() -> Gtk::Window* {
        // Each round copies the report into a string of its own inside the timed span, and the
        // converter is passed along with it.
        return ui::showFullTextDialog(
            *context, ui::LongText{"Báo cáo", ui::aiColour::produced, std::make_shared<const std::string>(text),
                                   [](const std::string& raw) { return ai::aiMarkdownToHtml(raw); }});
      },
      [&](Gtk::Window&) { closeWindowsOver(window); });
  const double plain = bench::measureWindow(
      [&]() -> Gtk::Window* {
        // Not managed, because the close callback below deletes it once per round.
        auto* bare = new Gtk::Window();
        bare->set_transient_for(window);
        bare->set_default_size(720, 520);
        auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
        auto* view = Gtk::make_managed<Gtk::TextView>();
        view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
        view->get_buffer()->set_text(text);
        scroll->add(*view);
        bare->add(*scroll);
        bare->show_all();
        return bare;
      },
      [](Gtk::Window& bare) { delete &bare; });
  std::printf("latest report, 2,000-line Markdown: %.1f ms vs the same text in a bare text view: %.1f ms = %.2fx\n", rich,
              plain, rich / std::max(plain, 0.001));
  return 0;
}
