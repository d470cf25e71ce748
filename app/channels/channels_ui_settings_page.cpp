/*
 * Shows a channel's name, a note and a button back to the list. The page holds only the channel's
 * id and looks the name up in the watched list on each build, so the title follows the list as it
 * loads or changes.
 */
#include "app/channels/channels_ui_settings_page.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <utility>

#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::channels {

using ui::translateText;

namespace {

// The channel's name as the list last had it, or its id.
std::string channelNameIn(const ChannelListLoad& load, const std::string& id) {
  // Without a loaded list the id itself serves as the title.
  if (!load.value) return id;
  for (const Json& channel : channelsOf(*load.value)) {
    const auto found = channel.find("id");
    if (found == channel.end()) continue;
    // Ids are compared as text. A numeric id 42 dumps as "42" and can match, but a string must be
    // read with get, since its dump would carry quotes.
    const std::string text = found->is_string() ? found->get<std::string>() : found->dump();
    if (text != id) continue;
    const auto name = channel.find("name");
    // A missing, empty or non-text name does not end the search; if no later entry matches either,
    // the id is returned.
    if (name != channel.end() && name->is_string() && !name->get<std::string>().empty()) return *name;
  }
  return id;
}

}  // namespace

ChannelSettingsPage::ChannelSettingsPage(std::string channelId) : channelId_(std::move(channelId)) {
  set_name("channel-settings-page");
  setAccessible(*this, translateText("Cài đặt kênh"), AccessibleRole::panel);
}

// The channel's rules are edited on the web until the page comes; this one leads back.
Gtk::Widget* ChannelSettingsPage::build() {
  const ChannelListLoad load = watch(channelListProvider);
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  page->set_margin_start(28);
  page->set_margin_end(28);
  page->set_margin_top(20);
  // Clearing the selection is all the button does: ChannelsPage watches that holder and goes back
  // to the section's own content.
  auto* back = ui::buildCompactActionButton(
      translateText("Danh sách kênh"), [this] { scope().set(selectedChannelIdProvider, std::nullopt); }, false,
      ui::glyph::chevronLeft);
  back->set_name("channel-settings-back");
  back->set_halign(Gtk::ALIGN_START);
  page->pack_start(*back, false, false);
  auto* title = ui::makeText(channelNameIn(load, channelId_), 20, 700, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  page->pack_start(*title, false, false);
  auto* note = ui::makeText(translateText("Cài đặt kênh sẽ có trong bản sau."), 13, 400, "qv-fg-muted");
  note->set_xalign(0);
  note->set_line_wrap(true);
  page->pack_start(*note, false, false);
  return page;
}

}  // namespace qv::channels
