// The download policy with the real downloader and database: the "autodl.*" switches and their
// size limit over new attachments, the backfill over stored ones, the rescue of media on
// link-expiring hosts, and the rules of the switches and hosts themselves.
#include "app/chat/sync/chat_sync_auto_download.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "tests/app/chat/sync/chat_sync_media_test_support.h"

namespace qv::chat::test {
namespace {

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

class AutoDownloadTest : public MediaTest {
 protected:
  // An attachment of message messageId whose download asks the server for ".../blob/10?id=<id>".
  store::IncomingAttachment candidate(const std::string& id, store::AttachmentKind kind, store::OptInt size,
                                      const std::string& messageId = "m1", const std::string& query = "") {
    store::IncomingAttachment a;
    a.id = id;
    a.kind = kind;
    a.size = size;
    a.url = server.url("blob/10?id=" + id + query);
    store::AttachmentsCompanion row = store::toAttachmentCompanion(a, messageId, "c1");
    insertAttachments({row});
    return a;
  }

  // The ids whose originals were fetched, in any order.
  std::set<std::string> fetched() {
    std::set<std::string> ids;
    for (const Json& r : getsTo("/blob/")) ids.insert(r["query"]["id"].get<std::string>());
    return ids;
  }

  void run(const std::function<void(server::OutcomeCallback)>& pass) {
    std::optional<server::Outcome> outcome;
    pass([&](server::Outcome o) { outcome = std::move(o); });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->ok());
    settle();
  }
};

TEST_F(AutoDownloadTest, TheImageSwitchWithTenMebibytesQueuesUpToTheLimit) {
  writeSetting("autodl.image", "1");
  writeSetting("autodl.max_mb", "10");
  insertMessage("m1");
  std::vector<store::IncomingAttachment> candidates = {
      candidate("at-limit", store::AttachmentKind::image, 10'485'760),
      candidate("over-limit", store::AttachmentKind::image, 10'485'761),
      candidate("no-size", store::AttachmentKind::image, std::nullopt),
      candidate("video", store::AttachmentKind::video, 100),
  };
  store::IncomingAttachment noUrl = candidate("no-url", store::AttachmentKind::image, 1);
  noUrl.url.reset();
  candidates.push_back(noUrl);
  run([&](server::OutcomeCallback done) { autoDownloadNew(*database, *downloader, candidates, done); });
  EXPECT_EQ(fetched(), (std::set<std::string>{"at-limit", "no-size"}));
  EXPECT_EQ(stateOf("at-limit"), AttachmentState::done);
  EXPECT_EQ(stateOf("over-limit"), AttachmentState::none);
}

TEST_F(AutoDownloadTest, SwitchesAreOnOnlyForOneAndTheLimitFallsBackToTwentyFive) {
  EXPECT_TRUE(isSettingOn(store::OptText("1")));
  for (const store::OptText& off : {store::OptText("true"), store::OptText("0"), store::OptText(""), store::OptText()}) {
    EXPECT_FALSE(isSettingOn(off));
  }
  EXPECT_EQ(autoDownloadLimitBytes(store::OptText("10")), 10 * kMebibyte);
  EXPECT_EQ(autoDownloadLimitBytes(store::OptText("-1")), -kMebibyte);
  for (const store::OptText& bad : {store::OptText("abc"), store::OptText("10MB"), store::OptText(""), store::OptText()}) {
    EXPECT_EQ(autoDownloadLimitBytes(bad), 25 * kMebibyte) << bad.value_or("<none>");
  }
  // More mebibytes than bytes can count: held at the largest count, never wrapped round.
  EXPECT_EQ(autoDownloadLimitBytes(store::OptText("9223372036854775807")),
            std::numeric_limits<std::int64_t>::max() / kMebibyte * kMebibyte);
  EXPECT_EQ(autoDownloadLimitBytes(store::OptText("-9223372036854775807")),
            std::numeric_limits<std::int64_t>::min() / kMebibyte * kMebibyte);
}

TEST_F(AutoDownloadTest, TheHostsSettingGivesItsFragmentsElseTheBuiltInOnes) {
  const std::vector<std::string> defaults(kExpiringCdnHosts.begin(), kExpiringCdnHosts.end());
  const std::vector<std::pair<store::OptText, std::vector<std::string>>> cases = {
      {store::OptText(), defaults},
      {store::OptText(""), defaults},
      {store::OptText(" ,, \n"), defaults},
      {store::OptText("media.example.net, CDN.Other.org"), {"media.example.net", "cdn.other.org"}},
      {store::OptText("a.net\tb.net a.net"), {"a.net", "b.net"}},
      // "%" and "_" would be patterns in the rescue's query.
      {store::OptText("bad%host under_score good.net"), {"good.net"}},
      {store::OptText(std::string(300, 'x') + " x.net"), {"x.net"}},
  };
  for (const auto& [value, hosts] : cases) EXPECT_EQ(expiringHostsFrom(value), hosts) << value.value_or("<none>");
  std::string many;
  for (int i = 0; i < 50; ++i) many += "h" + std::to_string(i) + ".net ";
  EXPECT_EQ(expiringHostsFrom(store::OptText(many)).size(), kMaxExpiringHosts);
}

TEST_F(AutoDownloadTest, TheHostsSettingDecidesWhatThePassAndTheRescueKeep) {
  // The scripted server's host counts as expiring; the built-in hosts no longer do.
  writeSetting(kExpiringHostsKey, "127.0.0.1 media.example.net");
  const std::int64_t now = store::storeNowMillis();
  insertMessage("m1", now - kDay);
  std::vector<store::IncomingAttachment> candidates = {candidate("new-file", store::AttachmentKind::file, 100)};
  run([&](server::OutcomeCallback done) { autoDownloadNew(*database, *downloader, candidates, done); });
  EXPECT_EQ(fetched(), (std::set<std::string>{"new-file"}));  // no switch is on

  server.reset();
  candidate("listed", store::AttachmentKind::file, 100, "m1", "&h=media.example.net");
  candidate("built-in", store::AttachmentKind::file, 100, "m1", "&h=zadn.vn");
  writeSetting(kExpiringHostsKey, "media.example.net");
  run([&](server::OutcomeCallback done) { rescueExpiringMedia(*database, *downloader, done); });
  EXPECT_EQ(fetched(), (std::set<std::string>{"listed"}));
}

TEST_F(AutoDownloadTest, ExpiringHostsAreMatchedOnTheHostOnly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://s120-ava-talk.zadn.vn/a/b.jpg", true},   {"https://f21-zpc.zdn.vn/x", true},
      {"https://CHAT.ZALO.ME/file", true},               {"https://scontent.xx.fbcdn.net/v/t1.jpg", true},
      {"https://cdn.fbsbx.com/v/file.pdf", true},        {"https://scontent.cdninstagram.com/p.jpg", true},
      {"https://p16-sign.tiktokcdn-us.com/obj", true},   {"https://example.com/zadn.vn/a.jpg", false},
      {"not a url", false},
  };
  for (const auto& [url, expiring] : cases) EXPECT_EQ(isOnExpiringHost(url), expiring) << url;
}

