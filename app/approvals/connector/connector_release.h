// The release feed: "latest.json" in the vendor's feed folder (a setting of the build) tells the
// newest connector build for this machine, with its size and SHA-256.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::connector {

inline constexpr std::int64_t kFeedConnectMs = 8'000;
inline constexpr std::int64_t kFeedAnswerMs = 15'000;

struct ConnectorRelease {
  std::string version;
  std::string key;
  std::string url;  // the feed folder + "/" + the entry's "path"
  std::int64_t size = 0;
  std::string sha256;
  bool operator==(const ConnectorRelease&) const = default;
};

// -1, 0 or 1; parts split at ".", "+" and "-", a part that is not a decimal integer counts as 0,
// a missing one as 0.
int compareVersions(const std::string& a, const std::string& b);

// The trimmed output of "uname -m"; empty when it fails.
void machineArchitecture(std::function<void(std::string)> done);

// A malformed feed: "files" not a list, or the chosen entry's "size" not a number.
struct MalformedFeed {
  std::string message;
  bool operator==(const MalformedFeed&) const = default;
};
// The release, none (no usable entry for this machine), or the feed's fault.
using ReleaseLookup = std::variant<std::optional<ConnectorRelease>, MalformedFeed>;

// The entry of feed for the architecture ("aarch64"/"arm64" prefer the arm keys, every other
// the x86-64 ones) that has a SHA-256.
ReleaseLookup releaseFromFeed(const Json& feed, const std::string& feedFolder, const std::string& architecture);

// GETs feedFolder + "/latest.json" (https, or http on this machine only) and picks this
// machine's build. An unreachable or refused feed gives none.
void fetchConnectorRelease(const std::string& feedFolder, std::function<void(ReleaseLookup)> done);

// The feed folder of this build; tests point it at their own server.
extern const StateHolder<std::string> connectorFeedProvider;
// The release while it loads (loaded false), then the lookup's release (none on a fault too).
struct ConnectorReleaseLoad {
  bool loaded = false;
  std::optional<ConnectorRelease> release;
  bool operator==(const ConnectorReleaseLoad&) const = default;
};
// Fetched once while watched; the card's re-check invalidates it so that it runs again.
extern const Holder<ConnectorReleaseLoad> connectorReleaseProvider;

}  // namespace qv::connector
