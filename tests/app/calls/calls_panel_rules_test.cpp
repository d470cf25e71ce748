// What the call panel reads from a call and its room: the status line by phase, the recording
// badge, the tracks of a participant, the tiles of a group call and their grid.
#include <gtest/gtest.h>

#include "app/calls/room/calls_room_panel_rules.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

// A fixed present time passed to each rule, so durations come out the same on every run.
constexpr int64_t kNow = 1'800'000'000'000;

// Starting point for the tests below, which set the phase and change the fields that matter to
// them.
AppCall groupCall() {
  AppCall call;
  call.callId = "c1";
  call.group = true;
  call.video = true;
  return call;
}

TEST(CallStatusLine, EachPhaseReadsAsItsTableSays) {
  // Each variant is a copy of an earlier one with one or two fields changed, so an edit to an
  // early variant also reaches those copied from it afterwards.
  AppCall outgoing = groupCall();
  outgoing.phase = ICallPhase::outgoing;
  AppCall connecting = outgoing;
  connecting.callId.clear();
  AppCall ringing = outgoing;
  ringing.ringingUserIds = std::set<std::string>{"u2", "u3", "u4"};
  ringing.unreachedCount = 2;
  AppCall nobodyRinging = ringing;
  // An empty set and an unset one read differently. Empty means that ringing is tracked and no
  // device rings; unset, as in noList, falls back to the member count.
  nobodyRinging.ringingUserIds = std::set<std::string>{};
  AppCall noList = outgoing;
  AppCall oneToOne = outgoing;
  oneToOne.group = false;
  AppCall active = outgoing;
  active.phase = ICallPhase::active;
  // 65 seconds before kNow, which reads as 01:05.
  active.connectedAt = kNow - 65'000;
  AppCall activeOneToOne = active;
  activeOneToOne.group = false;
  AppCall noStart = activeOneToOne;
  noStart.connectedAt.reset();
  AppCall ended = active;
  ended.phase = ICallPhase::ended;
  ended.endReason = "Không có người nghe";
  AppCall endedPlain = ended;
  endedPlain.endReason.reset();
  AppCall joining = active;
  joining.phase = ICallPhase::connecting;

  // The two counts differ in whom they include. Remotes leave out this user, so 2 remotes read as
  // 3 people in the call; members include this user, so 6 members read as 5 being called. A member
  // count of 0 means unknown and gives the plain ringing text.
  const struct {
    const char* what;
    AppCall call;
    int remotes;
    int members;
    const char* text;
    bool red;
  } cases[] = {
      {"no call id yet", connecting, 0, 6, "Đang kết nối…", false},
      {"ringing three, two offline", ringing, 0, 6, "Đang đổ chuông 3 người · 2 người offline", false},
      {"after the ring watch", nobodyRinging, 0, 6, "Đang gọi… chưa máy nào đổ chuông · 2 người offline", false},
      {"no list, members known", noList, 0, 6, "Đang gọi 5 thành viên…", false},
      {"no list, members unknown", noList, 0, 0, "Đang đổ chuông…", false},
      {"one to one", oneToOne, 0, 0, "Đang đổ chuông…", false},
      {"connecting", joining, 0, 0, "Đang kết nối…", false},
      {"group, 65 s in", active, 2, 6, "01:05 · 3 người trong cuộc gọi", false},
      {"one to one, 65 s in", activeOneToOne, 1, 0, "01:05", false},
      {"no connection time", noStart, 1, 0, "00:00", false},
      {"ended with a reason", ended, 0, 0, "Không có người nghe", true},
      {"ended without one", endedPlain, 0, 0, "Đã kết thúc", true},
  };
  for (const auto& c : cases) {
    const StatusLine line = callStatusLine(c.call, c.remotes, c.members, kNow);
    EXPECT_EQ(line.text, c.text) << c.what;
    EXPECT_EQ(line.ended, c.red) << c.what;
  }
}

