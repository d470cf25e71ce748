// The connect dialog's rules without a server: the platforms and their panes, the connection
// forms, the pending list's search, lines and selection, and the personal Zalo link's states,
// status line and countdown.
#include <gtest/gtest.h>

#include "app/channels/channels_connect.h"
#include "app/channels/channels_zalo_qr.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {
namespace {

// An item without an id still takes a place in the result, as the text form of null, so the list
// keeps the length of its input.
std::vector<std::string> idsOf(const std::vector<Json>& items) {
  std::vector<std::string> ids;
  for (const Json& item : items) ids.push_back(jsonTextForm(item.value("id", Json())));
  return ids;
}

TEST(ConnectPlatforms, TheSummaryNamesThemElseTheCatalogueOfElevenDoes) {
  EXPECT_EQ(idsOf(connectPlatforms(std::nullopt)),
            (std::vector<std::string>{"zalo_oa", "zalo_cn", "facebook", "instagram", "threads", "tiktok", "whatsapp",
                                      "telegram", "youtube", "google_location", "website"}));
  // A missing platforms key falls back just as a missing summary does. An empty list that is
  // present is taken as the answer, as checked below, and gives no platforms.
  EXPECT_EQ(connectPlatforms(Json{{"can_use", true}}).size(), 11u) << "a summary without the list";
  // The stray text "x" is skipped, and the second beta flag is a text instead of a boolean, which
  // does not count as true.
  const Json summary = Json::parse(R"({"platforms": [{"id": "zalo_oa", "name": "Zalo OA", "beta": true}, "x",
                                                     {"id": "facebook", "name": "Facebook", "beta": "true"}]})");
  const std::vector<Json> platforms = connectPlatforms(summary);
  ASSERT_EQ(idsOf(platforms), (std::vector<std::string>{"zalo_oa", "facebook"}));
  EXPECT_TRUE(isBetaPlatform(platforms[0]));
  EXPECT_FALSE(isBetaPlatform(platforms[1])) << "the text true is no badge";
  EXPECT_TRUE(connectPlatforms(Json{{"platforms", Json::array()}}).empty());
  // The flags are compared by position, so adding or moving a platform in the catalogue changes
  // this list too. The ninth entry is the one marked beta.
  std::vector<bool> beta;
  for (const Json& platform : channelConnectCatalogue()) beta.push_back(isBetaPlatform(platform));
  EXPECT_EQ(beta, (std::vector<bool>{false, false, false, false, false, false, false, false, true, false, false}));
  EXPECT_EQ(connectPlatformById(platforms, "facebook").value("name", ""), "Facebook");
  // An id that is not found gives an empty object instead of null, so a caller can still use
  // value() on the result.
  EXPECT_EQ(connectPlatformById(platforms, "pending"), Json::object());
}

TEST(ConnectPlatforms, ThePaneFollowsTheIdAlone) {
  // An id with no pane of its own, such as "anything", opens the browser pane. "pending" has a
  // pane although it is not a platform in the list.
  const std::pair<const char*, ConnectPane> cases[] = {
      {"pending", ConnectPane::pending}, {"zalo_cn", ConnectPane::zaloQr}, {"telegram", ConnectPane::form},
      {"whatsapp", ConnectPane::form},   {"website", ConnectPane::form},   {"facebook", ConnectPane::browser},
      {"zalo_oa", ConnectPane::browser}, {"anything", ConnectPane::browser},
  };
  for (const auto& [id, pane] : cases) EXPECT_EQ(connectPaneFor(id), pane) << id;
}

