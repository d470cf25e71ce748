/*
 * Builds the side panel's whole widget tree anew on each build, from the open section, the usage
 * tracker, the review statistics and the bootstrap map kept by the base view. The apps are judged
 * before any row is made, because the "connected" row near the top shows how many there are. Fixed
 * rows, app rows and the channels row share one row builder. A tap changes no widget here: it
 * hands the new section to the scope, and watching that section brings the next build with the new
 * highlight.
 */
#include "app/ai/platform/hub/ai_hub_side_panel.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/hub/ai_hub_sections.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "app/channels/channels_state.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {
namespace {

using ui::translateText;

// One row: a leading glyph or logo, the label, an optional trailing item; selected rows are
// accent-coloured on an accent fill. A tap runs tapped with the row.
Gtk::Widget* panelRow(const std::string& name, Gtk::Widget* leading, const std::string& label, bool selected,
                      Gtk::Widget* trailing, std::function<void(Gtk::Widget&)> tapped) {
  // The tap callback needs the region, which does not exist until its constructor has returned.
  // This shared slot is captured first and filled right after; it holds a plain pointer, so it
  // does not keep the widget alive.
  auto self = std::make_shared<Gtk::Widget*>(nullptr);
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, [self, tapped] {
    if (*self && tapped) tapped(**self);
  });
  *self = region;
  region->set_name(name);
  // The fill is worked out from the palette passed in, so no colour is fixed here; an unselected
  // row paints a clear one.
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 140, [selected](const ui::AppPalette& p) {
    return selected ? p.accent.withOpacity(0.1) : ui::status::clear;
  });
  fill->set_spacing(10);
  fill->set_margin_start(6);
  fill->set_margin_end(6);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  inner->set_margin_start(9);
  inner->set_margin_end(8);
  inner->set_margin_top(7);
  inner->set_margin_bottom(7);
  inner->pack_start(*leading, false, false);
  auto* text = ui::makeText(label, 12.5, selected ? 600 : 400, selected ? "qv-fg-accent" : "qv-fg-text", true);
  // The label expands over the free width, so without this its text would sit in the middle of the
  // row.
  text->set_xalign(0);
  inner->pack_start(*text, true, true);
  // Centring keeps a pill or dot at its own height instead of stretching it to the row's, and
  // pack_end holds it at the right edge.
  if (trailing) {
    trailing->set_valign(Gtk::ALIGN_CENTER);
    inner->pack_end(*trailing, false, false);
  }
  fill->pack_start(*inner, true, true);
  region->add(*fill);
  if (selected) region->get_style_context()->add_class("qv-selected");
  return region;
}

Gtk::Widget* glyphOf(char32_t glyph, bool selected) {
  return ui::makeIcon(glyph, 17, selected ? "qv-fg-accent" : "qv-fg-muted");
}

// review gives the waiting colour, at 18% for the fill and in full for the text; other counts stay
// neutral.
Gtk::Widget* countPill(const std::string& text, bool review) {
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [review](const ui::AppPalette& p) {
        return ui::BoxDecoration{review ? ui::aiColour::waiting.withOpacity(0.18) : p.selectedFill, ui::status::clear, 0,
                                 9};
      },
      ui::Padding{7, 1, 7, 1});
  auto* label = review ? ui::makeColouredText(text, 11, 600, ui::aiColour::waiting)
                       : ui::makeText(text, 11, 600, "qv-fg-muted");
  pill->content().pack_start(*label, false, false);
  return pill;
}

// The start margin of 18 matches the panel heading's, so the captions line up with it.
Gtk::Widget* groupLabel(const std::string& text) {
  auto* label = buildAiCaption(text, 10.5);
  label->set_margin_start(18);
  label->set_margin_top(14);
  label->set_margin_bottom(4);
  return label;
}

void select(Gtk::Widget& row, const std::string& id) { selectAiHubSection(row, id); }

}  // namespace

// Each level is checked before it is read, so a missing or odd-shaped answer gives 0.
// {"by_status": {"pending": 3}} gives 3.
long long pendingReviews(const Json& stats) {
  if (!stats.is_object()) return 0;
  const auto byStatus = stats.find("by_status");
  if (byStatus == stats.end() || !byStatus->is_object()) return 0;
  return countOf(*byStatus, "pending");
}

AiHubSidePanel::AiHubSidePanel() {
  set_name("ai-hub-side-panel");
  get_style_context()->add_class("qv-bg-panel");
}


