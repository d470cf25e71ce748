/*
 * Turns a settings tab's key into its widget, and provides a plain card with a note for a tab that
 * has no editor of its own. The key counts only if channelSettingsTabs lists it for the channel's
 * type.
 */
#include "app/ai/platform/pieces/pieces_channel_settings.h"
#include "app/channels/settings/channel_settings_ui_content.h"
#include "app/channels/settings/channel_settings_ui_tabs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

// A tab whose editor comes later: what the form holds for it goes through the save unchanged.
class ChannelStandInTab : public ChannelTab {
 public:
  // The base gets an empty value where ChannelFormTab passes a callback that saves the agent
  // field, as this tab has no fields to save.
  explicit ChannelStandInTab(std::string title) : ChannelTab({}), title_(std::move(title)) {}

 protected:
  Gtk::Widget* build() override { return channelSettingsStandIn(title_); }

 private:
  std::string title_;
};

}  // namespace

Gtk::Widget* channelSettingsStandIn(const std::string& title) {
  auto* note = ui::makeText(translateText("Phần này sẽ chỉnh được trong bản sau; cài đặt hiện có vẫn được giữ khi lưu."),
                            13, 400, "qv-fg-muted");
  note->set_xalign(0);
  note->set_line_wrap(true);
  auto* card = Gtk::make_managed<ai::SettingsSectionCard>(title, std::nullopt, std::nullopt,
                                                          std::vector<Gtk::Widget*>{note});
  card->set_name("channel-settings-stand-in");
  return card;
}

// A key that is not listed for the channel's type falls through to the general tab: "fb" on a
// channel whose type is not "facebook" ends there, even though a branch for it exists. "general"
// takes the same way out.
ChannelTab* buildChannelSettingsTab(const std::string& key, const std::shared_ptr<ChannelSettingsModel>& model,
                                    const Json& detail) {
  for (const ChannelSettingsTabEntry& tab : channelSettingsTabs(jsonText(detail, "type"))) {
    if (tab.key != key) continue;
    if (key == "ai") return Gtk::make_managed<ChannelAiAssistantTab>(model, detail);
    if (key == "ai_adv") return Gtk::make_managed<ChannelAiTab>(model, detail);
    if (key == "ops") return Gtk::make_managed<ChannelGuardTab>(model, detail);
    if (key == "handoff") return Gtk::make_managed<ChannelHandoffTab>(model, detail);
    if (key == "stats") return Gtk::make_managed<ChannelStatsTab>(model->channelId());
    if (key == "fb") return Gtk::make_managed<ChannelFbCommentTab>(model, detail);
    if (key == "qr") return Gtk::make_managed<ChannelQuickReplyTab>(model, detail);
    if (key == "stages") return Gtk::make_managed<ChannelStagesTab>(model, detail);
    if (key == "tags") return Gtk::make_managed<ChannelTagsTab>(model, detail);
    // Reached by a listed key without a branch above, so a tab added to channelSettingsTabs alone
    // shows the note under its own label.
    if (key != "general") return Gtk::make_managed<ChannelStandInTab>(tab.label);
  }
  return Gtk::make_managed<ChannelGeneralTab>(model, detail);
}

}  // namespace qv::channels
