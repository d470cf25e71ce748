/*
 * Builds new call and state values from old ones plus a set of changes, and turns loosely typed
 * JSON into text and lists. Both copyWith methods copy the whole object and then overwrite the
 * fields for which a value was given, so the original stays as it was. The JSON readers check the
 * type before they read, so a missing or null member gives an empty result and not an exception.
 */
#include "app/calls/center/calls_center_state.h"


#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

// Serves fields that are plain values. For an optional field T would be deduced in two different
// ways and the call would not compile, hence the separate ifs in copyWith.
template <class T>
void take(T& field, const std::optional<T>& value) {
  if (value) field = *value;
}

std::string twoDigits(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

CallCenterCall CallCenterCall::copyWith(const Changes& changes) const {
  CallCenterCall next = *this;
  take(next.phase, changes.phase);
  if (changes.answeredAt) next.answeredAt = changes.answeredAt;
  if (changes.endedAt) next.endedAt = changes.endedAt;
  take(next.muted, changes.muted);
  if (changes.deviceName) next.deviceName = changes.deviceName;
  if (changes.dialStatus) next.dialStatus = changes.dialStatus;
  if (changes.talkSeconds) next.talkSeconds = changes.talkSeconds;
  // Tests whether a value was given, not what it is: a given false is stored too.
  if (changes.answered) next.answered = changes.answered;
  take(next.recording, changes.recording);
  return next;
}

std::string CallCenterCall::displayName() const {
  const std::string shown = name ? core::trimmedText(*name) : std::string();
  if (!shown.empty()) return shown;
  if (!phone.empty()) return phone;
  return core::translateText("Khách hàng");
}

CallCenterState CallCenterState::copyWith(const Changes& changes) const {
  CallCenterState next = *this;
  take(next.loaded, changes.loaded);
  take(next.enabled, changes.enabled);
  take(next.permissions, changes.permissions);
  take(next.agentStatus, changes.agentStatus);
  take(next.statsToday, changes.statsToday);
  take(next.dispositions, changes.dispositions);
  if (changes.currentCall) next.currentCall = changes.currentCall;
  if (changes.error) next.error = changes.error;
  take(next.historyRevision, changes.historyRevision);
  take(next.androidDevices, changes.androidDevices);
  // The clears have to stay after the assignments; that order is what makes them win over a call
  // or error in the same changes.
  if (changes.clearCall) next.currentCall.reset();
  if (changes.clearError) next.error.reset();
  return next;
}

bool moduleEnabled(const CallCenterState& state) {
  if (!state.permissions.is_object()) return false;
  auto found = state.permissions.find("module");
  // The type is checked before get, which throws on a mismatch. A 1 or the text "true" therefore
  // counts as not enabled.
  return found != state.permissions.end() && found->is_boolean() && found->get<bool>();
}

bool hasCallInProgress(const CallCenterState& state) {
  return state.currentCall && state.currentCall->phase != CallPhase::wrapUp;
}

// "+84 90-12" gives "849012": a leading plus is lost as well.
std::string digitsOnly(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

std::string formatCallClock(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int64_t hours = seconds / 3600;
  // For 3725 the 62 whole minutes leave 2 after % 60 and 5 seconds remain, so "02:05" follows the
  // hour 1.
  const std::string minutesAndSeconds = twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
  return hours > 0 ? std::to_string(hours) + ":" + minutesAndSeconds : minutesAndSeconds;
}

Json mapListOf(const Json& value) {
  Json maps = Json::array();
  if (!value.is_array()) return maps;
  for (const Json& entry : value) {
    if (entry.is_object()) maps.push_back(entry);
  }
  return maps;
}

std::string textForm(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

std::optional<std::string> memberText(const Json& map, const char* key) {
  if (!map.is_object()) return std::nullopt;
  const auto found = map.find(key);
  // Absent and null are treated alike, but an empty text counts as present and comes back as "".
  if (found == map.end() || found->is_null()) return std::nullopt;
  return textForm(*found);
}

}  // namespace qv::calls
