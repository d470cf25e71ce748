/*
 * Picks what the channels section shows and hands it to one CrossFade under a key. ChannelsPage
 * watches the selected channel, the section side and the supplied hub builder, so a button
 * elsewhere only has to set one of these holders to change the page. A selected channel wins over
 * the section side, which stays stored and decides again once the selection is cleared.
 * ChannelsAiHub is the stand-by for the "ai" side.
 */
#include "app/channels/channels_ui_page.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_list_view.h"
#include "app/channels/channels_ui_section_switch.h"
#include "app/channels/settings/channel_settings_ui_page.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_crossfade.h"

namespace qv::channels {

using ui::translateText;

ChannelsPage::ChannelsPage() {
  set_name("channels-page");
  set_hexpand(true);
  set_vexpand(true);
  get_style_context()->add_class("qv-bg-page");
  ui::compactButtonTheme(*this);
  setAccessible(*this, translateText("Kênh"), AccessibleRole::panel);
}

Gtk::Widget* ChannelsPage::build() {
  const std::optional<std::string> selected = watch(selectedChannelIdProvider);
  const std::string section = watch(channelsSectionProvider);
  const AiHubBuilder hub = watch(aiHubBuilderProvider);
  // The fade is kept under a key because it has to hold both the outgoing and the incoming
  // content.
  auto& fade = keyedRoot<CrossFade>("fade", [] {
    auto* made = Gtk::make_managed<CrossFade>(kChannelsPageFadeMs);
    made->get_style_context()->add_class("qv-bg-page");
    return made;
  });
  // The id is part of the key, so channels "7" and "8" count as different contents ("settings|7",
  // "settings|8").
  if (selected) {
    const std::string id = *selected;
    fade.show("settings|" + id, [id] { return Gtk::make_managed<ChannelSettingsPage>(id); });
  } else if (section == "ai") {
    fade.show("ai", [hub]() -> Gtk::Widget* {
      // The holder starts as nullptr, which leads to the plain hub below.
      if (hub) return hub();
      return Gtk::make_managed<ChannelsAiHub>();
    });
  } else {
    // Any section value other than "ai" ends here, an unknown one included.
    fade.show("list", [] { return Gtk::make_managed<ChannelListView>(); });
  }
  return &fade;
}

ChannelsAiHub::ChannelsAiHub() {
  set_name("channels-ai-hub");
  setAccessible(*this, translateText("AI & Ứng dụng"), AccessibleRole::panel);
}

Gtk::Widget* ChannelsAiHub::build() {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  page->set_margin_start(28);
  page->set_margin_end(28);
  page->set_margin_top(20);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* title = ui::makeText(translateText("AI & Ứng dụng"), 20, 700, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  head->pack_start(*title, true, true);
  // This side replaces the list and its header, so it needs a switch of its own to lead back.
  head->pack_end(*Gtk::make_managed<ChannelsSectionSwitch>(), false, false);
  page->pack_start(*head, false, false);
  auto* note = ui::makeText(translateText("Trợ lý AI và ứng dụng kết nối sẽ có ở đây trong bản sau."), 13, 400,
                            "qv-fg-muted");
  note->set_xalign(0);
  note->set_line_wrap(true);
  page->pack_start(*note, false, false);
  return page;
}

}  // namespace qv::channels