TEST(RecordingBadge, TheTimeCountsMinutesWithoutHoursAndStopsAtItsLongest) {
  // Minutes run past 59 without turning into hours: 6,000 s is 100:00. The longest text is
  // 5999:59, so 400,000 s, which would be 6666:40, stops there. A start 30 s in the future reads
  // as 00:00, and an empty name adds no separator.
  const struct {
    std::optional<int64_t> startedSecondsAgo;
    std::optional<std::string> by;
    const char* text;
  } cases[] = {
      {6000, "Bạn", "Đang ghi 100:00 · Bạn"},
      {5400, std::nullopt, "Đang ghi 90:00"},
      {400000, "An", "Đang ghi 5999:59 · An"},
      {std::nullopt, "", "Đang ghi 00:00"},
      {-30, std::nullopt, "Đang ghi 00:00"},
  };
  for (const auto& c : cases) {
    AppCall call = groupCall();
    call.recording = true;
    call.recordingStartedBy = c.by;
    // A missing start stays unset, which must read as 00:00 and not as the time since zero.
    if (c.startedSecondsAgo) call.recordingStartedAt = kNow - *c.startedSecondsAgo * 1000;
    EXPECT_EQ(recordingBadgeText(call, kNow), c.text);
  }
}

// The name is left empty, so any name on a tile has to come from the member lookup or the default.
Json participant(const std::string& identity, Json publications, bool speaking = false) {
  return {{"identity", identity}, {"name", ""}, {"speaking", speaking}, {"publications", std::move(publications)}};
}

// A null texture stands for a publication that has no pictures yet.
Json publication(const char* kind, const char* source, bool muted, Json texture) {
  return {{"kind", kind}, {"source", source}, {"muted", muted}, {"textureId", std::move(texture)}};
}

TEST(ParticipantTracks, OnlyAnUnmutedTrackWithPicturesOfItsSourceCounts) {
  const Json camera = participant("u2", {publication("audio", "microphone", false, nullptr),
                                         publication("video", "camera", false, 7)});
  const Json mutedCamera = participant("u3", {publication("video", "camera", true, 8)});
  const Json sharer = participant("u4", {publication("audio", "microphone", true, nullptr),
                                         publication("video", "screen_share", false, 9)});
  EXPECT_EQ(participantVideoTrack(camera), 7);
  // A track is given by its texture id, and 0 means that there is none to show, whether the camera
  // is muted or only a screen is shared.
  EXPECT_EQ(participantVideoTrack(mutedCamera), 0);
  EXPECT_EQ(participantVideoTrack(sharer), 0);
  EXPECT_EQ(screenShareTrackOf(sharer), 9);
  EXPECT_FALSE(microphoneMuted(camera));
  EXPECT_TRUE(microphoneMuted(sharer));
  EXPECT_TRUE(microphoneMuted(mutedCamera));  // no audio track counts as muted
  EXPECT_EQ(remoteScreenSharer({camera, sharer}).value()["identity"], "u4");
  EXPECT_FALSE(remoteScreenSharer({camera, mutedCamera}).has_value());
  // Presenting needs only an unmuted screen_share publication. It counts even with a null texture,
  // so this user's own share is recognised without pictures to draw.
  EXPECT_TRUE(isPresenting(participant("me", {publication("video", "screen_share", false, nullptr)})));
  EXPECT_FALSE(isPresenting(participant("me", {publication("video", "screen_share", true, nullptr)})));
}

TEST(GroupCallTiles, ThreeInTheRoomAndTenRingingFillNineTilesWithAnOverflowOfFive) {
  AppCall call = groupCall();
  call.phase = ICallPhase::active;
  // This user and u2 are in the room already, so of the twelve ids in the set only r10 to r19 are
  // really waiting.
  call.ringingUserIds = std::set<std::string>{"me", "u2"};
  for (int i = 10; i < 20; ++i) call.ringingUserIds->insert("r" + std::to_string(i));
  // Knows only u2 and r10, so that the other tiles show what happens when the lookup finds nobody.
  const MemberLookup members = [](const std::string& id) -> std::optional<CallMember> {
    if (id == "u2") return CallMember{"Lan", std::nullopt, "http://a/lan.png"};
    if (id == "r10") return CallMember{"Minh", std::nullopt, std::nullopt};
    return std::nullopt;
  };
  const std::vector<Json> remotes = {participant("u2", {publication("video", "camera", false, 5)}, true),
                                     participant("u3", {publication("audio", "microphone", false, nullptr)})};
  const auto tiles = groupCallTiles(call, participant("me", Json::array()), remotes, "me", members);
  // Three people in the room, five ringing and one overflow tile make nine. Ten are ringing and
  // five are shown, so the overflow stands for the other five.
  ASSERT_EQ(tiles.size(), 9u);
  EXPECT_EQ(tiles[0].name, "Bạn");
  EXPECT_TRUE(tiles[0].isLocal);
  EXPECT_EQ(tiles[1].name, "Lan");
  EXPECT_EQ(tiles[1].videoTrack, 5);
  EXPECT_TRUE(tiles[1].speaking);
  EXPECT_TRUE(tiles[1].micMuted);  // no audio track
  EXPECT_EQ(tiles[2].name, "Thành viên");
  EXPECT_FALSE(tiles[2].micMuted);
  // The ringing ones leave out this user and whoever is in the room already.
  EXPECT_EQ(tiles[3].name, "Minh");
  for (int i = 3; i < 8; ++i) EXPECT_EQ(tiles[i].status, "Đang đổ chuông…") << i;
  EXPECT_EQ(tiles[8].overflowCount, 5);
  EXPECT_EQ(tiles[8].name, "");
}

