// A channel's settings page, shown in the section in place of the list while the channel is
// selected: the header with the save, the sync and the web link, the rail of tabs with "Xoá kênh",
// and the chosen tab. Its state is the channel's ChannelSettingsModel, which outlives the page's
// widgets while the channel stays selected.
#pragma once

#include <memory>
#include <string>

#include "app/channels/settings/channel_settings_model.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::channels {

class ChannelSettingsPage : public View {
 public:
  explicit ChannelSettingsPage(std::string channelId);
  const std::string& channelId() const { return channelId_; }
  // The page's state once it has a scope (its first build), else none.
  ChannelSettingsModel* model() const { return model_.get(); }

 protected:
  Gtk::Widget* build() override;

 private:
  std::string channelId_;
  std::shared_ptr<ChannelSettingsModel> model_;
  Subscription details_;
};

// Back to the list; with unsaved changes only once the user chose "Bỏ thay đổi".
void leaveChannelSettings(Gtk::Widget& context, Scope& scope, const ChannelSettingsModel& model);

}  // namespace qv::channels
