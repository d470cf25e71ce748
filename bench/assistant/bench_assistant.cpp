// The assistant chat and the agents screens over a real account and the scripted server:
// - a streamed answer's flush (a chunk taken, then the placeholder drawn again) over a chat of 400
//   messages beside an empty one: the p95 from the flush to the end of the frame showing it;
// - a session's opening with 2,000 stored messages beside 20, to the frame showing the newest;
// - the agents section with 2,000 agents beside 20, to the frame showing the first card;
// - the editor's tools tab with 1,000 knowledge bases and 500 tools beside a bare FlowBox of the
//   same labels, to the frame showing it.
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ai/assist/chat/assist_chat_view.h"
#include "app/ai/platform/agents/agents_editor.h"
#include "app/ai/platform/agents/agents_editor_tabs.h"
#include "app/ai/platform/agents/agents_section.h"
#include "app/ai/platform/agents/ai_agents_section.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_input.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::bench {

namespace {

constexpr const char* kModule = "/api/v1/app/api-ai-assist";
constexpr int kFlushes = 40;

Json answer(const std::string& action, const Json& data, const Json& match = nullptr) {
  Json rule{{"path", kModule}, {"action", action}, {"status", 200}, {"body", {{"status", "success"}, {"data", data}}}};
  if (!match.is_null()) rule["match"] = match;
  return rule;
}

Json history(int n) {
  Json messages = Json::array();
  for (int i = 0; i < n; ++i) {
    messages.push_back({{"role", i % 2 ? "assistant" : "user"},
                        {"content", i % 2 ? "Tuần này có **" + std::to_string(i) + " đơn**, doanh thu 48.200.000đ."
                                          : "Câu hỏi số " + std::to_string(i)}});
  }
  return messages;
}

// Milliseconds from making what make returns to the end of the frame after which shown holds.
double timeShown(BenchWindow& bench, const std::function<Gtk::Widget*()>& make, const std::function<bool()>& shown) {
  if (Gtk::Widget* old = bench.window.get_child()) gtk_widget_destroy(old->gobj());
  bench.waitFrames(2);
  return timeInputToFrame(
      bench.window, bench.frames,
      [&] {
        Gtk::Widget* widget = make();
        bench.window.add(*widget);
        widget->show_all();
      },
      [&] {
        View::rebuildDirtyViews();
        return shown();
      });
}

class ChatRun {
 public:
  ChatRun(BenchShellSession& account, BenchWindow& bench) : account_(account), bench_(bench) {}

  // The chat of session id opened with its stored messages; ms to the frame showing the newest.
  double open(const std::string& id, int messages) {
    account_.server().script(Json::array({answer("session_messages", {{"session", {{"title", "Phiên"}}},
                                                                      {"messages", history(messages)}},
                                                 {{"session_id", id}}),
                                          {{"path", kModule}, {"action", "session_send"}, {"hold", "send"}}}),
                             true);
    scope_ = account_.accountScope();
    chat_ = nullptr;
    return timeShown(
        bench_,
        [&] {
          chat_ = Gtk::make_managed<ai::AssistantChat>(id);
          chat_->setScope(scope_.get());
          return chat_;
        },
        [&] {
          return chat_->model().messages && (messages == 0 || (chat_->list() && chat_->list()->count() ==
                                                                                      static_cast<std::size_t>(messages)));
        });
  }

  // The p95 of flushes of a streaming answer, each to the frame showing its text.
  double flushes(const std::string& id) {
    chat_->sendMessage("Tuần này bao nhiêu đơn?");
    pumpRebuildingViews(chat_->model().sending);
    std::vector<double> times;
    std::string text;
    for (int i = 0; i < kFlushes; ++i) {
      text += "Đơn " + std::to_string(i) + " · ";
      const std::string expected = text;
      times.push_back(timeInputToFrame(
          bench_.window, bench_.frames,
          [&] {
            chat_->onWorkerEvent(Json{{"name", "ai_response_chunk"},
                                      {"payload", {{"session_id", id}, {"accumulated", expected}}}});
            chat_->flushStreamedText();
          },
          [&] { return chat_->model().messages->back().content == expected; }));
    }
    account_.server().control("POST", "/__control/release", Json{{"hold", "send"}});
    bool finished = false;
    pumpUntil([&] {
      View::rebuildDirtyViews();
      finished = !chat_->model().sending;
      return finished;
    });
    return percentile95(times);
  }

