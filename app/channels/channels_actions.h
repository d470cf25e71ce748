// What a channel's card and row do on the server: switch it on or off, renew its platform token
// and delete it. Each is one channel-module action; the list reloads after a success. done gets
// the text to show (a snack) and runs on the interface thread; the caller drops it once its view
// is gone, the reload and the selection happen either way.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/channels/channels_list.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

struct ChannelActionResult {
  bool ok = false;
  std::string text;  // what to show; "" for a toggle that went through (its reloaded switch says it)
};
using ChannelActionDone = std::function<void(ChannelActionResult)>;

// "toggle" {id}; the server flips the channel, so the switch stays disabled from here until the
// list read from the server after it (or the toggle's failure) arrives, and a tap meanwhile sends
// nothing. A failure reloads nothing.
void toggleChannel(Scope& scope, const Json& channel, ChannelActionDone done = {});
// Whether the channel's switch waits for its toggle (channelTogglesProvider and the revision of
// the list's load).
bool channelSwitchBusy(const std::map<std::string, int>& toggles, int loadRevision, const Json& channel);

// "refresh" {id}: the answer's "message" or "Đã làm mới token", then the list reloads.
void refreshChannelToken(Scope& scope, const Json& channel, ChannelActionDone done = {});

// The confirmation's text for deleting channel (its "name" in quotes).
std::string deleteChannelQuestion(const Json& channel);
// "delete" {id}, once the user confirmed: the answer's "message" or "Đã xoá kênh"; the list reloads
// and no channel stays selected. A failure changes nothing.
void deleteChannel(Scope& scope, const Json& channel, ChannelActionDone done = {});

// The channel's id as the selection holds it.
std::string channelIdText(const Json& channel);

}  // namespace qv::channels
