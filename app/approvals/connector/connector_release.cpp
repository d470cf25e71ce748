#include "app/approvals/connector/connector_release.h"

#include <glib.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/approvals/connector/connector_client.h"
#include "app/approvals/connector/connector_command.h"
#include "app/approvals/connector/connector_http.h"
#include "app/core/core_background_task.h"
#include "app/core/core_text_trim.h"

namespace qv::connector {

namespace {

std::vector<std::int64_t> versionParts(const std::string& version) {
  std::vector<std::int64_t> parts;
  std::string part;
  auto take = [&] {
    bool digits = !part.empty() && part.size() < 19;
    for (char c : part) digits = digits && c >= '0' && c <= '9';
    parts.push_back(digits ? std::stoll(part) : 0);
    part.clear();
  };
  for (char c : version) {
    if (c == '.' || c == '+' || c == '-') {
      take();
    } else {
      part += c;
    }
  }
  take();
  return parts;
}

std::string withoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

const StateHolder<std::string> connectorFeedProvider{"connectorFeedProvider", std::string(QV_CONNECTOR_FEED_URL)};

int compareVersions(const std::string& a, const std::string& b) {
  const std::vector<std::int64_t> left = versionParts(a);
  const std::vector<std::int64_t> right = versionParts(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::int64_t x = i < left.size() ? left[i] : 0;
    const std::int64_t y = i < right.size() ? right[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

void machineArchitecture(std::function<void(std::string)> done) {
  runConnectorCommand("uname", {"-m"}, [done = std::move(done)](std::optional<CommandResult> result) {
    done(result && result->exitCode == 0 ? core::trimmedText(result->out) : "");
  });
}

ReleaseLookup releaseFromFeed(const Json& feed, const std::string& feedFolder, const std::string& architecture) {
  std::map<std::string, Json> index;
  if (const auto files = feed.find("files"); files != feed.end() && !files->is_null()) {
    if (!files->is_array()) return MalformedFeed{"\"files\" is not a list"};
    for (const Json& item : *files) {
      if (!item.is_object() || !item.contains("key") || item["key"].is_null()) continue;
      index[connectorText(item["key"])] = item;
    }
  }
  gchar* lower = g_ascii_strdown(architecture.c_str(), -1);
  const std::string arch = lower;
  g_free(lower);
  const bool arm = arch == "aarch64" || arch == "arm64";
  const std::array<const char*, 2> keys = arm ? std::array<const char*, 2>{"linux-aarch64-tgz", "linux-arm64-tgz"}
                                              : std::array<const char*, 2>{"linux-x86_64-tgz", "linux-x64-tgz"};
  for (const char* key : keys) {
    const auto found = index.find(key);
    if (found == index.end()) continue;
    const Json& entry = found->second;
    const std::string sha = entry.contains("sha256") ? connectorText(entry["sha256"]) : "";
    if (sha.empty()) continue;
    ConnectorRelease release;
    release.key = key;
    const std::string own = entry.contains("version") ? connectorText(entry["version"]) : "";
    release.version = !own.empty() ? own : (feed.contains("version") ? connectorText(feed["version"]) : "");
    release.url = withoutTrailingSlashes(feedFolder) + "/" + (entry.contains("path") ? connectorText(entry["path"]) : "");
    if (const auto size = entry.find("size"); size != entry.end() && !size->is_null()) {
      if (!size->is_number()) return MalformedFeed{"\"size\" is not a number"};
      release.size = static_cast<std::int64_t>(std::trunc(size->get<double>()));
    }
    release.sha256 = sha;
    return std::optional<ConnectorRelease>(std::move(release));
  }
  return std::optional<ConnectorRelease>();
}

void fetchConnectorRelease(const std::string& feedFolder, std::function<void(ReleaseLookup)> done) {
  const std::string url = withoutTrailingSlashes(feedFolder) + "/latest.json";
  if (!isSafeFeedAddress(url)) {
    g_warning("[connector] feed refused, not https: %s", url.c_str());
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<std::function<void(ReleaseLookup)>> call(static_cast<std::function<void(ReleaseLookup)>*>(data));
          (*call)(std::optional<ConnectorRelease>());
          return G_SOURCE_REMOVE;
        },
        new std::function<void(ReleaseLookup)>(std::move(done)));
    return;
  }
  HttpRequest request;
  request.url = url;
  request.receiveTimeoutMs = kFeedAnswerMs;
  request.receiveTimeoutCoversBody = false;
  request.acceptEveryStatus = true;
  request.followRedirects = false;
  sendOnOwnClient(std::move(request), kFeedConnectMs, "", [feedFolder, done](HttpResult result) {
    if (!result.ok() || result.response.status != 200) {
      if (!result.ok()) g_message("[connector] feed not read: %s", describeHttpError(*result.error).c_str());
      return done(std::optional<ConnectorRelease>());
    }
    auto body = std::make_shared<std::string>(std::move(result.response.body));
    core::runInBackground<Json>(
        [body] { return Json::parse(*body, nullptr, false); },
        [feedFolder, done](Json& feed) {
          if (!feed.is_object()) return done(std::optional<ConnectorRelease>());
          machineArchitecture([feed, feedFolder, done](std::string architecture) {
            done(releaseFromFeed(feed, feedFolder, architecture));
          });
        },
        [done](const std::string&) { done(std::optional<ConnectorRelease>()); });
  });
}

const Holder<ConnectorReleaseLoad> connectorReleaseProvider{
    "connectorReleaseProvider",
    [](Ref& ref) {
      const std::string feed = ref.watch(connectorFeedProvider);
      auto emit = ref.emitter<ConnectorReleaseLoad>();
      fetchConnectorRelease(feed, [emit](ReleaseLookup lookup) {
        ConnectorReleaseLoad load;
        load.loaded = true;
        if (auto* release = std::get_if<std::optional<ConnectorRelease>>(&lookup)) load.release = *release;
        emit(std::move(load));
      });
      return ConnectorReleaseLoad{};
    },
    WhenUnheard::stop};

}  // namespace qv::connector
