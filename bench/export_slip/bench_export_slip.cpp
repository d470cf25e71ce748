// The export slip dialog over a real account (encrypted database, sync worker against the
// scripted server) on a slip of 200 unpicked lines, in a real window (run it under
// tests/support/with-desktop). One run:
// - confirm lots: "Xác nhận lô tất cả" pressed, timed to the end of the first frame the dialog
//   paints once the reloaded slip is shown (each line's plan asked and confirmed in turn);
// - reference: the same 200 "pick_plan" and "confirm_pick" pairs, one after the other, and one
//   "export_slip", sent straight through the account's API client.
#include <glib.h>
#include <gtkmm/main.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/core/core_translate.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_slip_rules.h"
#include "app/sales/views/sales_views_slip_dialog.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "bench/support/bench_frames.h"
#include "bench/support/bench_shell_session.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace {

using namespace qv;
using bench::pumpUntil;

constexpr int kLines = 200;
constexpr int kWidth = 1320;
constexpr int kHeight = 900;

// The slip as the server sends it: first with every line unpicked, after the confirmations with
// every line picked, so the reload draws each line anew.
Json slipOfLines(bool picked) {
  Json lines = Json::array();
  for (int i = 1; i <= kLines; ++i) {
    lines.push_back({{"order_item_id", std::to_string(i)}, {"product_name", "Ống thép mạ kẽm D" + std::to_string(20 + i % 40)},
                     {"sku", "OT-" + std::to_string(i)}, {"quantity", 1 + i % 9}, {"unit", "cây"}, {"pick_confirmed", picked},
                     {"can_adjust_lot", true},
                     {"lots", {{{"import_uid", "PN-" + std::to_string(i)}, {"store_name", "Kho tổng"}, {"qty_text", "2 cây"}}}}});
  }
  return {{"slip", {{"id", 9}, {"uid", "PXK00009"}, {"state", "pending"}, {"stock_ok", true}, {"order_id", 900},
                    {"order_uid", "DH00900"}, {"customer_name", "Công ty Minh Phát"}, {"store_name", "Kho tổng"},
                    {"line_count", kLines}, {"lines", lines}}}};
}

double msSince(std::int64_t start) { return static_cast<double>(g_get_monotonic_time() - start) / 1000.0; }

Gtk::Button* buttonNamed(Gtk::Widget& root, const std::string& name) {
  if (auto* button = dynamic_cast<Gtk::Button*>(&root); button && accessibleName(*button) == name) return button;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Button* found = buttonNamed(*child, name)) return found;
    }
  }
  return nullptr;
}

class Bench {
 public:
  Bench() {
    scope_ = account_.accountScope();
    const auto answer = [](bool picked) {
      return Json{{"status", "success"}, {"message", ""}, {"data", slipOfLines(picked)}};
    };
    account_.server().script(Json::array(
        {{{"path", "/api/v1/app/api-sales"}, {"action", "export_slip"}, {"times", 1}, {"status", 200}, {"body", answer(false)}},
         {{"path", "/api/v1/app/api-sales"}, {"action", "export_slip"}, {"status", 200}, {"body", answer(true)}}}));
  }
  ~Bench() { scope_->dispose(); }

  // From the press to the end of the first frame painted after the reload.
  double confirmAll() {
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    host_->add(*Gtk::make_managed<Gtk::Box>());
    shown_.window.add(*host_);
    shown_.window.show_all();
    const Json row = {{"id", 9}, {"uid", "PXK00009"}, {"state", "pending"}, {"order_id", 900}};
    sales::showExportSlipDialog(*host_, *scope_, row, [] {});
    sales::ExportSlipDialog* dialog = nullptr;
    pumpUntil([&] {
      for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
        if (auto* found = dynamic_cast<sales::ExportSlipDialog*>(top)) dialog = found;
      }
      return dialog && dialog->view().slip;
    });
    frames.attach(GTK_WIDGET(dialog->gobj()));
    bench::waitWindowFrames(*dialog, frames, 3);
    const std::string label =
        core::translateText("Xác nhận lô tất cả ({unpicked})", {{"unpicked", std::to_string(kLines)}});
    Gtk::Button* press = buttonNamed(*dialog, label);
    if (!press) {
      std::fprintf(stderr, "no button %s (%d lines shown)\n", label.c_str(), sales::unpickedLineCount(dialog->shownSlip()));
      std::exit(1);
    }
    const std::int64_t start = g_get_monotonic_time();
    press->clicked();
    // Busy from the press until the reloaded slip is shown.
    pumpUntil([&] { return !dialog->view().busy; });
    bool painted = false;
    frames.afterPaint = [&] { painted = true; };
    gtk_widget_queue_draw(GTK_WIDGET(dialog->gobj()));
    pumpUntil([&] { return painted; });
    const double ms = msSince(start);
    frames.afterPaint = nullptr;
    dialog->finish(false);
    return ms;
  }

  // The same calls, one after the other, through the API client alone.
  double direct() {
    auto api = scope_->read(session::apiClientProvider);
    const std::int64_t start = g_get_monotonic_time();
    for (int i = 1; i <= kLines; ++i) {
      const Json key = {{"order_id", "900"}, {"order_item_id", std::to_string(i)}};
      Json plan;
      bool planned = false;
      api->call(sales::kSalesModulePath, "pick_plan", key, [&](server::Outcome outcome) {
        plan = outcome.value;
        planned = true;
      });
      pumpUntil([&] { return planned; });
      Json params = key;
      params["lines"] = sales::plannedPickLines(plan.value("plan", Json::object()));
      bool confirmed = false;
      api->call(sales::kSalesModulePath, "confirm_pick", params, [&](server::Outcome) { confirmed = true; });
      pumpUntil([&] { return confirmed; });
    }
    bool loaded = false;
    api->call(sales::kSalesModulePath, "export_slip", {{"slip_id", 9}}, [&](server::Outcome) { loaded = true; });
    pumpUntil([&] { return loaded; });
    return msSince(start);
  }

 private:
  bench::AfterPaintHook frames;
  bench::BenchShellSession account_{"qv-bench-slip"};
  std::unique_ptr<Scope> scope_;
  bench::BenchWindow shown_{kWidth, kHeight};
  ui::MessageBarHost* host_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  auto kit = Gtk::Main(argc, argv);
  ui::loadAppFonts(QV_BENCH_ASSETS_DIR);
  ui::installAppTheme(ui::Brightness::light);
  Bench bench;
  const double screen = bench.confirmAll();
  const double direct = bench.direct();
  std::printf("confirm lots of %d lines: %.1f ms vs direct calls: %.1f ms = %.2fx\n", kLines, screen, direct,
              direct > 0 ? screen / direct : 0.0);
  return 0;
}
