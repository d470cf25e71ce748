#include "app/channels/channels_actions.h"

#include <exception>
#include <memory>
#include <utility>

#include "app/channels/channels_api.h"
#include "app/channels/channels_state.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

namespace {

Json idOf(const Json& channel) { return channel.is_object() ? channel.value("id", Json()) : Json(); }

// The answer's own "message", else fallback.
std::string answerMessage(const Json& answer, std::string fallback) {
  std::string message = jsonText(answer, "message");
  return message.empty() ? std::move(fallback) : message;
}

void report(const ChannelActionDone& done, bool ok, std::string text) {
  if (done) done({ok, std::move(text)});
}

// Sends action {id}; a client that cannot be read (no open account) fails like the server.
void send(Scope& scope, const char* action, const Json& channel, server::OutcomeCallback answered) {
  try {
    callChannelApi(scope, action, Json{{"id", idOf(channel)}}, answered);
  } catch (const std::exception& error) {
    answered(server::Outcome::failed(server::StateFailure{error.what()}));
  }
}

}  // namespace

std::string channelIdText(const Json& channel) { return jsonTextForm(idOf(channel)); }

void toggleChannel(Scope& scope, const Json& channel, ChannelActionDone done) {
  const std::string id = channelIdText(channel);
  if (scope.read(channelTogglesProvider).contains(id)) {
    const int revision = scope.read(channelListLoadRevisionProvider);
    if (channelSwitchBusy(scope.read(channelTogglesProvider), revision, channel)) return;
  }
  scope.update(channelTogglesProvider, [&](std::map<std::string, int> toggles) {
    toggles[id] = -1;
    return toggles;
  });
  send(scope, "toggle", channel, [&scope, id, done = std::move(done)](server::Outcome outcome) {
    if (scope.disposed()) return;
    if (!outcome.ok()) {
      scope.update(channelTogglesProvider, [&](std::map<std::string, int> toggles) {
        toggles.erase(id);
        return toggles;
      });
      report(done, false, server::errorText(*outcome.failure));
      return;
    }
    const int awaited = reloadChannelListFromServer(scope);
    scope.update(channelTogglesProvider, [&](std::map<std::string, int> toggles) {
      toggles[id] = awaited;
      return toggles;
    });
    report(done, true, "");
  });
}

bool channelSwitchBusy(const std::map<std::string, int>& toggles, int loadRevision, const Json& channel) {
  const auto it = toggles.find(channelIdText(channel));
  if (it == toggles.end()) return false;
  return it->second < 0 || loadRevision < it->second;
}

void refreshChannelToken(Scope& scope, const Json& channel, ChannelActionDone done) {
  send(scope, "refresh", channel, [&scope, done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) {
      report(done, false, server::errorText(*outcome.failure));
      return;
    }
    report(done, true, answerMessage(outcome.value, core::translateText("Đã làm mới token")));
    if (!scope.disposed()) reloadChannelList(scope);
  });
}

std::string deleteChannelQuestion(const Json& channel) {
  return core::translateText(
      "Kênh \"{p}\" sẽ bị gỡ kết nối. Hội thoại và tin nhắn cũ vẫn được giữ lại để có thể kết nối lại sau.",
      {{"p", jsonText(channel, "name")}});
}

void deleteChannel(Scope& scope, const Json& channel, ChannelActionDone done) {
  send(scope, "delete", channel, [&scope, done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) {
      report(done, false, server::errorText(*outcome.failure));
      return;
    }
    report(done, true, answerMessage(outcome.value, "Đã xoá kênh"));
    if (scope.disposed()) return;
    reloadChannelList(scope);
    scope.set(selectedChannelIdProvider, std::nullopt);
  });
}

}  // namespace qv::channels
