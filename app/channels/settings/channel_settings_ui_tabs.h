// The tabs of a channel's settings page. Each is a view over the page's model: it edits the form
// in place and the texts of the page's inputs, and marks the page unsaved; nothing is sent until
// the page saves.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/channels/settings/channel_settings_adv.h"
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
  // A number field made once per tab (kept across rebuilds, so typing keeps its caret): it starts
  // with value's text, and each number it reads (by rule) goes to write, then the page is unsaved.
  Gtk::Widget& numberInput(const std::string& name, const std::string& label, const Json& value,
                           std::function<void(double)> write, NumberSettingRule rule);
  // A one-line text field made once per tab, starting with initial; each edit goes to write, then
  // the page is unsaved.
  Gtk::Entry& formEntry(const std::string& name, const std::string& initial, std::function<void(const std::string&)> write);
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

// The channel's advanced AI ("ai_adv"): the agent router with its test, the knowledge base, the
// tools and the image analysis, all in the form's adv map. The routing test, the test's input and
// the key's eye are the tab's own and never mark the page unsaved.
class ChannelAiTab : public ChannelFormTab {
 public:
  using ChannelFormTab::ChannelFormTab;
  // "test_routing" {id, message trimmed} against the saved settings; only the latest test's end
  // is shown.
  void testRouting();
  bool testing() const { return testing_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* routerCard(const ChannelDetailLoad& options);
  Gtk::Widget* knowledgeCard(const ChannelDetailLoad& options);
  Gtk::Widget* toolsCard(const ChannelDetailLoad& options);
  Gtk::Widget* visionCard();
  // The switch of a section's "enabled" (on only when true); the card's last row while off.
  Gtk::Widget* sectionSwitch(const char* section, char32_t glyph, const std::string& title, const std::string& subtitle,
                             const std::string& name);
  Json& adv() { return ensureChildMap(form(), "adv"); }

  Gtk::Entry* testInput_ = nullptr;  // made once, kept across rebuilds
  bool testing_ = false;
  std::optional<Json> answer_;
  std::optional<std::string> error_;
  LatestRun runs_;
};

// The AI guard ("ops"): working hours, the handoff to staff, the limits. Its values live in the
// form (adv and working_hours_only); the out-of-hours message is the page's text input.
class ChannelGuardTab : public ChannelFormTab {
 public:
  using ChannelFormTab::ChannelFormTab;

 protected:
  Gtk::Widget* build() override;
};

// Opens the time picker for key ("start" or "end") of workingHours at its stored time; a chosen
// time is stored as "HH:mm" through tab, a cancel changes nothing.
void pickGuardTime(ChannelTab& tab, Json& workingHours, const std::string& key);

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