TEST_F(AutoDownloadTest, TheBackfillTakesStoredOriginalsOfTheEnabledKindsNewestFirst) {
  insertMessage("old", 1'000);
  insertMessage("new", 2'000);
  insertMessage("gone", 3'000, true);
  candidate("old-image", store::AttachmentKind::image, 100, "old");
  candidate("new-image", store::AttachmentKind::image, std::nullopt, "new");
  candidate("new-file", store::AttachmentKind::file, 100, "new");
  candidate("big-image", store::AttachmentKind::image, 26 * kMebibyte, "new");
  candidate("deleted-image", store::AttachmentKind::image, 100, "gone");

  run([&](server::OutcomeCallback done) { autoDownloadBackfill(*database, *downloader, done); });
  EXPECT_TRUE(fetched().empty());  // no switch on

  writeSetting("autodl.image", "1");
  run([&](server::OutcomeCallback done) { autoDownloadBackfill(*database, *downloader, done); });
  EXPECT_EQ(fetched(), (std::set<std::string>{"old-image", "new-image"}));
}

TEST_F(AutoDownloadTest, TheRescueTakesRecentOriginalsOnExpiringHosts) {
  const std::int64_t now = store::storeNowMillis();
  insertMessage("recent", now - kDay);
  insertMessage("ancient", now - 31 * kDay);
  insertMessage("gone", now - kDay, true);
  candidate("on-host", store::AttachmentKind::file, 100, "recent", "&h=zadn.vn");
  candidate("elsewhere", store::AttachmentKind::file, 100, "recent");
  candidate("too-old", store::AttachmentKind::file, 100, "ancient", "&h=fbcdn.net");
  candidate("deleted", store::AttachmentKind::file, 100, "gone", "&h=fbcdn.net");
  store::IncomingAttachment failed = candidate("failed", store::AttachmentKind::file, 100, "recent", "&h=fbcdn.net");
  store::AttachmentsCompanion failedRow = store::toAttachmentCompanion(failed, "recent", "c1");
  failedRow.state = AttachmentState::failed;
  insertAttachments({failedRow});

  run([&](server::OutcomeCallback done) { rescueExpiringMedia(*database, *downloader, done); });
  EXPECT_EQ(fetched(), (std::set<std::string>{"on-host"}));
}

}  // namespace
}  // namespace qv::chat::test
