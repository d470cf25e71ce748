#include "app/channels/settings/channel_settings_model.h"

#include <exception>
#include <utility>

#include "app/channels/channels_api.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/channels/settings/channel_settings_form.h"
#include "app/channels/settings/channel_settings_loads.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

namespace {

// Sends action; a client that cannot be read (no open account) fails as the server would.
void send(Scope& scope, const char* action, Json params, server::OutcomeCallback done) {
  try {
    callChannelApi(scope, action, std::move(params), done);
  } catch (const std::exception& error) {
    done(server::Outcome::failed(server::StateFailure{error.what()}));
  }
}

void report(const ChannelSettingsDone& done, bool ok, std::string text) {
  if (done) done({ok, std::move(text)});
}

Json channelIdValue(const Json& detail, const std::string& fallback) {
  if (detail.is_object()) {
    const auto it = detail.find("id");
    if (it != detail.end() && !it->is_null()) return *it;
  }
  return fallback;
}

// The selected channel's model, per account; dropped once another channel (or none) is selected.
struct ChannelSettingsDrafts {
  std::shared_ptr<ChannelSettingsModel> current;
  Subscription selection;
};

const Holder<std::shared_ptr<ChannelSettingsDrafts>> channelSettingsDraftsProvider{
    "channelSettingsDraftsProvider", [](Ref& ref) {
      // Followed so that every account keeps its own drafts.
      ref.watch(session::apiClientProvider);
      auto drafts = std::make_shared<ChannelSettingsDrafts>();
      std::weak_ptr<ChannelSettingsDrafts> weak = drafts;
      drafts->selection = ref.scope().listen(selectedChannelIdProvider, [weak](const std::optional<std::string>& id) {
        auto held = weak.lock();
        if (held && held->current && id != held->current->channelId()) held->current.reset();
      });
      return drafts;
    }};

}  // namespace

ChannelSettingsModel::ChannelSettingsModel(std::string channelId) : channelId_(std::move(channelId)) {}

void ChannelSettingsModel::redraw() { changes_.set(changes_.value() + 1); }

void ChannelSettingsModel::markDirty() {
  ++edits_;
  dirty_ = true;
  redraw();
}

void ChannelSettingsModel::selectTab(const std::string& key) {
  if (key == selectedTab_) return;
  selectedTab_ = key;
  tabMemory_ = Json::object();
  layout_.set(layout_.value() + 1);
  redraw();
}

Json& ChannelSettingsModel::ensureFbComment() {
  if (!fbComment_.is_object()) fbComment_ = Json::object();
  return fbComment_;
}

void ChannelSettingsModel::loadFromDetail(const Json& detail) {
  ChannelFormFill fill = channels::loadFromDetail(detail);
  settings_ = std::move(fill.form);
  fbComment_ = std::move(fill.fbComment);
  texts_ = std::move(fill.texts);
  stagesChanged_ = false;
  ++version_;
  layout_.set(layout_.value() + 1);
  redraw();
}

void ChannelSettingsModel::detailArrived(const Json& detail) {
  if (loaded() && dirty_) return;
  loadFromDetail(detail);
}

const std::string& ChannelSettingsModel::controllerFor(const std::string& key) { return texts_[key]; }

void ChannelSettingsModel::setText(const std::string& key, const std::string& text) {
  texts_[key] = text;
  markDirty();
}

void ChannelSettingsModel::setSetting(const std::string& key, Json value) {
  if (!settings_.is_object()) settings_ = Json::object();
  settings_[key] = std::move(value);
  markDirty();
}

void ChannelSettingsModel::saveAgentField() { markDirty(); }

void ChannelSettingsModel::stagesEdited() {
  ++stageEdits_;
  stagesChanged_ = true;
  markDirty();
}

void ChannelSettingsModel::managerPicked(const std::optional<std::vector<std::string>>& chosen) {
  if (!chosen || chosen->empty()) return;
  setSetting("manager_id", chosen->front());
}

void ChannelSettingsModel::staffPicked(const std::optional<std::vector<std::string>>& chosen) {
  if (!chosen) return;
  setSetting("assigned_staff", Json(*chosen));
}