// The limit holds back ringing tiles, never people in the room. With this user and eight remotes
// the nine places are full, so both ringing ids go into an overflow tile that comes as a tenth.
TEST(GroupCallTiles, NineInTheRoomLeaveOnlyTheOverflowAndAnEndedCallNoRinging) {
  AppCall call = groupCall();
  call.phase = ICallPhase::active;
  call.cameraOn = true;
  call.ringingUserIds = std::set<std::string>{"r1", "r2"};
  std::vector<Json> remotes;
  for (int i = 0; i < 8; ++i) remotes.push_back(participant("p" + std::to_string(i), Json::array()));
  const Json local = participant("me", {publication("video", "camera", false, 3)});
  // The empty lookup is a valid argument; the tiles are still built without it.
  auto tiles = groupCallTiles(call, local, remotes, "me", {});
  ASSERT_EQ(tiles.size(), 10u);
  EXPECT_EQ(tiles[0].videoTrack, 3);
  EXPECT_EQ(tiles.back().overflowCount, 2);
  call.phase = ICallPhase::ended;
  tiles = groupCallTiles(call, local, remotes, "me", {});
  ASSERT_EQ(tiles.size(), 9u);
  // The camera publication is still in the local data, yet an ended call shows no picture for this
  // user.
  EXPECT_EQ(tiles[0].videoTrack, 0);
}

TEST(GroupGridLayout, TheColumnCountGivesTheLargestFourByThreeTiles) {
  // The widths imply a gap of 8 between tiles. Four tiles in 416 by 416 with two columns give (416
  // - 8) / 2 = 204, and two rows of 153 plus the gap fit the height. Three columns would give only
  // 133.3. For one tile in 800 by 300 the height decides: 300 * 4 / 3 = 400.
  const struct {
    int tiles;
    double width, height;
    int columns;
    double tileWidth;
  } cases[] = {
      {4, 416, 416, 2, 204},        // a square area: two by two
      {1, 800, 300, 1, 400},        // wide: the height limits a single tile
      {9, 416, 328, 3, 133.3333},   // the panel's own area
      {2, 416, 100, 2, 133.3333},   // low: side by side
      {3, 100, 600, 1, 100},        // narrow: one column
  };
  for (const auto& c : cases) {
    const GridLayout layout = groupGridLayout(c.tiles, c.width, c.height);
    EXPECT_EQ(layout.columns, c.columns) << c.tiles << " in " << c.width << "x" << c.height;
    // The tolerance is needed because 133.3333 in the table is a rounded third.
    EXPECT_NEAR(layout.tileWidth, c.tileWidth, 0.01) << c.tiles << " in " << c.width << "x" << c.height;
    EXPECT_NEAR(layout.tileHeight, c.tileWidth * 3 / 4, 0.01);
  }
}

TEST(FloatingPanelSize, GroupVideoAndAudioCallsHaveTheirOwnSizes) {
  AppCall call = groupCall();
  EXPECT_EQ(floatingPanelSize(call).width, 440);
  EXPECT_EQ(floatingPanelSize(call).height, 480);
  // Each step changes one flag on the same call, so the order matters: this is a one-to-one video
  // call, and clearing video below makes it an audio call.
  call.group = false;
  EXPECT_EQ(floatingPanelSize(call).width, 400);
  EXPECT_EQ(floatingPanelSize(call).height, 520);
  call.video = false;
  EXPECT_EQ(floatingPanelSize(call).width, 320);
  EXPECT_EQ(floatingPanelSize(call).height, 400);
}

}  // namespace
}  // namespace qv::calls