 private:
  BenchShellSession& account_;
  BenchWindow& bench_;
  std::unique_ptr<Scope> scope_;
  ai::AssistantChat* chat_ = nullptr;
};

Json agents(int n) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) {
    list.push_back({{"id", i + 1},
                    {"name", "Agent " + std::to_string(i + 1)},
                    {"role", i % 2 ? "sales" : "support"},
                    {"is_active", i % 3 != 0},
                    {"persona_preview", "Mình là trợ lý số " + std::to_string(i + 1) + ", tư vấn cho khách."},
                    {"kb_count", i % 4},
                    {"tools_count", i % 5},
                    {"priority", 50},
                    {"total_responses", i}});
  }
  return list;
}

double agentsSection(BenchShellSession& account, BenchWindow& bench, int n) {
  account.server().script(
      Json::array({answer("agents", {{"agents", agents(n)}}), answer("bootstrap", {{"can_manage_agents", true}})}));
  auto scope = account.accountScope();
  ai::AiAgentsSection* section = nullptr;
  return timeShown(
      bench,
      [&] {
        section = static_cast<ai::AiAgentsSection*>(ai::buildAiAgentsSection());
        section->setScope(scope.get());
        return section;
      },
      [&] { return section->list() && section->list()->count() > 2 && section->list()->widgetFor(1) != nullptr; });
}

Json toolsBootstrap() {
  Json bases = Json::array(), tools = Json::array();
  for (int i = 0; i < 1000; ++i) bases.push_back({{"id", i + 1}, {"name", "Kho " + std::to_string(i + 1)}});
  for (int i = 0; i < 500; ++i) {
    tools.push_back({{"module", "module" + std::to_string(i / 50)},
                     {"name", "tool." + std::to_string(i)},
                     {"label", "Công cụ " + std::to_string(i)},
                     {"action", i % 2 ? "read" : "write"}});
  }
  return Json{{"knowledge_bases", bases}, {"tools", tools}};
}

// In a scroller, as the dialog holds its body.
Gtk::Widget* scrolled(Gtk::Widget* content) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*content);
  return scroller;
}

double toolsTab(BenchWindow& bench, const Json& bootstrap) {
  ai::AgentEditor editor(nullptr, bootstrap);
  editor.state.tab = 2;
  editor.bodyWidth = 516;
  return timeShown(bench, [&] { return scrolled(ai::buildAgentTab(editor, [] {})); }, [] { return true; });
}

double bareFlowBox(BenchWindow& bench, const Json& bootstrap) {
  return timeShown(
      bench,
      [&] {
        auto* box = Gtk::make_managed<Gtk::FlowBox>();
        for (const Json& base : bootstrap["knowledge_bases"]) box->add(*Gtk::make_managed<Gtk::Label>(base["name"].get<std::string>()));
        for (const Json& tool : bootstrap["tools"]) box->add(*Gtk::make_managed<Gtk::Label>(tool["label"].get<std::string>()));
        return scrolled(box);
      },
      [] { return true; });
}

}  // namespace

}  // namespace qv::bench

int main(int argc, char** argv) {
  using namespace qv::bench;
  auto kit = Gtk::Main(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  qv::ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  qv::ui::installAppTheme(qv::ui::Brightness::light);
  BenchShellSession account("bench-assistant");
  BenchWindow bench(1100, 800);
  ChatRun chats(account, bench);
  chats.open("1", 0);
  const double emptyFlush = chats.flushes("1");
  chats.open("2", 400);
  const double historyFlush = chats.flushes("2");
  std::printf("stream flush p95, 400-message history: %.1f ms vs empty chat: %.1f ms = %.2fx\n", historyFlush,
              emptyFlush, historyFlush / std::max(emptyFlush, 0.001));
  const double fewOpen = chats.open("3", 20);
  const double manyOpen = chats.open("4", 2000);
  std::printf("session open, 2,000 messages: %.1f ms vs 20 messages: %.1f ms = %.2fx\n", manyOpen, fewOpen,
              manyOpen / std::max(fewOpen, 0.001));
  agentsSection(account, bench, 20);  // the first read of a fresh account scope warms the caches
  const double fewAgents = agentsSection(account, bench, 20);
  const double manyAgents = agentsSection(account, bench, 2000);
  std::printf("agents section, 2,000 agents: %.1f ms vs 20 agents: %.1f ms = %.2fx\n", manyAgents, fewAgents,
              manyAgents / std::max(fewAgents, 0.001));
  const qv::Json bootstrap = toolsBootstrap();
  bareFlowBox(bench, bootstrap);  // the labels' first layout warms the font caches for both
  const double tab = toolsTab(bench, bootstrap);
  const double bare = bareFlowBox(bench, bootstrap);
  std::printf("tools tab, 1,000 knowledge bases and 500 tools: %.1f ms vs a bare FlowBox of the same labels: %.1f ms = %.2fx\n",
              tab, bare, tab / std::max(bare, 0.001));
  if (Gtk::Widget* shown = bench.window.get_child()) gtk_widget_destroy(shown->gobj());
  return 0;
}