TEST(ConnectForms, FieldsComeInOrderWithTheirRequiredAndHiddenFlags) {
  // Each field is written as its key, with * for required and # for secret, so one comparison
  // covers the order and both flags.
  auto keys = [](ChannelFormKind kind) {
    std::vector<std::string> shown;
    for (const ChannelFormField& f : channelFormFields(kind)) {
      shown.push_back(f.key + (f.required ? "*" : "") + (f.secret ? "#" : ""));
    }
    return shown;
  };
  EXPECT_EQ(keys(ChannelFormKind::website), (std::vector<std::string>{"name*", "display_name"}));
  EXPECT_EQ(keys(ChannelFormKind::whatsapp),
            (std::vector<std::string>{"name*", "phone_number_id*", "waba_id*", "access_token*#"}));
  EXPECT_EQ(keys(ChannelFormKind::telegram), (std::vector<std::string>{"bot_token*#", "name"}));
  // The action is a C string, so STREQ compares its characters where EXPECT_EQ would compare
  // pointers.
  EXPECT_STREQ(channelFormAction(ChannelFormKind::website), "create_website");
  EXPECT_STREQ(channelFormAction(ChannelFormKind::whatsapp), "connect_whatsapp");
  EXPECT_STREQ(channelFormAction(ChannelFormKind::telegram), "connect_telegram");
}

TEST(ConnectForms, TheFirstMissingRequiredFieldIsNamedInLowerCase) {
  using Texts = std::map<std::string, std::string>;
  // The fields are checked in form order: with nothing typed, WhatsApp names the connection name
  // first, and with just waba_id missing it names that one. Spaces and tabs alone count as
  // missing. Telegram's name is optional, so a token is enough there.
  const std::tuple<ChannelFormKind, Texts, std::optional<std::string>> cases[] = {
      {ChannelFormKind::whatsapp, Texts{{"name", "Shop"}, {"phone_number_id", "1"}, {"access_token", "t"}},
       "Nhập whatsapp business account id"},
      {ChannelFormKind::whatsapp, Texts{}, "Nhập tên kết nối"},
      {ChannelFormKind::website, Texts{{"name", "   "}}, "Nhập tên website / thương hiệu"},
      {ChannelFormKind::website, Texts{{"name", "Shop"}}, std::nullopt},
      {ChannelFormKind::telegram, Texts{{"bot_token", " \t"}, {"name", "Bot"}}, "Nhập bot token (từ @botfather)"},
      {ChannelFormKind::telegram, Texts{{"bot_token", "123:abc"}}, std::nullopt},
  };
  for (const auto& [kind, texts, missing] : cases) EXPECT_EQ(channelFormMissingText(kind, texts), missing);
  // The values are trimmed, and a field that was not typed is sent as an empty text instead of
  // being left out.
  EXPECT_EQ(channelFormParams(ChannelFormKind::telegram, {{"bot_token", " 123:abc "}}),
            (Json{{"bot_token", "123:abc"}, {"name", ""}}));
}

TEST(ConnectForms, TheAnswerGivesTheMessageAndTheEmbedCodeFromEitherPlace) {
  // The top-level embed_code is looked at first and decides even when it is empty: the third
  // answer gives no code although data holds one. Without a message the default text is shown.
  const std::tuple<const char*, std::string, std::optional<std::string>> cases[] = {
      {R"({"embed_code": "<script a>", "message": "Đã tạo"})", "Đã tạo", "<script a>"},
      {R"({"data": {"embed_code": "<script b>"}})", "Đã kết nối", "<script b>"},
      {R"({"embed_code": "", "data": {"embed_code": "<script c>"}})", "Đã kết nối", std::nullopt},
      {R"({"ok": true})", "Đã kết nối", std::nullopt},
  };
  for (const auto& [answer, done, code] : cases) {
    const ChannelFormAnswer read = readChannelFormAnswer(Json::parse(answer));
    EXPECT_EQ(read.doneText, done) << answer;
    EXPECT_EQ(read.embedCode, code) << answer;
  }
}

// The third item carries its id and its is_connected flag as texts, to check that the id reads
// like a number's and that the flag does not pass for true.
const std::vector<Json> kPending = {
    Json::parse(R"({"id": 1, "name": "Zalo Bán Hàng", "channel_type": "zalo", "subtitle": "0909", "is_connected": true})"),
    Json::parse(R"({"id": 2, "name": "Trang Mới", "channel_type": "facebook", "subtitle": "Cửa hàng"})"),
    Json::parse(R"({"id": "3", "name": "Zalo CSKH", "channel_type": "zalo", "subtitle": "0912", "is_connected": "true"})"),
};

