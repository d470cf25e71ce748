// An in-app call as the call screens see it (`AppCall`), its copy rule, and what the call room
// publishes (`CallRoomState`).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "app/core/core_enums.h"

namespace qv::calls {

// Times are wall-clock epoch milliseconds.
struct AppCall {
  std::string callId;
  std::string conversationId;
  bool video = false;
  bool group = false;
  core::ICallPhase phase = core::ICallPhase::outgoing;
  std::string peerName;
  std::optional<std::string> peerAvatarUrl;
  std::optional<std::int64_t> connectedAt;
  bool muted = false;
  bool cameraOn = false;
  std::optional<std::string> endReason;
  // An empty text means no notice: a notice is withdrawn by setting it to "".
  std::optional<std::string> mediaNotice;
  std::optional<std::set<std::string>> ringingUserIds;  // none: the server sent no list
  int unreachedCount = 0;
  bool recording = false;
  std::optional<std::string> recordingStartedBy;
  std::optional<std::int64_t> recordingStartedAt;
  bool canRecord = false;

  bool operator==(const AppCall&) const = default;

  // What a copy changes. A member left unset keeps the old value, so nothing goes back to none
  // this way, except the recording's start, which clearRecordingStartedAt drops (it wins over a
  // start given beside it). The conversation, the kind of call and the peer never change.
  struct Changes {
    std::optional<std::string> callId;
    std::optional<core::ICallPhase> phase;
    std::optional<std::int64_t> connectedAt;
    std::optional<bool> muted;
    std::optional<bool> cameraOn;
    std::optional<std::string> endReason;
    std::optional<std::string> mediaNotice;
    std::optional<std::set<std::string>> ringingUserIds;
    std::optional<int> unreachedCount;
    std::optional<bool> recording;
    std::optional<std::string> recordingStartedBy;
    std::optional<std::int64_t> recordingStartedAt;
    std::optional<bool> canRecord;
    bool clearRecordingStartedAt = false;
  };
  AppCall copyWith(const Changes& changes) const;

  // The notice to show: none for an empty one.
  std::optional<std::string> shownNotice() const;
};

// Changes set member by member: a designated initializer would have to name every member.
template <class F>
AppCall::Changes changesOf(F set) {
  AppCall::Changes changes;
  set(changes);
  return changes;
}

// Every publication raises the revision by one, also with the same call: screens that follow the
// media room (participants, tracks, speakers) watch the revision, the others the call.
struct CallRoomState {
  std::optional<AppCall> call;
  std::uint64_t revision = 0;

  bool operator==(const CallRoomState&) const = default;
  CallRoomState published(std::optional<AppCall> next) const { return {std::move(next), revision + 1}; }
};

}  // namespace qv::calls
