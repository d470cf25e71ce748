// What the call panel shows, told from the call and the room without widgets: the status line,
// the recording badge, the tiles of a group call and how they are laid out, and the tracks of a
// participant as the room client reports them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/calls/room/calls_room_call.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

inline constexpr int kGroupTileLimit = 9;
inline constexpr int64_t kLongestShownSeconds = 359999;

// Seconds as minutes ":" seconds, each at least two digits; minutes never wrap into hours.
std::string minutesSeconds(int64_t seconds);

struct StatusLine {
  std::string text;
  bool ended = false;  // light red
};
// remoteCount: remote participants in the room; memberCount: the conversation's members (0 while
// it is not loaded).
StatusLine callStatusLine(const AppCall& call, int remoteCount, int memberCount, int64_t nowMs);

// "Đang ghi {t}{by}", t counted from the recording's start (0 when unknown) within 0 ... 359999 s.
std::string recordingBadgeText(const AppCall& call, int64_t nowMs);

// A participant's tracks as the room client reports them ({"publications": [...]}): the texture of
// a published, unmuted and subscribed (or local) video of that source; 0 when there is none.
int64_t participantVideoTrack(const Json& participant);
int64_t screenShareTrackOf(const Json& participant);
bool hasPublishedTrack(const Json& participant, const std::string& source);
// The first remote participant with a screen share, or none.
std::optional<Json> remoteScreenSharer(const std::vector<Json>& remotes);
// Whether the local participant publishes an unmuted screen share.
bool isPresenting(const Json& local);
// Whether the participant's first audio track is muted (no audio track counts as muted).
bool microphoneMuted(const Json& participant);

// One tile of a group call's grid.
struct ParticipantTileData {
  std::string name;
  std::optional<std::string> avatarFile;
  std::optional<std::string> avatarUrl;
  int64_t videoTrack = 0;
  bool isLocal = false;
  bool micMuted = false;
  bool speaking = false;
  std::optional<std::string> status;
  int overflowCount = 0;

  bool operator==(const ParticipantTileData&) const = default;
};

struct CallMember {
  std::string name;
  std::optional<std::string> avatarFile;
  std::optional<std::string> avatarUrl;
};
using MemberLookup = std::function<std::optional<CallMember>(const std::string& userId)>;

// This user first, then the room's remote participants in order, then the members still ringing
// ("Đang đổ chuông…") as far as nine tiles go, then one tile counting those left out.
std::vector<ParticipantTileData> groupCallTiles(const AppCall& call, const Json& local, const std::vector<Json>& remotes,
                                                const std::string& currentUserId, const MemberLookup& members);

struct GridLayout {
  int columns = 1;
  int rows = 1;
  double tileWidth = 0;
  double tileHeight = 0;  // tileWidth x 3 / 4
};
inline constexpr double kTileGap = 8;
// The column count that gives the largest 4:3 tiles 8 px apart in the inner area.
GridLayout groupGridLayout(int tiles, double innerWidth, double innerHeight);

struct PanelSize {
  int width = 0;
  int height = 0;
};
// The floating panel's size when not full: group 440 x 480, 1-1 video 400 x 520, 1-1 audio 320 x 400.
PanelSize floatingPanelSize(const AppCall& call);

}  // namespace qv::calls
