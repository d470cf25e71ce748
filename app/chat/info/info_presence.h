// Who is online, per open account: the presence map the member lists show and the refresh that
// asks the server ("get_users_presence") only for ids not asked about within a maximum age.
// Interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/info/info_rules.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_notifier.h"

namespace qv::server {
class ApiClient;
}

namespace qv::chat {

using PresenceMap = std::map<std::string, UserPresence>;

class PresenceController {
 public:
  static constexpr std::int64_t kDefaultMaxAgeMs = 45'000;

  explicit PresenceController(std::shared_ptr<const server::ApiClient> api);
  ~PresenceController();
  PresenceController(const PresenceController&) = delete;
  PresenceController& operator=(const PresenceController&) = delete;

  ValueNotifier<PresenceMap>& presence() { return presence_; }
  // Asks for the distinct, non-empty ids last asked about more than maxAgeMs ago (or never);
  // their request times are set before the request goes out and dropped again when it fails.
  void refreshPresence(const std::vector<std::string>& userIds, std::int64_t maxAgeMs = kDefaultMaxAgeMs);

 private:
  void apply(const Json& answer);

  std::shared_ptr<const server::ApiClient> api_;
  ValueNotifier<PresenceMap> presence_{PresenceMap{}};
  std::map<std::string, std::int64_t> askedAt_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The presence controller of the open account.
extern const Holder<std::shared_ptr<PresenceController>> presenceProvider;

}  // namespace qv::chat
