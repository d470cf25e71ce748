#include "app/channels/channels_connect.h"

#include <glib.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "app/channels/channels_api.h"
#include "app/channels/channels_filters.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_platform_table.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_desktop_words.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using core::translateText;

const Holder<std::optional<Json>> channelsSummaryProvider{"channelsSummaryProvider",
                                                          [](Ref&) -> std::optional<Json> { return std::nullopt; }};

namespace {

// Sends through the open account; a client that cannot be read fails like the server.
void sendConnectAction(Scope& scope, const char* action, Json params, server::OutcomeCallback answered) {
  try {
    callChannelApi(scope, action, std::move(params), answered);
  } catch (const std::exception& error) {
    answered(server::Outcome::failed(server::StateFailure{error.what()}));
  }
}

std::string formLowerCase(const std::string& text) {
  gchar* lower = g_utf8_strdown(text.c_str(), -1);
  std::string shown = lower ? lower : text;
  g_free(lower);
  return shown;
}

std::string fieldTextOf(const std::map<std::string, std::string>& texts, const std::string& key) {
  const auto it = texts.find(key);
  return it == texts.end() ? "" : core::trimmedText(it->second);
}

}  // namespace

ConnectPane connectPaneFor(const std::string& id) {
  if (id == "pending") return ConnectPane::pending;
  if (id == "zalo_cn") return ConnectPane::zaloQr;
  if (channelFormKindOf(id)) return ConnectPane::form;
  return ConnectPane::browser;
}

const std::vector<Json>& channelConnectCatalogue() {
  static const std::vector<Json> catalogue{
      {{"id", "zalo_oa"}, {"name", "Zalo OA"}, {"mode", "oauth"}},
      {{"id", "zalo_cn"}, {"name", translateText("Zalo cá nhân")}, {"mode", "qr"}},
      {{"id", "facebook"}, {"name", "Facebook"}, {"mode", "oauth"}},
      {{"id", "instagram"}, {"name", "Instagram"}, {"mode", "oauth"}},
      {{"id", "threads"}, {"name", "Threads"}, {"mode", "oauth"}},
      {{"id", "tiktok"}, {"name", "TikTok"}, {"mode", "oauth"}},
      {{"id", "whatsapp"}, {"name", "WhatsApp"}, {"mode", "form"}},
      {{"id", "telegram"}, {"name", "Telegram"}, {"mode", "form"}},
      {{"id", "youtube"}, {"name", "YouTube"}, {"mode", "oauth"}, {"beta", true}},
      {{"id", "google_location"}, {"name", "Location Map"}, {"mode", "oauth"}},
      {{"id", "website"}, {"name", "Website"}, {"mode", "form"}},
  };
  return catalogue;
}

std::vector<Json> connectPlatforms(const std::optional<Json>& summary) {
  if (summary && summary->is_object()) {
    const auto it = summary->find("platforms");
    if (it != summary->end() && it->is_array()) return mapsIn(*summary, "platforms");
  }
  return channelConnectCatalogue();
}

Json connectPlatformById(const std::vector<Json>& platforms, const std::string& id) {
  for (const Json& platform : platforms) {
    const auto found = platform.find("id");
    if (found != platform.end() && found->is_string() && found->get<std::string>() == id) return platform;
  }
  return Json::object();
}

bool isBetaPlatform(const Json& platform) {
  if (!platform.is_object()) return false;
  const auto it = platform.find("beta");
  return it != platform.end() && it->is_boolean() && it->get<bool>();
}

std::string platformName(const Json& platform) { return jsonText(platform, "name"); }

std::optional<ChannelFormKind> channelFormKindOf(const std::string& id) {
  if (id == "telegram") return ChannelFormKind::telegram;
  if (id == "whatsapp") return ChannelFormKind::whatsapp;
  if (id == "website") return ChannelFormKind::website;
  return std::nullopt;
}

