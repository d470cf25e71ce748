/*
 * Turns a call snapshot, the room client's participant JSON and a time given by the caller into
 * plain values: texts, track ids, tiles and sizes. No state is kept between calls, so a changing
 * clock text needs a fresh call with a newer nowMs. Questions about tracks go through
 * publications(), which reads a malformed participant as one without tracks. groupCallTiles builds
 * on those answers and on the member lookup, while groupGridLayout needs only a tile count and an
 * area.
 */
#include "app/calls/room/calls_room_panel_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/core_translate.h"

namespace qv::calls {

using core::ICallPhase;

// 3725 s gives "62:05" and 5 s gives "00:05". The callers here pass values already held at 0 or
// above; a negative one would put a minus sign into the text.
std::string minutesSeconds(int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

namespace {

// An unset start counts as 0, and so does a start later than nowMs, which a clock set back can
// cause. Part seconds are dropped: 1999 ms is 1 s.
int64_t secondsSince(std::optional<int64_t> startMs, int64_t nowMs) {
  return startMs ? std::max<int64_t>(0, (nowMs - *startMs) / 1000) : 0;
}

// Carries its own leading separator, so it can be appended as it is and vanishes when everyone was
// reached.
std::string offlinePart(const AppCall& call) {
  return call.unreachedCount > 0 ? " · " + std::to_string(call.unreachedCount) + " người offline" : "";
}

// The order of the tests matters. An empty callId means the server has not yet named the call. For
// a group, a set of ringing ids that is present but empty says that no device rings, while an
// unset one says nothing is known, so the text falls back to the number of members, or to the
// plain ringing text when that is 0 too.
std::string outgoingText(const AppCall& call, int others) {
  if (call.callId.empty()) return core::translateText("Đang kết nối…");
  if (!call.group) return core::translateText("Đang đổ chuông…");
  if (call.ringingUserIds && !call.ringingUserIds->empty()) {
    return core::translateText("Đang đổ chuông {length} người{off}",
                               {{"length", std::to_string(call.ringingUserIds->size())}, {"off", offlinePart(call)}});
  }
  if (call.ringingUserIds) return core::translateText("Đang gọi… chưa máy nào đổ chuông") + offlinePart(call);
  if (others > 0) return "Đang gọi " + std::to_string(others) + " thành viên…";
  return core::translateText("Đang đổ chuông…");
}

// The result refers into participant, so the participant must outlive it. The fallback is static
// for the same reason: a local array would be gone on return.
const Json& publications(const Json& participant) {
  static const Json none = Json::array();
  if (!participant.is_object()) return none;
  auto it = participant.find("publications");
  return it != participant.end() && it->is_array() ? *it : none;
}

int64_t trackOf(const Json& participant, const std::string& source) {
  for (const Json& p : publications(participant)) {
    if (p.value("kind", "") != "video" || p.value("source", "") != source || p.value("muted", false)) continue;
    // Read as Json first, so a null or a text in textureId is passed over instead of being
    // converted. A texture of 0 counts as none, and the search goes on with the next publication.
    const Json texture = p.value("textureId", Json());
    if (texture.is_number_integer() && texture.get<int64_t>() != 0) return texture.get<int64_t>();
  }
  return 0;
}

}  // namespace

StatusLine callStatusLine(const AppCall& call, int remoteCount, int memberCount, int64_t nowMs) {
  switch (call.phase) {
    case ICallPhase::incoming:
    // Takes this user off the count: 5 members give 4 others. The max keeps an unloaded
    // conversation (0 members) at 0 instead of -1.
    case ICallPhase::outgoing: return {outgoingText(call, std::max(0, memberCount - 1))};
    case ICallPhase::connecting: return {core::translateText("Đang kết nối…")};
    case ICallPhase::active: {
      std::string text = minutesSeconds(secondsSince(call.connectedAt, nowMs));
      // remoteCount leaves this user out, so 3 remote participants read as 4 people.
      if (call.group) text += " · " + std::to_string(remoteCount + 1) + " người trong cuộc gọi";
      return {text};
    }
    case ICallPhase::ended:
      // The one case that sets StatusLine::ended. An empty reason is treated like a missing one.
      return {call.endReason && !call.endReason->empty() ? *call.endReason : core::translateText("Đã kết thúc"), true};
  }
  return {};
}

std::string recordingBadgeText(const AppCall& call, int64_t nowMs) {
  // The cap of 359999 s reads "5999:59", so a wrong start time cannot make the badge grow without
  // limit.
  const int64_t seconds = std::min(kLongestShownSeconds, secondsSince(call.recordingStartedAt, nowMs));
  const std::string by =
      call.recordingStartedBy && !call.recordingStartedBy->empty() ? " · " + *call.recordingStartedBy : "";
  return core::translateText("Đang ghi {t}{by}", {{"t", minutesSeconds(seconds)}, {"by", by}});
}

int64_t participantVideoTrack(const Json& participant) { return trackOf(participant, "camera"); }
int64_t screenShareTrackOf(const Json& participant) { return trackOf(participant, "screen_share"); }

// Looser than trackOf: neither the kind nor the texture is looked at, so a share counts before its
// picture has arrived.
bool hasPublishedTrack(const Json& participant, const std::string& source) {
  // begin and end come from two calls, which works only because publications() returns a reference
  // to the same array both times.
  return std::any_of(publications(participant).begin(), publications(participant).end(), [&](const Json& p) {
    return p.value("source", "") == source && !p.value("muted", false);
  });
}

std::optional<Json> remoteScreenSharer(const std::vector<Json>& remotes) {
  for (const Json& remote : remotes) {
    if (hasPublishedTrack(remote, "screen_share")) return remote;
  }
  return std::nullopt;
}

bool isPresenting(const Json& local) { return hasPublishedTrack(local, "screen_share"); }

bool microphoneMuted(const Json& participant) {
  // The first audio publication decides, whatever its source; later ones are not looked at.
  for (const Json& p : publications(participant)) {
    if (p.value("kind", "") == "audio") return p.value("muted", false);
  }
  return true;
}

std::vector<ParticipantTileData> groupCallTiles(const AppCall& call, const Json& local, const std::vector<Json>& remotes,
                                                const std::string& currentUserId, const MemberLookup& members) {
  const bool ended = call.phase == ICallPhase::ended;
  // Calling an empty std::function throws, so a missing lookup is answered here as "no such
  // member".
  const auto member = [&](const std::string& id) { return members ? members(id) : std::nullopt; };
  std::vector<ParticipantTileData> tiles;
  ParticipantTileData own;
  own.name = core::translateText("Bạn");
  if (const auto row = member(currentUserId)) {
    own.avatarFile = row->avatarFile;
    own.avatarUrl = row->avatarUrl;
  }
  // The own tile takes camera and mute from the call's state, not from the publications. Once the
  // call has ended, its tile and the remote ones carry no texture.
  own.videoTrack = call.cameraOn && !ended ? participantVideoTrack(local) : 0;
  own.isLocal = true;
  own.micMuted = call.muted;
  own.speaking = local.is_object() && local.value("speaking", false);
  tiles.push_back(own);

  std::set<std::string> inRoom;
  for (const Json& remote : remotes) {
    const std::string identity = remote.value("identity", "");
    // Someone who has joined may still be listed as ringing; this set keeps them from getting a
    // second tile.
    inRoom.insert(identity);
    ParticipantTileData tile;
    const auto row = member(identity);
    const std::string ownName = remote.value("name", "");
    // The member's name comes first, then the name given in the room, then a general word, so a
    // remote tile has a name even for an unknown identity.
    tile.name = row && !row->name.empty() ? row->name : !ownName.empty() ? ownName : core::translateText("Thành viên");
    if (row) {
      tile.avatarFile = row->avatarFile;
      tile.avatarUrl = row->avatarUrl;
    }
    tile.videoTrack = ended ? 0 : participantVideoTrack(remote);
    tile.micMuted = microphoneMuted(remote);
    tile.speaking = remote.value("speaking", false);
    tiles.push_back(tile);
  }

  if (ended || !call.ringingUserIds || call.ringingUserIds->empty()) return tiles;
  std::vector<std::string> ringing;
  for (const std::string& id : *call.ringingUserIds) {
    if (id != currentUserId && !inRoom.count(id)) ringing.push_back(id);
  }
  const int freeSlots = kGroupTileLimit - static_cast<int>(tiles.size());
  // When the ringing members do not fit, one slot is kept for the counting tile. With 4 tiles so
  // far, 5 slots are free: 5 ringing are shown in full, while 8 ringing give 4 tiles and one that
  // counts the other 4. People in the room are not cut, so with 9 of them no ringing member is
  // shown and the counting tile comes as a tenth.
  const int shown = static_cast<int>(ringing.size()) <= freeSlots ? static_cast<int>(ringing.size())
                                                                  : std::max(0, freeSlots - 1);
  for (int i = 0; i < shown; ++i) {
    ParticipantTileData tile;
    const auto row = member(ringing[i]);
    tile.name = row && !row->name.empty() ? row->name : core::translateText("Thành viên");
    if (row) {
      tile.avatarFile = row->avatarFile;
      tile.avatarUrl = row->avatarUrl;
    }
    tile.status = "Đang đổ chuông…";
    tiles.push_back(tile);
  }
  if (shown < static_cast<int>(ringing.size())) {
    ParticipantTileData overflow;
    overflow.overflowCount = static_cast<int>(ringing.size()) - shown;
    tiles.push_back(overflow);
  }
  return tiles;
}

// Tries each column count and keeps the one with the widest tile. 4 tiles in 808 x 608: one column
// allows about 195 px, two allow 400, three 264 and four 196, so the result is 2 x 2 tiles of 400
// x 300.
GridLayout groupGridLayout(int tiles, double innerWidth, double innerHeight) {
  GridLayout best;
  if (tiles <= 0) return best;
  double bestWidth = -1;
  for (int c = 1; c <= tiles; ++c) {
    // Division rounded up: 5 tiles in 2 columns need 3 rows.
    const int r = (tiles + c - 1) / c;
    const double byColumns = (innerWidth - (c - 1) * kTileGap) / c;
    // The height left for a row, turned into the width a 4:3 tile of that height would have, so
    // that both limits compare as widths.
    const double byRows = (innerHeight - (r - 1) * kTileGap) / r * 4.0 / 3.0;
    const double candidate = std::min(byColumns, byRows);
    // Strictly greater, so on a tie the smaller column count stays.
    if (candidate > bestWidth) {
      bestWidth = candidate;
      best.columns = c;
      best.rows = r;
    }
  }
  // In an area smaller than its gaps the widths come out negative; the tiles then get size 0.
  best.tileWidth = std::max(0.0, bestWidth);
  best.tileHeight = best.tileWidth * 3.0 / 4.0;
  return best;
}

PanelSize floatingPanelSize(const AppCall& call) {
  // Group is tested before video, so a group video call gets the group size.
  if (call.group) return {440, 480};
  return call.video ? PanelSize{400, 520} : PanelSize{320, 400};
}

}  // namespace qv::calls
