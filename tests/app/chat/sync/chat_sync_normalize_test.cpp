// The value readers of chat payloads: server times, media URLs, sticker pictures, pages.
#include <gtest/gtest.h>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"
#include "app/chat/sync/chat_sync_server_page.h"

namespace qv::chat {
namespace {

// Feeds loose JSON values and URLs to the value readers, and whole answers to messagePageOf and
// conversationPageOf, with no server or database involved. Most tests are tables of input and
// expected result, and a failing row prints its input so it can be found. Three outcomes must stay
// apart: a single value that cannot be used reads as nullopt, an unreadable item moves to the
// page's skipped list, and a list or total of the wrong kind throws PayloadError. The base URL
// ends in a slash, yet the joined links hold just one.
constexpr const char* kBase = "https://chat.example.vn/";

// Without a zone, 08:00 is taken as 01:00 UTC (1714525200000), which is 25200000 ms or seven hours
// before the same text with Z. An offset of -0130 goes the other way, to 09:30 UTC. Fractions are
// cut to milliseconds, not rounded: .1239 gives 123, and 59.9995 in the last second before 1970
// gives -1000 + 999 = -1, where rounding would give 0. A JSON number is refused even when it would
// be a valid time in milliseconds.
TEST(ServerTime, TextsWithoutAZoneAreAtPlusSevenAndOthersKeepTheirZone) {
  struct Case {
    Json value;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {"2024-05-01 08:00:00", 1714525200000},
      {"2024-05-01T08:00:00", 1714525200000},
      {"2024-05-01T08:00:00Z", 1714550400000},
      {"  2024-05-01T08:00:00Z  ", 1714550400000},
      {"2024-05-01T08:00:00+07:00", 1714525200000},
      {"2024-05-01T08:00:00-0130", 1714555800000},
      {"2024-05-01T08:00:00.1239Z", 1714550400123},
      {"2024-05-01T08:00Z", 1714550400000},
      {"1969-12-31T23:59:59.9995Z", -1},
      // A lower-case zone letter is no zone, so "+07:00" lands behind it.
      {"2024-05-01T08:00:00z", std::nullopt},
      {"2024-05-01", std::nullopt},
      {"2024-02-30 08:00:00", std::nullopt},
      {"2024-05-01 25:00:00", std::nullopt},
      {"hôm qua", std::nullopt},
      {"null", std::nullopt},
      {"", std::nullopt},
      {nullptr, std::nullopt},
      {1714525200000, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseServerTime(c.value), c.expected) << c.value.dump();
}

TEST(MediaUrl, LoopbackAndRelativeLinksAreReRootedOnTheAccountsServer) {
  struct Case {
    Json value;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"http://localhost:8080/uploads/a.jpg?x=1", "https://chat.example.vn/uploads/a.jpg?x=1"},
      {"http://127.0.0.1/uploads/a.jpg#part", "https://chat.example.vn/uploads/a.jpg"},
      {"https://LOCALHOST/a", "https://chat.example.vn/a"},
      {"uploads/a.jpg", "https://chat.example.vn/uploads/a.jpg"},
      {"/uploads/a.jpg", "https://chat.example.vn/uploads/a.jpg"},
      {"  /uploads/a.jpg ", "https://chat.example.vn/uploads/a.jpg"},
      {"https://cdn.example.com/a.jpg", "https://cdn.example.com/a.jpg"},
      {"http://128.0.0.1/a.jpg", "http://128.0.0.1/a.jpg"},
      // A URL that does not parse is kept as sent.
      {"http://localhost:port/a.jpg", "http://localhost:port/a.jpg"},
      {"null", std::nullopt},
      {"   ", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(absolutizeUrl(kBase, c.value), c.expected) << c.value.dump();
  // A base without a trailing slash must give the same join as one with it.
  EXPECT_EQ(absolutizeUrl("https://chat.example.vn", "a.jpg"), "https://chat.example.vn/a.jpg");
  EXPECT_EQ(trimTrailingSlash("https://a/"), "https://a");
  // One slash is removed per call, not the whole run.
  EXPECT_EQ(trimTrailingSlash("https://a//"), "https://a/");
}

// A picture moves only when its path is one folder and a file name of digits ending in png, gif or
// webp in either case. The digits become eid, and the old query is lost: /p/12.WEBP?v=2 gives
// ?eid=12&size=130. A second folder, letters before the number or a jpg ending leave the URL
// untouched.
TEST(StickerUrl, CdnPicturesMoveToTheImageEndpointAndOtherUrlsStay) {
  const std::string cdn = std::string("https://") + kStickerCdnHost;
  const std::string endpoint = std::string("https://") + kStickerImageHost + kStickerImagePath;
  struct Case {
    std::string url, expected;
  };
  const Case cases[] = {
      {cdn + "/pack/46991.png", endpoint + "?eid=46991&size=130"},
      {"HTTP://" + std::string(kStickerCdnHost) + "/p/12.WEBP?v=2", endpoint + "?eid=12&size=130"},
      {cdn + "/p/7.gif", endpoint + "?eid=7&size=130"},
      {cdn + "/p/q/7.png", cdn + "/p/q/7.png"},
      {cdn + "/p/sticker7.png", cdn + "/p/sticker7.png"},
      {cdn + "/p/7.jpg", cdn + "/p/7.jpg"},
      {"https://cdn.example.com/p/7.png", "https://cdn.example.com/p/7.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(stickerImageUrl(c.url), c.expected) << c.url;
}

TEST(StickerPlaceholder, OnlyTheWordStickerInBracketsOrSigns) {
  for (const char* text : {"[Sticker]", "sticker", " [STICKER] ", "(sticker)!", "🙂 [sticker]"}) {
    EXPECT_TRUE(isStickerPlaceholder(std::string(text))) << text;
  }
  for (const char* text : {"stickers", "a sticker", "[Sticker] đẹp"}) {
    EXPECT_FALSE(isStickerPlaceholder(std::string(text))) << text;
  }
  EXPECT_FALSE(isStickerPlaceholder(std::nullopt));
}

// The whole text has to be a caption, so one extra word such as "nhé" or "xem" makes it ordinary
// text, and an emoji alone is not enough. The frame emoji appears with and without its variation
// selector because both byte sequences must match.
TEST(PictureCaption, CountsOfPicturesInAnyCaseAndWithTheirEmoji) {
  for (const char* text : {"[3 ảnh]", "3 ẢNH", "📷 Photo", "🖼️ [2 hình ảnh]", "🖼 hình", "🎬 video", "[images]",
                           "📹 [1 video]", "ảnh"}) {
    EXPECT_TRUE(isPictureCountCaption(text)) << text;
  }
  for (const char* text : {"ảnh đẹp quá", "[3 ảnh] nhé", "xem video", "📷"}) {
    EXPECT_FALSE(isPictureCountCaption(text)) << text;
  }
}

TEST(ValueReaders, IdsTextsAndNumbersInTheirLooseForms) {
  EXPECT_EQ(readId(Json::parse(R"({"$oid": " 65ab "})")), "65ab");
  EXPECT_EQ(readId(42), "42");
  EXPECT_EQ(readId(Json::object()), std::nullopt);
  // The no-break space and the ideographic space are trimmed too, which an ASCII-only trim would
  // leave in place.
  EXPECT_EQ(readText("\u00a0 x \u3000"), "x");
  EXPECT_EQ(readText(true), "true");
  EXPECT_EQ(readText(1.5), "1.5");
  struct IntCase {
    Json value;
    std::optional<std::int64_t> expected;
  };
  // Numbers are cut towards zero, so -7.9 gives -7 and not -8. Texts must be whole integers once
  // trimmed: "1.5" is refused although the number 7.9 is accepted.
  for (const IntCase& c : {IntCase{7, 7}, IntCase{7.9, 7}, IntCase{-7.9, -7}, IntCase{" 12 ", 12}, IntCase{"+3", 3},
                           IntCase{"-3", -3}, IntCase{"1.5", std::nullopt}, IntCase{"12kb", std::nullopt},
                           IntCase{true, std::nullopt}, IntCase{nullptr, std::nullopt}}) {
    EXPECT_EQ(readInt(c.value), c.expected) << c.value.dump();
  }
  EXPECT_EQ(avatarText("https://x/No-Avatar.png"), std::nullopt);
}

TEST(ServerPage, FlagsAreExactlyTrueAndTotalIsAWholeNumber) {
  const auto page = messagePageOf(
      Json::parse(R"({"messages": [{"id": "m1", "conversation_id": "c1", "content": "a"}],
                      "has_more": "true", "delta": true, "delta_supported": true, "total": 120.7})"),
      kBase, "u1");
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_EQ(page.items[0].serverId, "m1");
  EXPECT_FALSE(page.hasMore);
  EXPECT_TRUE(page.delta);
  EXPECT_TRUE(page.deltaSupported);
  EXPECT_EQ(page.total, 120);

  // A missing list is an empty page and a null total is no total; neither is an error.
  const auto empty = conversationPageOf(Json::parse(R"({"has_more": true, "total": null})"), kBase, "u1");
  EXPECT_TRUE(empty.items.empty());
  EXPECT_TRUE(empty.hasMore);
  EXPECT_EQ(empty.total, std::nullopt);

  const auto settings = conversationPageOf(
      Json::parse(R"({"user_settings": true, "conversations": [{"id": "c1", "settings": {"is_pinned": true}}]})"),
      kBase, "u1");
  ASSERT_EQ(settings.items.size(), 1u);
  EXPECT_EQ(settings.items[0].pinned, true);
  // With the flag sent as text the item's settings are ignored, so pinned is nullopt (not known)
  // and not false.
  const auto without = conversationPageOf(
      Json::parse(R"({"user_settings": "true", "conversations": [{"id": "c1", "settings": {"is_pinned": true}}]})"),
      kBase, "u1");
  EXPECT_EQ(without.items[0].pinned, std::nullopt);
}

// Total is strict about its kind: the text "120" fails the page, although readInt accepts the text
// " 12 ".
TEST(ServerPage, AListOrTotalThatCannotBeReadFailsThePage) {
  for (const char* data : {R"({"messages": {"id": "m1"}})", R"({"messages": [], "total": "120"})"}) {
    EXPECT_THROW(messagePageOf(Json::parse(data), kBase, "u1"), PayloadError) << data;
  }
  EXPECT_THROW(conversationPageOf(Json::parse(R"({"conversations": "c1"})"), kBase, "u1"), PayloadError);
}

// One bad item must not cost the rest of the page. The id is kept where it can be read, here from
// _id with its $oid wrapper, and stays nullopt for the bare 5 and for the map without an id.
TEST(ServerPage, AnItemThatCannotBeReadIsSkippedWithItsIdAndReason) {
  const auto messages = messagePageOf(
      Json::parse(R"({"messages": [{"id": "m1", "conversation_id": "c1"}, 5, {"_id": {"$oid": "m2"}}, {"conversation_id": "c1"}]})"),
      kBase, "u1");
  ASSERT_EQ(messages.items.size(), 1u);
  EXPECT_EQ(messages.items[0].serverId, "m1");
  ASSERT_EQ(messages.skipped.size(), 3u);
  EXPECT_EQ(messages.skipped[0].id, std::nullopt);
  EXPECT_EQ(messages.skipped[0].reason, "not a map");
  EXPECT_EQ(messages.skipped[1].id, "m2");
  EXPECT_EQ(messages.skipped[1].reason, "message without a conversation id");
  EXPECT_EQ(messages.skipped[2].id, std::nullopt);
  EXPECT_FALSE(messages.listedNothing());

  const auto conversations =
      conversationPageOf(Json::parse(R"({"conversations": [{"id": "c1", "tags": "vip"}], "has_more": true})"), kBase, "u1");
  EXPECT_TRUE(conversations.items.empty());
  EXPECT_TRUE(conversations.hasMore);
  ASSERT_EQ(conversations.skipped.size(), 1u);
  EXPECT_EQ(conversations.skipped[0].id, "c1");
  EXPECT_TRUE(conversations.everySkippedHasId());
  // The only item was skipped, so items is empty although the server did list something;
  // listedNothing tells this apart from a truly empty list.
  EXPECT_FALSE(conversations.listedNothing());
  EXPECT_TRUE(conversationPageOf(Json::parse(R"({"conversations": []})"), kBase, "u1").listedNothing());
}

}  // namespace
}  // namespace qv::chat
