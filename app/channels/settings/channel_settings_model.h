// The state of one channel's settings page and what it does: the working form that every tab edits
// in place, the texts of the page's inputs, the unsaved and saving flags, and the save, the sync to
// every channel and the staff choices. No widgets: the page draws it and redraws on changes().
//
// The model outlives the page's widgets while its channel stays selected (a switch of section
// builds the page again over the same model), so nothing typed is lost.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_shared_value.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// What an action hands back to show (a snack), and whether it went through.
struct ChannelSettingsResult {
  bool ok = false;
  std::string text;
};
using ChannelSettingsDone = std::function<void(ChannelSettingsResult)>;

class ChannelSettingsModel : public std::enable_shared_from_this<ChannelSettingsModel> {
 public:
  explicit ChannelSettingsModel(std::string channelId);

  const std::string& channelId() const { return channelId_; }
  // Raised on every change the page shows (a redraw).
  ValueNotifier<int>& changes() { return changes_; }
  // Raised when the tab shown or the form (a new load) changes: the tab is built again.
  ValueNotifier<int>& layout() { return layout_; }

  const std::string& selectedTab() const { return selectedTab_; }
  void selectTab(const std::string& key);
  // What the shown tab keeps of its own (a search, a filter) across new loads of the form; emptied
  // when another tab is chosen.
  Json& tabMemory() { return tabMemory_; }
  // The working form: null until the first detail.
  Json& settings() { return settings_; }
  bool loaded() const { return settings_.is_object(); }
  // The comment settings: null while the detail had none and the comment tab was not opened.
  Json& fbComment() { return fbComment_; }
  // The comment tab's map, made empty on first use: from then on the save sends it.
  Json& ensureFbComment();
  bool dirty() const { return dirty_; }
  bool saving() const { return saving_; }
  bool stagesChanged() const { return stagesChanged_; }
  int version() const { return version_; }

  // Rebuilds the form, the comment settings and the inputs' texts; clears the stages flag and
  // raises version. dirty and the tab stay.
  void loadFromDetail(const Json& detail);
  // A detail from the loader: the first fills the form; a later one only while nothing is unsaved.
  void detailArrived(const Json& detail);
  // The text of an input, empty on first use.
  const std::string& controllerFor(const std::string& key);
  // A keystroke in an input: stores the text and marks the page unsaved.
  void setText(const std::string& key, const std::string& text);
  // Stores value under the form's top-level key and marks the page unsaved.
  void setSetting(const std::string& key, Json value);
  // Marks the page unsaved: the tabs call it after writing into the form in place.
  void saveAgentField();
  // The stages tab's change: unsaved, and the stages go with the next save.
  void stagesEdited();
  const std::map<std::string, std::string>& texts() const { return texts_; }

  // "update", then "stages_save" after a stages edit, then "fb_comment" when there are comment
  // settings; a refusal stops there and keeps everything unsaved. done gets the text to show.
  void save(Scope& scope, const Json& detail, ChannelSettingsDone done);
  // After the user confirmed: saves first when something is unsaved (nothing is synced when that
  // save fails), then "sync_to_all".
  void syncToAllChannels(Scope& scope, const SharedValue<Json>& detail, ChannelSettingsDone done);

  // The manager and staff choices of the handoff tab. none: dismissed.
  void managerPicked(const std::optional<std::vector<std::string>>& chosen);
  void staffPicked(const std::optional<std::vector<std::string>>& chosen);

 private:
  void markDirty();
  void redraw();

  std::string channelId_;
  std::string selectedTab_ = "general";
  Json tabMemory_ = Json::object();
  Json settings_;
  Json fbComment_;
  bool dirty_ = false;
  bool saving_ = false;
  bool stagesChanged_ = false;
  int version_ = 0;
  std::map<std::string, std::string> texts_;
  // Counts edits and stages edits, so a save knows what was typed while it ran.
  int edits_ = 0;
  int stageEdits_ = 0;
  ValueNotifier<int> changes_{0};
  ValueNotifier<int> layout_{0};
};

// "web_link" {channel_id}, then the link opened in the browser (http and https only). done gets
// none once it is open, else the text to show.
void openChannelWebLink(Scope& scope, const std::string& channelId,
                        std::function<void(std::optional<std::string>)> done);

// The model of the selected channel's page for this account: the same one while that channel stays
// selected, a new one once another channel (or none) was selected.
std::shared_ptr<ChannelSettingsModel> channelSettingsModelFor(Scope& scope, const std::string& channelId);

}  // namespace qv::channels
