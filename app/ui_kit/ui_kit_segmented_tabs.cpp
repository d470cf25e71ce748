/*
 * Builds a row of tabs once, from the given segments, selection and badges. Each tab is a hover
 * region holding a column: glyph, label and badge above, the accent line below. A click goes
 * straight to the caller's function with the tab's index, and the look and the stored selection
 * stay as built.
 */
#include "app/ui_kit/ui_kit_segmented_tabs.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

namespace {

// A pill for text already known to be non-empty; the caller filters out blank badges.
Gtk::Widget* badgePill(const std::string& text) {
  auto* pill = Gtk::make_managed<PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const AppPalette& p) { return BoxDecoration{p.accent.withOpacity(0.12), p.accent.withOpacity(0), 0, 9}; },
      Padding{7, 1, 7, 1});
  pill->content().pack_start(*makeText(text, 11, 600, "qv-fg-accent"), false, false);
  pill->set_valign(Gtk::ALIGN_CENTER);
  return pill;
}

}  // namespace

SegmentedTabs::SegmentedTabs(const std::vector<Segment>& segments, int selected, std::function<void(int)> onChosen,
                             const std::map<int, std::string>& badges)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4), selected_(selected) {
  get_style_context()->add_class("qv-segmented-tabs");
  // The tabs share one copy of the callback, which lives as long as a click handler holds it.
  auto chosen = std::make_shared<std::function<void(int)>>(std::move(onChosen));
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const int index = static_cast<int>(i);
    // A selection that matches no index, such as -1, leaves every tab in the plain look.
    const bool on = index == selected;
    auto* region = Gtk::make_managed<HoverRegion>(segments[i].label, AccessibleRole::pageTab, [chosen, index] {
      if (*chosen) (*chosen)(index);
    });
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    content->set_margin_start(12);
    content->set_margin_end(12);
    content->set_margin_top(9);
    content->set_margin_bottom(8);
    const char* colour = on ? "qv-fg-accent" : "qv-fg-muted";
    content->pack_start(*makeIcon(segments[i].glyph, 15, colour), false, false);
    content->pack_start(*makeText(segments[i].label, 13, on ? 600 : 400, on ? "qv-fg-accent" : ""), false, false);
    // Badges are keyed by tab index; a missing key or an empty text gives no pill, and keys past
    // the last tab are ignored.
    if (const auto badge = badges.find(index); badge != badges.end() && !badge->second.empty()) {
      content->pack_start(*badgePill(badge->second), false, false);
    }
    // An unselected tab keeps its line, fully transparent, so that all tabs reserve the same 2 px
    // and labels do not shift with the selection.
    auto* line = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, 1, 0, [on](const AppPalette& p) {
      return on ? p.accent : p.accent.withOpacity(0);
    });
    line->set_size_request(-1, 2);
    column->pack_start(*content, false, false);
    column->pack_start(*line, false, false);
    region->add(*column);
    pack_start(*region, false, false);
    // Pushed in segment order, which is what lets tab(index) find the right region.
    tabs_.push_back(region);
  }
}

}  // namespace qv::ui