// The ids of the pending items a query lets through.
std::vector<std::string> visibleIds(const std::string& query) {
  std::vector<std::string> ids;
  // The indices point into the full list, not into the filtered one, so they must be used on
  // kPending itself.
  for (std::size_t index : visiblePendingIndices(kPending, query)) ids.push_back(pendingIdOf(kPending[index]));
  return ids;
}

TEST(PendingActivation, TheSearchFoldsAndNeedsEveryWordOfNameOrSubtitle) {
  // Accents and case are folded, so "ban hang" finds "Bán Hàng". The words may be spread over both
  // fields: "zalo 0912" matches the third item by name and subtitle, while "ban 0912" fails
  // because no single item has both.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {"1", "2", "3"}}, {"zalo ban hang", {"1"}}, {"zalo", {"1", "3"}}, {"cua hang", {"2"}},
      {"zalo 0912", {"3"}},  {"ban 0912", {}},
  };
  for (const auto& [query, ids] : cases) EXPECT_EQ(visibleIds(query), ids) << query;
}

TEST(PendingActivation, TheLineSaysNotConnectedUnlessTheFlagIsTrue) {
  EXPECT_EQ(pendingItemSubtitle(kPending[0]), "Zalo OA · 0909");
  EXPECT_EQ(pendingItemSubtitle(kPending[1]), "Facebook Messenger · Cửa hàng · chưa kết nối");
  // The text "true" is not the boolean true, so this item is still shown as not connected.
  EXPECT_EQ(pendingItemSubtitle(kPending[2]), "Zalo OA · 0912 · chưa kết nối");
  EXPECT_EQ(activateButtonLabel(0), "Kích hoạt");
  EXPECT_EQ(activateButtonLabel(3), "Kích hoạt 3 kênh");
}

TEST(PendingActivation, SelectAllTouchesOnlyTheVisibleItems) {
  PendingSelection selection;
  selection.set("3", true);
  selection.set("1", true);
  selection.set("1", true);
  EXPECT_EQ(selection.ids(), (std::vector<std::string>{"3", "1"})) << "in ticking order, once";
  // visibleIds gives 1, 3 while the ticks were made as 3, 1, so allOf has to test membership and
  // not order.
  const std::vector<std::string> zalo = visibleIds("zalo");
  EXPECT_TRUE(selection.allOf(zalo));
  selection.setAll(zalo, false);
  EXPECT_TRUE(selection.ids().empty());
  selection.set("2", true);
  selection.set("1", true);
  // The query leaves just item 1 visible, so clearing the visible items must not touch the tick on
  // item 2.
  selection.setAll(visibleIds("ban hang"), false);
  EXPECT_EQ(selection.ids(), (std::vector<std::string>{"2"})) << "the hidden item keeps its tick";
  // An empty list does not count as fully selected, unlike the usual reading of "all" over
  // nothing, so a search without hits does not show select-all as ticked.
  EXPECT_FALSE(selection.allOf({}));
}

TEST(ZaloQrLink, TheLinkedRuleReadsTheFlagsInOrder) {
  // A relink sign in any of its three forms wins over a linked one. Next, a boolean
  // effective_linked decides: true also needs a channel_db_id, and false beats a linked phase.
  // When that flag is absent or a text, link_phase or status decides.
  const std::pair<const char*, bool> cases[] = {
      {R"({"effective_linked": true})", false},
      {R"({"effective_linked": true, "channel_db_id": null})", false},
      {R"({"effective_linked": true, "channel_db_id": 7, "link_phase": "waiting"})", true},
      {R"({"effective_linked": false, "channel_db_id": 7, "link_phase": "linked"})", false},
      {R"({"needs_relink": true, "effective_linked": true, "channel_db_id": 7})", false},
      {R"({"relink_active": true, "status": "linked"})", false},
      {R"({"link_phase": "relinking", "status": "linked"})", false},
      {R"({"status": "linked"})", true},
      {R"({"link_phase": "linked"})", true},
      {R"({"effective_linked": "true", "status": "linked"})", true},
      {R"({"status": "scanned"})", false},
  };
  for (const auto& [status, linked] : cases) EXPECT_EQ(isZaloLinked(Json::parse(status)), linked) << status;
}

