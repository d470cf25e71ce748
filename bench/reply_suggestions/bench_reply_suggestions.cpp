// The reply-suggestion panel of a customer conversation over a real account (encrypted database,
// sync worker against the scripted server) in one real window (run it under
// tests/support/with-desktop):
// - panel open: from publishing a suggestion of 8 options and 300 knowledge passages (the
//   passages unfolded) to the end of the first frame that shows it, the median of five runs,
//   beside the same texts added as bare labels to the same window;
// - a keystroke in the composer: from inserting one letter to the end of the frame that shows it,
//   the 95th percentile of 60, with the panel shown beside the same without it.
#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ai/assist/suggest/suggest_notifier.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace {

using namespace qv;
using bench::pumpUntil;

constexpr int kOptions = 8;
constexpr int kSnippets = 300;
constexpr int kOpenRuns = 5;
constexpr int kKeystrokes = 60;

std::string words(const std::string& head, int n) {
  std::string out = head;
  for (int i = 0; i < n; ++i) out += " chữ" + std::to_string(i % 10);
  return out;
}

ai::ReplySuggestionState bigSuggestion() {
  ai::ReplySuggestionState s;
  s.forMessageId = "m1";
  s.summary = "Khách hỏi giá và thời gian giao áo len";
  for (int i = 1; i <= kSnippets; ++i) {
    s.knowledge.push_back({i, "Tài liệu số " + std::to_string(i), words("Đoạn trích " + std::to_string(i), 30)});
  }
  for (int i = 1; i <= kOptions; ++i) {
    s.options.push_back({"Phương án " + std::to_string(i), words("Dạ em chào chị, phương án " + std::to_string(i), 40),
                         "Lý do " + std::to_string(i), {1, i + 1}});
  }
  s.facts = {{"Áo len màu be size M còn 14 cái.", 1}, {"Miễn phí giao nội thành.", 2}};
  s.knowledgeSearched = true;
  s.context = {"Nguyễn Thị Hoa", "Khách quen"};
  s.providerLabel = "Claude · sonnet";
  return s;
}

// Every text the panel shows for the suggestion, in order.
std::vector<std::string> shownTexts(const ai::ReplySuggestionState& s) {
  std::vector<std::string> out{s.summary};
  for (const auto& f : s.facts) out.push_back(f.text);
  for (const auto& o : s.options) {
    out.push_back(o.label);
    out.push_back(o.text);
    out.push_back(o.why);
  }
  for (const auto& k : s.knowledge) {
    out.push_back(k.title);
    out.push_back(k.snippet);
  }
  return out;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double percentile95(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

class Bench {
 public:
  Bench() : account_("qv-bench-suggest") {
    bool done = false;
    account_.session().database().client().execute(
        "INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c', 2, 'Nguyễn Thị Hoa', 1, 2)",
        {}, [&](db::DbOutcome<db::DbChange>) { done = true; });
    pumpUntil([&] { return done; });
    scope_ = account_.accountScope();
    pane_ = Gtk::make_managed<chat::ConversationView>("c");
    pane_->setScope(scope_.get());
    shown_.window.add(*pane_);
    pane_->show_all();
    bench::pumpRebuildingViews(ready_);
    pumpUntil([&] {
      View::rebuildDirtyViews();
      return pane_->composer() != nullptr;
    });
    shown_.waitFrames(3);
  }
  ~Bench() {
    if (Gtk::Widget* child = shown_.window.get_child()) gtk_widget_destroy(child->gobj());
    scope_->dispose();
  }

  std::shared_ptr<ai::ReplySuggestionNotifier> notifier() { return scope_->read(ai::replySuggestionProvider("c")); }

  // Publishes the suggestion and waits for its frames.
  void publish(const ai::ReplySuggestionState& state) {
    notifier()->set(state);
    rebuildAndPaint();
  }
  void rebuildAndPaint() {
    View::rebuildDirtyViews();
    shown_.waitFrames(3);
  }

  // Opens the panel's list of passages once; the panel keeps it open for later answers.
  void unfoldPassages() {
    if (Gtk::Widget* fold = findByAccessibleName(*pane_, "Tài liệu kho tri thức đã dùng (300)")) runActivation(*fold);
    rebuildAndPaint();
  }

  double openPanel(const ai::ReplySuggestionState& state) {
    publish(ai::ReplySuggestionState{});
    return shown_.frames.timeFirstFrame([&] { notifier()->set(state); },
                                        [&] { return findByAccessibleName(*pane_, "Tài liệu số 300") != nullptr; },
                                        bench::pumpRebuildingViews);
  }

  double openLabels(const std::vector<std::string>& texts) {
    Gtk::Widget* kept = shown_.window.get_child();
    kept->reference();
    shown_.window.remove();
    double ms = shown_.frames.timeFirstFrame(
        [&] {
          auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
          auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
          for (const std::string& text : texts) {
            auto* label = Gtk::make_managed<Gtk::Label>(text);
            label->set_line_wrap(true);
            label->set_xalign(0);
            column->pack_start(*label, false, false);
          }
          scroller->add(*column);
          shown_.window.add(*scroller);
          scroller->show_all();
        },
        [] { return true; }, bench::pumpRebuildingViews);
    if (Gtk::Widget* labels = shown_.window.get_child()) gtk_widget_destroy(labels->gobj());
    shown_.window.add(*kept);
    kept->unreference();
    shown_.waitFrames(3);
    return ms;
  }

  // Milliseconds from each inserted letter to the end of the frame that shows it.
  std::vector<double> keystrokes() {
    Gtk::TextView& field = pane_->composer()->field();
    field.grab_focus();
    std::vector<double> out;
    for (int i = 0; i < kKeystrokes; ++i) {
      const std::int64_t start = g_get_monotonic_time();
      field.get_buffer()->insert_at_cursor(i % 8 == 7 ? " " : "a");
      View::rebuildDirtyViews();
      shown_.waitFrames(1);
      out.push_back(static_cast<double>(g_get_monotonic_time() - start) / 1000.0);
    }
    field.get_buffer()->set_text("");
    shown_.waitFrames(2);
    return out;
  }

 private:
  bench::BenchShellSession account_;
  std::unique_ptr<Scope> scope_;
  bench::BenchWindow shown_{900, 1000};
  chat::ConversationView* pane_ = nullptr;
  bool ready_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  Bench bench;
  const ai::ReplySuggestionState big = bigSuggestion();
  bench.publish(big);
  bench.unfoldPassages();
  std::vector<double> panel, labels;
  for (int run = 0; run < kOpenRuns; ++run) panel.push_back(bench.openPanel(big));
  const std::vector<std::string> texts = shownTexts(big);
  for (int run = 0; run < kOpenRuns; ++run) labels.push_back(bench.openLabels(texts));
  const double open = median(panel), bare = median(labels);
  std::printf("panel open, %d options and %d snippets: %.1f ms vs the same texts in bare labels: %.1f ms = %.2fx\n",
              kOptions, kSnippets, open, bare, bare > 0 ? open / bare : 0.0);
  const double shown = percentile95(bench.keystrokes());
  bench.publish(ai::ReplySuggestionState{});
  const double without = percentile95(bench.keystrokes());
  std::printf("composer keystroke with the panel shown p95: %.1f ms vs without the panel: %.1f ms = %.2fx\n", shown,
              without, without > 0 ? shown / without : 0.0);
  return 0;
}
