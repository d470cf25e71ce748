// The building blocks of the channel list and the channel connection dialogs: a selectable
// summary tile, a platform filter chip, the grid / list switch, the head of a connection dialog,
// numbered instructions, and the stand-in for a ticket's picture that cannot be loaded. They
// hold no state: they draw what they are given and report taps.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// The logo of a channel platform at a size, drawn by the channel screens (they own the table of
// platforms); none draws no logo.
using PlatformLogo = std::function<Gtk::Widget*(const std::string& platform, int px)>;

// A glyph on a tinted square, the value ("–" for none) over the label; selected, a thicker
// border in the colour. A tap runs onTap.
class ChannelStatTile : public ui::HoverRegion {
 public:
  ChannelStatTile(char32_t glyph, const ui::AppColor& colour, const std::optional<std::string>& value,
                  const std::string& label, bool selected, std::function<void()> onTap);
};

// The platform's logo (when a platform is given), the label and the count.
class PlatformFilterChip : public ui::HoverRegion {
 public:
  PlatformFilterChip(const std::optional<std::string>& platform, const std::string& label, int count, bool selected,
                     std::function<void()> onTap, const PlatformLogo& logo = {});
};

// "Dạng lưới" (true) and "Dạng danh sách" (false); a tap reports its segment's value, also the
// one already chosen.
class ViewModeSwitch : public Gtk::Box {
 public:
  ViewModeSwitch(bool grid, std::function<void(bool grid)> onChanged);
  Gtk::Widget& segment(bool grid) { return grid ? *gridSegment_ : *listSegment_; }

 private:
  Gtk::Widget* gridSegment_ = nullptr;
  Gtk::Widget* listSegment_ = nullptr;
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