std::vector<ChannelFormField> channelFormFields(ChannelFormKind kind) {
  switch (kind) {
    case ChannelFormKind::website:
      return {{"name", translateText("Tên website / thương hiệu"), true},
              {"display_name", translateText("Tên hiển thị trên khung chat"), false}};
    case ChannelFormKind::whatsapp:
      return {{"name", translateText("Tên kết nối"), true},
              {"phone_number_id", "Phone number ID", true},
              {"waba_id", "WhatsApp Business Account ID", true},
              {"access_token", translateText("Access token (vĩnh viễn)"), true, true}};
    case ChannelFormKind::telegram:
      return {{"bot_token", translateText("Bot token (từ @BotFather)"), true, true},
              {"name", translateText("Tên hiển thị (tuỳ chọn)"), false}};
  }
  return {};
}

const char* channelFormAction(ChannelFormKind kind) {
  switch (kind) {
    case ChannelFormKind::website:
      return "create_website";
    case ChannelFormKind::whatsapp:
      return "connect_whatsapp";
    case ChannelFormKind::telegram:
      return "connect_telegram";
  }
  return "";
}

std::optional<std::string> channelFormMissingText(ChannelFormKind kind,
                                                  const std::map<std::string, std::string>& texts) {
  for (const ChannelFormField& field : channelFormFields(kind)) {
    if (field.required && fieldTextOf(texts, field.key).empty()) {
      return translateText("Nhập {toLowerCase}", {{"toLowerCase", formLowerCase(field.label)}});
    }
  }
  return std::nullopt;
}

Json channelFormParams(ChannelFormKind kind, const std::map<std::string, std::string>& texts) {
  Json params = Json::object();
  for (const ChannelFormField& field : channelFormFields(kind)) params[field.key] = fieldTextOf(texts, field.key);
  return params;
}

ChannelFormAnswer readChannelFormAnswer(const Json& answer) {
  ChannelFormAnswer read;
  const std::string message = jsonText(answer, "message");
  read.doneText = message.empty() ? "Đã kết nối" : message;
  std::string code;
  if (answer.is_object() && answer.contains("embed_code") && !answer["embed_code"].is_null()) {
    code = jsonTextForm(answer["embed_code"]);
  } else if (answer.is_object() && answer.contains("data") && answer["data"].is_object()) {
    const Json& data = answer["data"];
    if (data.contains("embed_code") && !data["embed_code"].is_null()) code = jsonTextForm(data["embed_code"]);
  }
  if (!code.empty()) read.embedCode = std::move(code);
  return read;
}

std::vector<std::size_t> visiblePendingIndices(const std::vector<Json>& items, const std::string& query) {
  const bool everyOne = core::trimmedText(query).empty();
  std::vector<std::size_t> shown;
  shown.reserve(everyOne ? items.size() : 0);
  for (std::size_t index = 0; index < items.size(); ++index) {
    const Json& item = items[index];
    if (everyOne || core::matchesAllWords(jsonText(item, "name") + " " + jsonText(item, "subtitle"), query)) {
      shown.push_back(index);
    }
  }
  return shown;
}

std::string pendingIdOf(const Json& item) { return jsonTextForm(item.value("id", Json())); }

std::string pendingItemSubtitle(const Json& item) {
  std::string line = ChannelPlatformTable::lookup(jsonText(item, "channel_type")).name + " · " +
                     jsonText(item, "subtitle");
  const auto connected = item.is_object() ? item.find("is_connected") : item.end();
  const bool isConnected =
      item.is_object() && connected != item.end() && connected->is_boolean() && connected->get<bool>();
  if (!isConnected) line += " · chưa kết nối";
  return line;
}

std::string activateButtonLabel(std::size_t selected) {
  if (selected == 0) return translateText("Kích hoạt");
  return "Kích hoạt " + std::to_string(selected) + " kênh";
}

bool PendingSelection::holds(const std::string& id) const { return held_.count(id) > 0; }

