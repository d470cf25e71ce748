// Opens the system's screen-recording privacy settings for the call screens' screen-sharing hint.
// Only a desktop whose host answers the screen channel does anything; every failure, a missing
// handler included, is silent.
#pragma once

#include <functional>

namespace qv::settings {

inline constexpr char kScreenChannel[] = "quorvel/screen";
inline constexpr char kOpenPrivacySettingsMethod[] = "openPrivacySettings";

// done (may be empty) runs once the host has answered or failed, on a later main-loop turn.
void openScreenPrivacySettings(std::function<void()> done = {});

}  // namespace qv::settings
