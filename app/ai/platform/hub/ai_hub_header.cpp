/*
 * Builds the bar above each hub section and the tab strip that narrow layouts add, both as plain
 * widgets that keep no state between builds. The section text decides what they show: a text
 * starting with "app:" gives a back link, any other a heading with its subtitle. Clicks write the
 * chosen section through selectAiHubSection, and the page, which watches that section, then builds
 * both pieces anew. The refresh button reaches the shared providers through the scope found around
 * it.
 */
#include "app/ai/platform/hub/ai_hub_header.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/ai/platform/hub/ai_hub_sections.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/ai/platform/worker/ai_worker_cli_check.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "app/channels/channels_ui_section_switch.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {
namespace {

using ui::translateText;

// The accessible name is set on the button itself because its content is a box with an icon and a
// label, not a button label. The handler may hold the bare pointer since it is connected to that
// same button's signal.
Gtk::Widget* backLink() {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_name("ai-hub-back");
  button->set_relief(Gtk::RELIEF_NONE);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(*ui::makeIcon(ui::glyph::back, 18, "qv-fg-accent"), false, false);
  row->pack_start(*ui::makeText(translateText("Kho ứng dụng"), 13.5, 500, "qv-fg-accent", true), false, false);
  button->add(*row);
  setAccessible(*button, translateText("Kho ứng dụng"), AccessibleRole::pushButton);
  button->signal_clicked().connect([button] { selectAiHubSection(*button, "store"); });
  return button;
}

// Both texts are looked up from the section on each build. The title carries the heading role so
// that assistive tools can find where the section starts.
Gtk::Widget* titles(const std::string& section) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = ui::makeText(hubSectionOf(section).heading(), 20, 500, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  box->pack_start(*title, false, false);
  auto* subtitle = ui::makeWrappedText(hubSubtitle(section), 12.5, 400, "qv-fg-muted", 2);
  subtitle->set_xalign(0);
  box->pack_start(*subtitle, false, false);
  return box;
}

// The selected state is fixed when the tab is made and decides fill, ink, weight and style class
// together. A tab never restyles itself on a click; the new look comes with the next build of the
// strip.
Gtk::Widget* tab(const HubTab& entry, bool selected, bool phone) {
  // The click handler exists before the region does, so it reads the region from a shared holder
  // that is filled just after construction.
  auto self = std::make_shared<Gtk::Widget*>(nullptr);
  auto* region = Gtk::make_managed<ui::HoverRegion>(translateText(entry.label), AccessibleRole::radioButton,
                                                    [self, id = entry.id] {
                                                      if (*self) selectAiHubSection(**self, id);
                                                    });
  *self = region;
  region->set_name("ai-hub-tab-" + entry.id);
  // The fill is given as a function of the palette, not as a fixed colour, so it follows the
  // palette it is called with.
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 140, [selected](const ui::AppPalette& p) {
    return selected ? p.surface : ui::status::clear;
  });
  fill->setRaised(selected);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_halign(Gtk::ALIGN_CENTER);
  row->set_margin_top(7);
  row->set_margin_bottom(7);
  row->set_margin_start(6);
  row->set_margin_end(6);
  const char* ink = selected ? "qv-fg-accent" : "qv-fg-muted";
  // On a phone the icon is dropped to leave the label the width of its equal share of the strip.
  if (!phone) row->pack_start(*ui::makeIcon(entry.glyph, 15, ink), false, false);
  row->pack_start(*ui::makeText(translateText(entry.label), 12.5, selected ? 600 : 500, ink, true), false, true);
  fill->pack_start(*row, true, true);
  region->add(*fill);
  if (selected) region->get_style_context()->add_class("qv-selected");
  return region;
}

}  // namespace

Gtk::Widget* buildAiHubHeader(const std::string& section, bool phone) {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->set_name("ai-hub-header");
  const int margin = phone ? 14 : 28;
  header->set_margin_start(margin);
  header->set_margin_end(margin);
  header->set_margin_top(16);
  header->set_margin_bottom(10);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "app:gdrive" passes, while "store" does not.
  if (section.rfind("app:", 0) == 0) {
    header->pack_start(*backLink(), false, false);
    // The empty box takes the spare width, which pushes the refresh button and the switch to the
    // right edge. In the other branch the titles expand and do this themselves.
    header->pack_start(*Gtk::make_managed<Gtk::Box>(), true, true);
  } else {
    header->pack_start(*titles(section), true, true);
  }
  auto* refresh = ui::makeIconButton(ui::glyph::aiRefresh, 18, translateText("Làm mới"));
  refresh->set_name("ai-hub-refresh");
  refresh->set_valign(Gtk::ALIGN_CENTER);
  refresh->signal_clicked().connect([refresh] {
    if (Scope* scope = scopeAround(*refresh)) refreshAiHub(*scope);
  });
  header->pack_start(*refresh, false, false);
  auto* tabs = Gtk::make_managed<channels::ChannelsSectionSwitch>();
  tabs->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*tabs, false, false);
  return header;
}

// The tabs get equal widths whatever their labels. The side margins repeat the header's 14 or 28,
// so the two line up.
Gtk::Widget* buildAiHubTabStrip(const std::string& section, bool phone) {
  auto* strip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 4,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, ui::status::clear, 0, 10}; },
      ui::Padding{4, 4, 4, 4});
  strip->set_name("ai-hub-tabs");
  strip->content().set_homogeneous(true);
  const int margin = phone ? 14 : 28;
  strip->set_margin_start(margin);
  strip->set_margin_end(margin);
  strip->set_margin_bottom(6);
  for (const HubTab& entry : hubTabs()) {
    // hubTabSelected compares against the whole section text, so the strip needs no knowledge of
    // which tab stands for a connection page.
    strip->content().pack_start(*tab(entry, hubTabSelected(entry.id, section), phone), true, true);
  }
  return strip;
}

// The counter's value has no meaning of its own here; raising it by one is what tells its watchers
// to check again. Usage is read again only while "activity" is open, and skipped when there is no
// tracker. The retry button of AiHubPage does less: it calls bumpAiRefresh alone.
void refreshAiHub(Scope& scope) {
  bumpAiRefresh(scope);
  scope.update(cliCheckRefreshProvider, [](int n) { return n + 1; });
  if (scope.read(aiHubSectionProvider) == "activity") {
    if (CliUsageTracker* tracker = scope.read(cliUsageTrackerProvider).tracker) tracker->refreshUsage(0);
  }
}

}  // namespace qv::ai