void PendingSelection::set(const std::string& id, bool selected) {
  if (selected) {
    if (held_.insert(id).second) ids_.push_back(id);
    return;
  }
  if (held_.erase(id) == 0) return;
  ids_.erase(std::find(ids_.begin(), ids_.end(), id));
}

bool PendingSelection::allOf(const std::vector<std::string>& visible) const {
  if (visible.empty()) return false;
  return std::all_of(visible.begin(), visible.end(), [&](const std::string& id) { return holds(id); });
}

void PendingSelection::setAll(const std::vector<std::string>& visible, bool selected) {
  if (selected) {
    for (const std::string& id : visible) set(id, true);
    return;
  }
  // Unticking many at once drops them in one pass over the order.
  std::unordered_set<std::string> dropped;
  for (const std::string& id : visible) {
    if (held_.erase(id) > 0) dropped.insert(id);
  }
  ids_.erase(std::remove_if(ids_.begin(), ids_.end(), [&](const std::string& id) { return dropped.count(id) > 0; }),
             ids_.end());
}

void invalidateChannelLoaders(Scope& scope) {
  if (scope.disposed()) return;
  scope.invalidate(channelListProvider);
  scope.invalidate(pendingChannelsProvider);
}

void countChannels(Scope& scope, std::function<void(std::optional<int>)> done) {
  sendConnectAction(scope, "list", Json::object(), [done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) {
      done(std::nullopt);
      return;
    }
    done(static_cast<int>(channelsOf(outcome.value).size()));
  });
}

void openChannelWebLink(Scope& scope, const std::optional<std::string>& platform,
                        const std::optional<std::string>& channelId,
                        std::function<void(std::optional<std::string>)> done) {
  Json params = Json::object();
  if (platform) params["platform"] = *platform;
  if (channelId) params["channel_id"] = *channelId;
  sendConnectAction(scope, "web_link", std::move(params), [done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) {
      done(server::errorText(*outcome.failure));
      return;
    }
    const Json& answer = outcome.value;
    const std::string url =
        answer.is_object() && answer.contains("url") && !answer["url"].is_null() ? jsonTextForm(answer["url"]) : "";
    if (url.empty()) {
      done(translateText("Không tạo được link"));
      return;
    }
    // Only web addresses reach the browser: anything else the server sends is a failure.
    if (!core::isWebAddress(url)) {
      done(translateText("Không mở được liên kết"));
      return;
    }
    core::openExternally(url, [done](const std::string& error) {
      if (error.empty()) {
        done(std::nullopt);
      } else {
        done(translateText("Không mở được liên kết"));
      }
    });
  });
}

void submitChannelForm(Scope& scope, ChannelFormKind kind, const std::map<std::string, std::string>& texts,
                       std::function<void(std::optional<ChannelFormAnswer>, std::string)> done) {
  sendConnectAction(scope, channelFormAction(kind), channelFormParams(kind, texts),
       [&scope, done = std::move(done)](server::Outcome outcome) {
         if (!outcome.ok()) {
           done(std::nullopt, server::errorText(*outcome.failure));
           return;
         }
         invalidateChannelLoaders(scope);
         done(readChannelFormAnswer(outcome.value), "");
       });
}

void activatePendingChannels(Scope& scope, const std::vector<std::string>& ids,
                             std::function<void(bool, std::string)> done) {
  Json list = Json::array();
  for (const std::string& id : ids) list.push_back(id);
  sendConnectAction(scope, "bulk", Json{{"op", "activate"}, {"ids", std::move(list)}},
       [&scope, done = std::move(done)](server::Outcome outcome) {
         if (!outcome.ok()) {
           done(false, server::errorText(*outcome.failure));
           return;
         }
         invalidateChannelLoaders(scope);
         const std::string message = jsonText(outcome.value, "message");
         done(true, message.empty() ? "Đã kích hoạt" : message);
       });
}

}  // namespace qv::channels
