#include "app/ai/platform/hub/ai_hub_apps_list.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <optional>

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/store/ai_store_app_card.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::ai {
namespace {

using ui::translateText;

constexpr int kSummaryRowFrom = 620;

struct ShownApp {
  const CatalogApp* app;
  AppConnectionStatus status;
};

Gtk::Widget* appsGroup(const std::string& caption, const std::vector<ShownApp>& apps) {
  auto* group = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* heading = buildAiCaption(caption, 12);
  heading->set_margin_bottom(10);
  group->pack_start(*heading, false, false);
  std::vector<Gtk::Widget*> cards;
  for (const ShownApp& shown : apps) cards.push_back(buildStoreAppCard(*shown.app, shown.status));
  auto* grid = Gtk::make_managed<ui::TileGrid>(std::move(cards), &appsGridColumns, kAppsGridGap, 0);
  grid->set_name("ai-apps-grid");
  group->pack_start(*grid, false, false);
  group->set_margin_bottom(18);
  return group;
}

// colour: none for the palette's accent.
Gtk::Widget* summaryFigure(char32_t glyph, const std::optional<ui::AppColor>& colour, const std::string& value,
                           const std::string& label) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [colour](const ui::AppPalette& p) {
    return ui::BoxDecoration{colour.value_or(p.accent).withOpacity(0.12), ui::status::clear, 0, 10};
  });
  tile->set_size_request(36, 36);
  tile->set_valign(Gtk::ALIGN_CENTER);
  auto* mark = colour ? ui::makeColouredIcon(glyph, 18, *colour) : ui::makeIcon(glyph, 18, "qv-fg-accent");
  mark->set_vexpand(true);
  tile->content().pack_start(*mark, true, true);
  row->pack_start(*tile, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* shownValue = ui::makeText(value, 15, 500, "qv-fg-text", true);
  shownValue->set_xalign(0);
  texts->pack_start(*shownValue, false, false);
  auto* caption = ui::makeText(label, 11.5, 400, "qv-fg-muted", true);
  caption->set_xalign(0);
  texts->pack_start(*caption, false, false);
  row->pack_start(*texts, true, true);
  return row;
}

struct SummaryFigures {
  std::string connected, defaultName, channels;
};

// The figures side by side with the button after them, or one under the other over a full-width button.
Gtk::Widget* summaryLayout(const SummaryFigures& figures, bool row) {
  auto* box = Gtk::make_managed<Gtk::Box>(row ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, row ? 12 : 10);
  auto* figureBox = Gtk::make_managed<Gtk::Box>(row ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, 10);
  figureBox->set_homogeneous(row);
  figureBox->pack_start(*summaryFigure(ui::glyph::aiConnected, ui::aiColour::healthy, figures.connected,
                                       translateText("Ứng dụng đã kết nối")),
                        true, true);
  figureBox->pack_start(*summaryFigure(ui::glyph::aiSpark, ui::aiColour::produced, figures.defaultName,
                                       translateText("AI mặc định (máy chủ)")),
                        true, true);
  figureBox->pack_start(*summaryFigure(ui::glyph::channels, std::nullopt, figures.channels,
                                       translateText("Đang trả lời khách tự động")),
                        true, true);
  box->pack_start(*figureBox, true, true);
  auto* write = buildAiButton(translateText("Viết bằng AI"), ui::glyph::aiWrite, true,
                              [](Gtk::Button& self) { selectAiHubSection(self, "write"); });
  write->set_name("ai-summary-write");
  box->pack_start(*write, false, true);
  return box;
}

}  // namespace

int appsGridColumns(int width) { return std::clamp(width / kAppsGridCellWidth, 1, 4); }

Gtk::Widget* buildConnectedAppsSummary(const Json& defaultAi, long long channelTotal, int connectedCount) {
  const SummaryFigures figures{std::to_string(connectedCount),
                               defaultAi.is_object() ? mapText(defaultAi, "name") : translateText("Chưa có"),
                               std::to_string(channelTotal) + " kênh"};
  auto* card = Gtk::make_managed<AiCard>(ui::Padding{18, 14, 18, 14});
  card->set_name("connected-apps-summary");
  // The switch sees the card's width less its side spacing.
  auto* shift = Gtk::make_managed<WidthSwitch>([figures](WidthSwitch&) { return summaryLayout(figures, false); });
  shift->from(kSummaryRowFrom - 36, [figures](WidthSwitch&) { return summaryLayout(figures, true); });
  card->content().pack_start(*shift, true, true);
  return card;
}

AiAppsList::AiAppsList(bool connectedOnly) : connectedOnly_(connectedOnly) {
  set_name(connectedOnly ? "ai-apps-connected" : "ai-apps-store");
  set_hexpand(true);
  set_vexpand(true);
}

Gtk::Widget* AiAppsList::build() {
  std::vector<ShownApp> ai, google;
  int connected = 0;
  for (const CatalogApp& app : appCatalog()) {
    ShownApp shown{&app, statusOf(app, bootstrap_)};
    connected += shown.status.connected;
    if (connectedOnly_ && !shown.status.connected) continue;
    (app.kind == "mail" ? google : ai).push_back(std::move(shown));
  }
  if (ai.empty() && google.empty()) {
    auto* open = buildAiButton(translateText("Mở kho ứng dụng"), ui::glyph::aiStore, true,
                               [](Gtk::Button& self) { selectAiHubSection(self, "store"); });
    return buildAiNoticePanel(ui::glyph::channels, translateText("Chưa kết nối ứng dụng nào"),
                              translateText("Kết nối ChatGPT, Claude hoặc DeepSeek để viết bài và trả lời khách tự động."),
                              open);
  }
  const int margin = ui::isPhoneLayout(*this) ? 14 : 28;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content->set_margin_start(margin);
  content->set_margin_end(margin);
  content->set_margin_top(18);
  content->set_margin_bottom(28);
  if (!connectedOnly_) {
    const Json* preset = nullptr;
    long long channels = 0;
    forEachMap(bootstrap_, "providers", [&](const Json& provider) {
      if (!preset && mapFlag(provider, "is_default")) preset = &provider;
      channels += countOf(provider, "channels");
    });
    auto* summary = buildConnectedAppsSummary(preset ? *preset : Json(), channels, connected);
    summary->set_margin_bottom(18);
    content->pack_start(*summary, false, false);
  }
  content->pack_start(*appsGroup(translateText("NHÀ CUNG CẤP AI"), ai), false, false);
  if (!google.empty()) content->pack_start(*appsGroup(translateText("GOOGLE · EMAIL & LƯU TRỮ"), google), false, false);
  return scrolled(content);
}

}  // namespace qv::ai
