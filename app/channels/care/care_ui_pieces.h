// The small pieces both care screens use: the filter chip, the ticket badges, the empty and
// failure panel and the care notice.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
class Widget;
}

namespace qv::care {

// The centred empty or failure panel of both care screens.
using CareEmptyState = ui::EmptyStateView;

// A pill chip: selected, tinted with its colour at 12 % inside a border of it at 55 %, label and
// glyph in the colour; else on the surface with the border colour. The count follows the label.
class CareFilterChip : public ui::HoverRegion {
 public:
  // glyphColour, when given, colours the glyph also while not selected.
  CareFilterChip(const std::string& label, std::optional<std::int64_t> count, bool selected, std::function<void()> onTap,
                 std::optional<char32_t> glyph, ui::AppColor colour, std::optional<ui::AppColor> glyphColour = std::nullopt);
  bool selected() const { return selected_; }

 private:
  bool selected_;
};

// A badge's text (translated where it is ours), its colour and whether it carries the warning glyph.
struct TicketBadgeSpec {
  std::string text;
  ui::AppColor colour;
  bool warning = false;
  bool operator==(const TicketBadgeSpec&) const = default;
};
// The ticket's badges in order: status, priority (only "high" or "urgent"), then the complaint
// badge or the category.
std::vector<TicketBadgeSpec> ticketBadges(const Json& ticket);
// A ticket's badges, small rounded labels tinted with their colour at 12 %, wrapped 6 px apart.
// Filled again for another ticket, it keeps the badges it made and changes only their texts and
// colours, so a recycled list row makes no widgets.
class TicketBadgeRow : public ui::WrapRow {
 public:
  TicketBadgeRow();
  void fill(const Json& ticket);
  // The badges shown, in order.
  std::vector<TicketBadgeSpec> shown() const;

 private:
  class Badge;
  std::vector<Badge*> badges_;
};
// A badge row filled with the ticket's badges.
Gtk::Widget* buildTicketBadges(const Json& ticket);

// One step of a vertical timeline: a 16 px rail with an 8 px dot in the accent and, unless last,
// a 1 px line in the border colour down from it; 8 px right of it the title (13 px), the muted
// meta line (when not empty) and the body (at most 3 lines).
Gtk::Widget* buildTimelineStep(const std::string& title, const std::string& meta, const std::optional<std::string>& body,
                               bool last);

// A floating notice 420 px wide for 4 s through the nearest message host; red with error.
void showCareNotice(Gtk::Widget& context, const std::string& text, bool error = false);

}  // namespace qv::care