// statusOf watches the check of each app that has an engine, so an answer for one of them rebuilds
// the panel, as do the three values watched first.
Gtk::Widget* AiHubSidePanel::build() {
  const std::string section = watch(aiHubSectionProvider);
  const CliUsageTrackerView tracker = watch(cliUsageTrackerProvider);
  const std::optional<Json> reviewStats = watchedReviewStats();
  // An app with its status, judged once per build. The pointer leads into the catalogue, which
  // outlives the build.
  struct Judged {
    const CatalogApp* app;
    AppConnectionStatus status;
  };
  std::vector<Judged> connected, idle;
  // Splitting in one pass keeps the catalogue's order within both groups. An app in error still
  // counts as connected, so it lands in the first group.
  for (const CatalogApp& app : appCatalog()) {
    Judged judged{&app, statusOf(app, bootstrap_)};
    (judged.status.connected ? connected : idle).push_back(std::move(judged));
  }

  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  rows->set_margin_top(8);
  rows->set_margin_bottom(8);
  for (const HubSection& entry : hubSections()) {
    const bool selected = section == entry.id;
    // A row carries at most one trailing item, as the three conditions below test different ids.
    Gtk::Widget* trailing = nullptr;
    // Counts apps, not accounts: a mail app with three Gmail boxes adds 1. This pill is shown for
    // 0 as well, unlike the review badge.
    if (entry.id == "connected") trailing = countPill(std::to_string(connected.size()), false);
    // No statistics yet and nothing pending look the same: no badge.
    if (entry.id == "review" && reviewStats) {
      if (const long long pending = pendingReviews(*reviewStats); pending > 0) {
        trailing = countPill(std::to_string(pending), true);
      }
    }
    // The tracker pointer can be null, so it is tested before its current run is asked for.
    if (entry.id == "activity" && tracker.tracker && tracker.tracker->currentRun()) {
      trailing = ui::buildCentredSpinner(12);
    }
    rows->pack_start(*panelRow("ai-hub-row-" + entry.id, glyphOf(entry.glyph, selected), entry.label(), selected,
                               trailing, [id = entry.id](Gtk::Widget& row) { select(row, id); }),
                     false, false);
  }
  // Capturing by reference is fine for this helper, which runs only inside build. The tap handlers
  // run later, so they hold their own copy of the id.
  auto appRows = [&](const std::vector<Judged>& apps, bool live) {
    for (const Judged& judged : apps) {
      // The section carries the prefix but the widget name does not: "gdrive" gives section
      // "app:gdrive" and row "ai-hub-row-gdrive".
      const std::string id = "app:" + judged.app->id;
      auto* logo = Gtk::make_managed<AppLogoTile>(*judged.app, 24);
      if (!live) logo->set_opacity(0.75);
      Gtk::Widget* dot = nullptr;
      // Only connected apps get a dot, and its colour is where an app in error differs from a
      // healthy one.
      if (live) dot = Gtk::make_managed<StatusDot>(judged.status.error ? ui::aiColour::failing : ui::aiColour::healthy, 7);
      rows->pack_start(*panelRow("ai-hub-row-" + judged.app->id, logo, judged.app->name, section == id, dot,
                                 [id](Gtk::Widget& row) { select(row, id); }),
                       false, false);
    }
  };
  // The caption is left out when no app is connected, so it never stands above an empty group.
  if (!connected.empty()) {
    rows->pack_start(*groupLabel(translateText("ĐANG DÙNG")), false, false);
    appRows(connected, true);
  }
  rows->pack_start(*groupLabel(translateText("CHƯA KẾT NỐI")), false, false);
  appRows(idle, false);

  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  heading->set_margin_start(18);
  heading->set_margin_top(18);
  heading->set_margin_bottom(14);
  heading->pack_start(*buildAiCaption(translateText("KẾT NỐI"), 10.5), false, false);
  auto* title = ui::makeText(translateText("AI & Ứng dụng"), 16, 600, "qv-fg-text", true);
  title->set_xalign(0);
  heading->pack_start(*title, false, false);
  panel->pack_start(*heading, false, false);
  panel->pack_start(*ui::buildDivider(), false, false);
  // Only the rows scroll; the heading above and the channels row below stay in place. The scroller
  // is kept across builds, so a tap does not send the list back to its top.
  panel->pack_start(*scrolled(rows), true, true);
  panel->pack_start(*ui::buildDivider(), false, false);
  // This row leaves the hub: it sets the Channels section's own provider instead of a hub section,
  // and so is never drawn as selected.
  auto* channelsRow = panelRow("ai-hub-row-channels", glyphOf(ui::glyph::aiChannelGuide, false),
                               translateText("Cấu hình AI cho kênh chat"), false,
                               ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted"), [](Gtk::Widget& row) {
                                 // Without a scope around the row the tap does nothing.
                                 if (Scope* scope = scopeAround(row)) {
                                   scope->set(channels::channelsSectionProvider, std::string("channels"));
                                 }
                               });
  channelsRow->set_margin_top(6);
  channelsRow->set_margin_bottom(8);
  panel->pack_start(*channelsRow, false, false);
  return panel;
}

}  // namespace qv::ai
