// The tabs of a channel's settings page. Each is a view over the page's model: it edits the form
// in place and the texts of the page's inputs, and marks the page unsaved; nothing is sent until
// the page saves.
#pragma once

#include <gtkmm/entry.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/channels/settings/channel_settings_model.h"
#include "app/channels/settings/channel_settings_ui_kit.h"

namespace qv::channels {

// One row of the rail: key, label (translated but "Comment Facebook") and glyph.
struct ChannelSettingsTabEntry {
  std::string key;
  std::string label;
  char32_t glyph;
};
// The rail's rows in order; "fb" last and only for a "facebook" channel.
std::vector<ChannelSettingsTabEntry> channelSettingsTabs(const std::string& channelType);

// The tab of key (the general tab for a key it does not know), for the detail the page shows.
ChannelTab* buildChannelSettingsTab(const std::string& key, const std::shared_ptr<ChannelSettingsModel>& model,
                                    const Json& detail);

// What the tabs share.
class ChannelFormTab : public ChannelTab {
 public:
  ChannelFormTab(std::shared_ptr<ChannelSettingsModel> model, Json detail);

 protected:
  // The one-line input of a page text (kept across the tab's rebuilds); each keystroke goes to the
  // page's text and marks it unsaved.
  Gtk::Entry& textInput(const std::string& key, bool numeric = false);
  // A multi-line input of a page text, 2 to 4 lines, with hint.
  Gtk::Widget* textArea(const std::string& key, const std::string& hint);
  // A top-level form flag: on only when true, or (defaultOn) off only when false.
  bool flag(const char* key, bool defaultOn = false) const;
  Json& form() { return model_->settings(); }
  std::string type() const;

  std::shared_ptr<ChannelSettingsModel> model_;
  Json detail_;
};

// Name and switch, the automatic features, the scripted replies.
class ChannelGeneralTab : public ChannelFormTab {
 public:
  using ChannelFormTab::ChannelFormTab;

 protected:
  Gtk::Widget* build() override;
};

// Whether and how the AI answers.
class ChannelAiAssistantTab : public ChannelFormTab {
 public:
  using ChannelFormTab::ChannelFormTab;

 protected:
  Gtk::Widget* build() override;
};

// The manager, the staff in charge and the division of conversations.
class ChannelHandoffTab : public ChannelFormTab {
 public:
  using ChannelFormTab::ChannelFormTab;

 protected:
  Gtk::Widget* build() override;
};

// The comment settings of a Facebook page (the page's fbComment map).
class ChannelFbCommentTab : public ChannelFormTab {
 public:
  using ChannelFormTab::ChannelFormTab;

 protected:
  Gtk::Widget* build() override;
};

// The statistics of the channel by period.
class ChannelStatsTab : public ChannelTab {
 public:
  explicit ChannelStatsTab(std::string channelId);
  const std::string& period() const { return period_; }
  void choosePeriod(const std::string& period);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string channelId_;
  std::string period_ = "7d";
};

// One staff member: avatar, name ("Không rõ" without one) and subtitle, else the email, else the
// username; trailing at the end.
Gtk::Widget* personRow(const Json& person, Gtk::Widget* trailing, const std::optional<std::string>& subtitle);
// A drop-down bound to the page's input key: the options, and a key they lack shown as itself; a
// choice stores its key (fallbackKey for none) and rebuilds tab.
Gtk::Widget* optionDropdown(ChannelTab& tab, ChannelSettingsModel& model, const std::string& key,
                            const SettingOptions& options, const std::string& fallbackKey, const std::string& name);

// A section whose editor comes later: its part of the form goes through the save unchanged.
Gtk::Widget* channelSettingsStandIn(const std::string& title);

// The staff of the detail (maps only), indexed by id as text (a later map of the same id wins).
std::vector<Json> channelStaff(const Json& detail);

}  // namespace qv::channels
