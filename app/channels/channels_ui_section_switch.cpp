/*
 * Shows the section side as a two-part choice whose labels shorten in a narrow window. A click
 * only writes channelsSectionProvider; since build watches that same holder, the new side comes
 * back through a rebuild, which marks the chosen segment.
 */
#include "app/channels/channels_ui_section_switch.h"

#include <string>
#include <vector>

#include "app/channels/channels_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_window_width.h"

namespace qv::channels {

using ui::translateText;

ChannelsSectionSwitch::ChannelsSectionSwitch()
    : wide_(std::make_unique<ui::WindowWidthWatch>(*this, kSectionLabelsFullWidth)) {
  set_name("channels-section-switch");
  set_valign(Gtk::ALIGN_CENTER);
}

ChannelsSectionSwitch::~ChannelsSectionSwitch() = default;

Gtk::Widget* ChannelsSectionSwitch::build() {
  const std::string section = watch(channelsSectionProvider);
  const bool wide = watch(wide_->atLeast());
  using Switch = ui::SegmentedChoice<std::string>;
  // The first string of each option is the stored value, not a text to translate. ChannelsPage
  // compares it with "ai", so the two must change together.
  auto* segments = Gtk::make_managed<Switch>(
      section, [this](std::string side) { scope().set(channelsSectionProvider, side); },
      std::vector<Switch::Option>{
          {"channels", ui::glyph::channels, translateText(wide ? "Kênh nhắn tin" : "Kênh")},
          {"ai", ui::glyph::richAi, translateText(wide ? "AI & Ứng dụng" : "AI")}});
  segments->set_size_request(-1, kSectionSwitchHeight);
  return segments;
}

}  // namespace qv::channels
