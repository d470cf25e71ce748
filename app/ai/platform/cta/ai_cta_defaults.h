// The company's contact defaults (phone, Zalo, Messenger, e-mail, sign-up page) that prefill the
// links of call-to-action buttons. Kept per server address for the life of the process once the
// server gave some; a failure gives an empty map that is not kept, so the next call asks again.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/server/server_api_client.h"

namespace qv::ai {

inline constexpr const char* kChatModulePath = "api/v1/app/api-chat";

using CtaDefaults = std::map<std::string, std::string>;

// The string entries of the answer's "data" map, or of the answer itself when "data" is no map.
CtaDefaults ctaDefaultsFromAnswer(const Json& answer);

// done runs once, on the interface thread, with the defaults or an empty map.
void loadCtaDefaults(const server::ApiClient& api, const std::string& serverAddress,
                     std::function<void(CtaDefaults)> done);
// The same with the asking step given: what loadCtaDefaults does around ApiClient::call.
void loadCtaDefaultsThrough(const std::string& serverAddress,
                            const std::function<void(server::OutcomeCallback)>& ask,
                            std::function<void(CtaDefaults)> done);
// Forgets every kept map (an account's close).
void forgetCtaDefaults();

}  // namespace qv::ai