void ChannelSettingsModel::save(Scope& scope, const Json& detail, ChannelSettingsDone done) {
  saving_ = true;
  redraw();
  const Json id = channelIdValue(detail, channelId_);
  const std::string type = detail.is_object() ? jsonText(detail, "type") : std::string();
  Json params = channelUpdateParams(id, type, settings_, texts_);
  const int editsAtStart = edits_;
  const int stageEditsAtStart = stageEdits_;
  const std::string channelId = channelId_;
  std::weak_ptr<ChannelSettingsModel> weak = weak_from_this();
  // The end of the save, whichever step it reached: clears the saving flag while the model lives.
  auto finish = [weak, done](bool ok, std::string text) {
    if (auto self = weak.lock()) {
      self->saving_ = false;
      self->redraw();
    }
    report(done, ok, std::move(text));
  };
  auto failed = [finish](const server::Outcome& outcome) { finish(false, server::errorText(*outcome.failure)); };
  auto succeeded = [weak, &scope, channelId, editsAtStart, stageEditsAtStart, finish](const Json& updateAnswer) {
    std::string warning = jsonText(updateAnswer, "warning");
    if (auto self = weak.lock()) {
      // What was typed while the save ran was not sent: it stays unsaved and outlives the reload.
      if (self->edits_ == editsAtStart) self->dirty_ = false;
      if (self->stageEdits_ == stageEditsAtStart) self->stagesChanged_ = false;
    }
    if (!scope.disposed()) {
      scope.invalidate(channelListProvider);
      scope.invalidate(channelDetailProvider(channelId));
    }
    finish(true, warning.empty() ? core::translateText("Đã lưu cài đặt kênh") : warning);
  };
  auto comments = [weak, &scope, id, failed, succeeded](Json updateAnswer) {
    auto self = weak.lock();
    if (!self || !self->fbComment_.is_object()) {
      succeeded(updateAnswer);
      return;
    }
    send(scope, "fb_comment", Json{{"id", id}, {"settings", self->fbComment_}},
         [failed, succeeded, updateAnswer](server::Outcome outcome) {
           if (!outcome.ok()) return failed(outcome);
           succeeded(updateAnswer);
         });
  };
  send(scope, "update", std::move(params), [weak, &scope, id, failed, comments](server::Outcome outcome) {
    if (!outcome.ok()) return failed(outcome);
    auto self = weak.lock();
    if (!self || !self->stagesChanged_) {
      comments(outcome.value);
      return;
    }
    send(scope, "stages_save", Json{{"id", id}, {"stages", self->settings_.value("stages", Json::array())}},
         [failed, comments, answer = outcome.value](server::Outcome stages) {
           if (!stages.ok()) return failed(stages);
           comments(answer);
         });
  });
}

void ChannelSettingsModel::syncToAllChannels(Scope& scope, const SharedValue<Json>& detail,
                                             ChannelSettingsDone done) {
  const Json id = channelIdValue(detail.value_or(Json()), channelId_);
  auto sync = [&scope, id, done] {
    send(scope, "sync_to_all", Json{{"id", id}}, [done](server::Outcome outcome) {
      if (!outcome.ok()) return report(done, false, server::errorText(*outcome.failure));
      const std::string message = jsonText(outcome.value, "message");
      report(done, true, message.empty() ? std::string("Đã đồng bộ") : message);
    });
  };
  if (!dirty_ || !detail) {
    sync();
    return;
  }
  // The old settings would overwrite every active channel: a failed save syncs nothing.
  save(scope, *detail, [done, sync](ChannelSettingsResult saved) {
    if (!saved.ok) return report(done, false, std::move(saved.text));
    sync();
  });
}

void openChannelWebLink(Scope& scope, const std::string& channelId,
                        std::function<void(std::optional<std::string>)> done) {
  send(scope, "web_link", Json{{"channel_id", channelId}}, [done](server::Outcome outcome) {
    if (!outcome.ok()) return done(server::errorText(*outcome.failure));
    const std::string url = jsonTextForm(outcome.value.is_object() ? outcome.value.value("url", Json()) : Json());
    // Only a web address goes to the browser: an answer never opens a file or a program.
    if (url.empty() || !core::isWebAddress(url)) return done(core::translateText("Không tạo được link"));
    core::openExternally(url, [done](const std::string& error) {
      done(error.empty() ? std::nullopt : std::optional<std::string>(error));
    });
  });
}

std::shared_ptr<ChannelSettingsModel> channelSettingsModelFor(Scope& scope, const std::string& channelId) {
  auto drafts = scope.read(channelSettingsDraftsProvider);
  if (!drafts->current || drafts->current->channelId() != channelId) {
    drafts->current = std::make_shared<ChannelSettingsModel>(channelId);
  }
  return drafts->current;
}

}  // namespace qv::channels