TEST(ZaloQrLink, AStatusKeepsWhatItDoesNotSay) {
  ZaloQrState state;
  state.linkToken = "tok";
  state.qrImage = "AAA";
  state.error = "cũ";
  state.expiresAtMs = 5000;
  // The last two arguments are the linked result and the current time in milliseconds. The status
  // also clears the old error, though it says nothing about one.
  applyZaloQrStatus(state, Json::parse(R"({"status": "waiting", "ttl_seconds": 0, "qr_image_base64": ""})"), false, 1000);
  EXPECT_EQ(state.phase, "waiting");
  EXPECT_EQ(state.expiresAtMs, 5000) << "ttl 0 keeps the expiry";
  EXPECT_EQ(state.qrImage, "AAA") << "an empty picture keeps the last";
  EXPECT_EQ(state.error, std::nullopt);
  // link_phase is preferred to status, so "x" is ignored. The 90.7 seconds are cut to 90, which
  // gives 1000 + 90 * 1000 = 91000.
  applyZaloQrStatus(state, Json::parse(R"({"link_phase": "scanned", "status": "x", "ttl_seconds": 90.7})"), true, 1000);
  EXPECT_EQ(state.phase, "scanned");
  EXPECT_EQ(state.expiresAtMs, 91000);
  EXPECT_TRUE(state.linked);
  EXPECT_EQ(zaloQrTokenToCancel(state), std::nullopt) << "a complete link is never cancelled";
  // The reset drops the token, so a token that is to be cancelled has to be read with
  // zaloQrTokenToCancel before this call.
  resetZaloQrLink(state);
  EXPECT_TRUE(state.starting);
  EXPECT_EQ(state.linkToken, std::nullopt);
  EXPECT_EQ(state.qrImage, std::nullopt);
  EXPECT_EQ(state.expiresAtMs, std::nullopt);
}

TEST(ZaloQrLink, OnlyARefusedOrExpiredSessionEndsThePolling) {
  // Codes 400 and 404 end the polling and 500 does not. Without a code the text decides, whatever
  // its case. The last two rows are near misses: a timeout that also begins with "Hết", and a port
  // number that contains the digits 404.
  const std::pair<server::Failure, bool> cases[] = {
      {server::ApiFailure{"Không tìm thấy", 404}, true},
      {server::ApiFailure{"Yêu cầu sai", 400}, true},
      {server::ApiFailure{"Lỗi máy chủ", 500}, false},
      {server::ApiFailure{"Phiên đã HẾT HẠN", std::nullopt}, true},
      {server::ApiFailure{"Phiên không tồn tại", std::nullopt}, true},
      {server::ApiFailure{"Session Not Found", std::nullopt}, true},
      {server::NetworkFailure{"token EXPIRED"}, true},
      {server::NetworkFailure{"Hết thời gian chờ sau 4000 ms"}, false},
      {server::NetworkFailure{"Không kết nối được 127.0.0.1:40400"}, false},
  };
  for (const auto& [failure, expired] : cases) {
    EXPECT_EQ(zaloQrPollExpired(failure), expired) << server::errorText(failure);
  }
}

