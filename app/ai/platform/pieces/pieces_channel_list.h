// The building blocks of the channel list and the channel connection dialogs: a selectable
// summary tile, a platform filter chip, the grid / list switch, the head of a connection dialog,
// numbered instructions, and the stand-in for a ticket's picture that cannot be loaded. They
// hold no state: they draw what they are given and report taps.
#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}
namespace qv::ui {
class ChoiceCard;
}

namespace qv::ai {

// How long each piece eases from one look to the other when its selection changes.
inline constexpr std::int64_t kStatTileEaseMs = 150;
inline constexpr std::int64_t kFilterChipEaseMs = 120;
inline constexpr std::int64_t kViewSwitchEaseMs = 150;

// The logo of a channel platform at a size, drawn by the channel screens (they own the table of
// platforms); none draws no logo.
using PlatformLogo = std::function<Gtk::Widget*(const std::string& platform, int px)>;

// A glyph on a tinted square, the value ("–" for none) over the label; selected, a thicker
// border in the colour. A tap runs onTap. A screen that keeps the tile calls setSelected, and the
// border eases to the new look.
class ChannelStatTile : public ui::HoverRegion {
 public:
  ChannelStatTile(char32_t glyph, const ui::AppColor& colour, const std::optional<std::string>& value,
                  const std::string& label, bool selected, std::function<void()> onTap);
  void setSelected(bool selected);
  ui::ChoiceCard& card() { return *card_; }

 private:
  ui::ChoiceCard* card_ = nullptr;
};

// The platform's logo (when a platform is given), the label and the count.
class PlatformFilterChip : public ui::HoverRegion {
 public:
  PlatformFilterChip(const std::optional<std::string>& platform, const std::string& label, int count, bool selected,
                     std::function<void()> onTap, const PlatformLogo& logo = {});
  // Eases the fill and border to the new look; the label takes its colour at once.
  void setSelected(bool selected);
  ui::ChoiceCard& card() { return *card_; }

 private:
  ui::ChoiceCard* card_ = nullptr;
  Gtk::Label* label_ = nullptr;
};

// The segments' tooltips, untranslated: the channels' "Dạng lưới" and "Dạng danh sách" unless told.
struct ViewModeTooltips {
  std::string grid = "Dạng lưới";
  std::string list = "Dạng danh sách";
};

// "Dạng lưới" (true) and "Dạng danh sách" (false); a tap reports its segment's value, also the
// one already chosen. The chosen segment is raised on a light fill with a soft shadow.
class ViewModeSwitch : public Gtk::Box {
 public:
  ViewModeSwitch(bool grid, std::function<void(bool grid)> onChanged, ViewModeTooltips tooltips = {});
  Gtk::Widget& segment(bool grid) { return grid ? *gridSegment_ : *listSegment_; }
  // The painted box of a segment (inside segment()).
  ui::ChoiceCard& segmentCard(bool grid) { return *(grid ? gridLook_ : listLook_).card; }
  // Eases both segments to the new choice; the glyphs take their colours at once.
  void setGrid(bool grid);

 private:
  struct SegmentLook {
    ui::ChoiceCard* card = nullptr;
    Gtk::Label* glyph = nullptr;
  };
  Gtk::Widget* gridSegment_ = nullptr;
  Gtk::Widget* listSegment_ = nullptr;
  SegmentLook gridLook_, listLook_;
};

// The platform's logo linked to the application's icon (an accent square when the icon cannot be
// drawn), the title and the entry's "desc".
class ChannelConnectHeader : public Gtk::Box {
 public:
  ChannelConnectHeader(const Json& entry, const std::string& title, const PlatformLogo& logo = {});
};

// One line per text, numbered from 1 in a tinted circle.
class NumberedSteps : public Gtk::Box {
 public:
  explicit NumberedSteps(const std::vector<std::string>& texts);
};

// 96 x 96 in the accent tint with the warning glyph: a ticket's picture that did not load.
class TicketImageFallback : public Gtk::Box {
 public:
  TicketImageFallback();
};

}  // namespace qv::ai