TEST(ZaloQrLink, TheStatusLineFollowsItsOrder) {
  // One state is built up step by step, and each later field must outrank those already set. The
  // order of the assignments is therefore part of the test.
  ZaloQrState state;
  EXPECT_EQ(qrStatusLine(state, false), (ZaloQrStatusLine{"Đang khởi tạo phiên QR…", ZaloQrTone::muted}));
  state.linkToken = "tok";
  EXPECT_EQ(qrStatusLine(state, false), (ZaloQrStatusLine{"Đang chờ ảnh QR…", ZaloQrTone::muted}));
  state.phase = "waiting";
  // A phase without wording of its own is added in brackets to the waiting line.
  EXPECT_EQ(qrStatusLine(state, false), (ZaloQrStatusLine{"Đang chờ ảnh QR… (waiting)", ZaloQrTone::muted}));
  state.phase = "scanned";
  EXPECT_EQ(qrStatusLine(state, false), (ZaloQrStatusLine{"Đã quét — đang xác thực với Zalo…", ZaloQrTone::accent}));
  // With the second argument true the ready line is shown, even though the phase is still scanned.
  EXPECT_EQ(qrStatusLine(state, true), (ZaloQrStatusLine{"Sẵn sàng — quét bằng app Zalo", ZaloQrTone::accent}));
  state.expired = true;
  EXPECT_EQ(qrStatusLine(state, true),
            (ZaloQrStatusLine{"Phiên QR đã hết hạn — bấm «Tải lại QR»", ZaloQrTone::expired}));
  // expired is still true here, so this shows that a finished link outranks an expired session.
  state.linked = true;
  EXPECT_EQ(qrStatusLine(state, true), (ZaloQrStatusLine{"Đã liên kết Zalo thành công", ZaloQrTone::success}));
}

TEST(ZaloQrLink, TheCountdownShowsWholeMinutesAndSecondsNeverBelowZero) {
  ZaloQrState state;
  // Without an expiry there is no countdown, so the text is empty and not "0:00".
  EXPECT_EQ(qrCountdownText(state, 0), "");
  state.expiresAtMs = 600'000;
  // Partial seconds are cut off: at 55,000 ms exactly 545 s remain, shown as 9:05, and one
  // millisecond later 544.999 s give 9:04. Past the expiry the text stays at 0:00.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "10:00"}, {55'000, "9:05"}, {55'001, "9:04"}, {599'999, "0:00"}, {600'000, "0:00"}, {900'000, "0:00"},
  };
  for (const auto& [now, shown] : cases) EXPECT_EQ(qrCountdownText(state, now), shown) << now;
  // 200,000 s would remain, but the clamp leaves 99,999 s, which is 1666 * 60 + 39.
  state.expiresAtMs = 200'000'000;
  EXPECT_EQ(qrCountdownText(state, 0), "1666:39") << "clamped to 99999 s";
}

TEST(ZaloQrLink, TheStartAnswerAndThePictureText) {
  // The start answer may hold its fields under data or at the top level. A missing lifetime
  // becomes 600 seconds, and a missing token or picture becomes an empty text, so a caller has to
  // check for emptiness.
  EXPECT_EQ(zaloQrStartToken(Json::parse(R"({"data": {"link_token": "a1", "ttl_seconds": 120}})")), "a1");
  EXPECT_EQ(zaloQrStartTtlSeconds(Json::parse(R"({"data": {"link_token": "a1", "ttl_seconds": 120}})")), 120);
  EXPECT_EQ(zaloQrStartToken(Json::parse(R"({"link_token": "b2"})")), "b2");
  EXPECT_EQ(zaloQrStartTtlSeconds(Json::parse(R"({"link_token": "b2"})")), 600);
  EXPECT_EQ(zaloQrStartToken(Json::parse(R"({"ok": true})")), "");
  EXPECT_EQ(zaloQrStartImage(Json::parse(R"({"data": {"link_token": "a1", "qr_image_base64": "iVBOR"}})")), "iVBOR");
  EXPECT_EQ(zaloQrStartImage(Json::parse(R"({"link_token": "b2"})")), "");
  // A data URL loses everything up to and including its comma, while bare base64 text passes
  // through unchanged.
  EXPECT_EQ(qrImagePayload("data:image/png;base64,iVBOR"), "iVBOR");
  EXPECT_EQ(qrImagePayload("iVBOR"), "iVBOR");
}

}  // namespace
}  // namespace qv::channels
