// The holders behind the inbox column and the banner, against a real account database: media
// usage and cap, label counts and colours follow their tables; the stale reads are emptied when
// another account's database opens.
#include <gtest/gtest.h>

#include "app/shell/shell_inbox_labels.h"
#include "app/shell/shell_media_usage.h"
#include "app/shell/shell_stale_banner.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::shell {
namespace {

using test::ShellFixture;

class InboxHoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture.openSession()); }

  void run(const std::string& sql, db::DbArgs args = {}) {
    std::optional<std::string> error;
    fixture.database().client().execute(sql, std::move(args), [&](db::DbOutcome<db::DbChange> outcome) {
      error = outcome.ok() ? "" : outcome.error();
    });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, test::kWaitGuardSeconds));
    ASSERT_EQ(*error, "") << sql;
  }
  void setting(const std::string& key, const std::string& value) {
    run("INSERT OR REPLACE INTO settings (setting_key, setting_value) VALUES (?, ?)", {key, value});
  }

  // Waits until the holder (listened to, so it follows its watch) shows expected.
  template <class T>
  void expectEventually(const Holder<T>& holder, const T& expected) {
    Subscription listening = fixture.scope->listen(holder, [](const T&) {});
    EXPECT_TRUE(qv::test::pumpUntil([&] { return fixture.scope->read(holder) == expected; }, nullptr,
                                    test::kWaitGuardSeconds))
        << holder.name();
  }

  ShellFixture fixture;
  Subscription usage_, cap_, counts_, colours_;
};

TEST_F(InboxHoldersTest, MediaUsageSumsLocalAndThumbnailBytesOfEveryKind) {
  usage_ = fixture.scope->listen(localMediaUsageProvider, [](const auto&) {});
  expectEventually<std::optional<std::int64_t>>(localMediaUsageProvider, 0);
  run("INSERT INTO attachments (id, message_id, conversation_id, kind, local_bytes, thumb_bytes) VALUES "
      "('a1', 'm1', 'c1', 0, 1000, 50), ('a2', 'm2', 'c2', 1, 2000, 0), ('a3', 'm3', 'c1', 0, 0, 7)");
  expectEventually<std::optional<std::int64_t>>(localMediaUsageProvider, 3057);
  run("DELETE FROM attachments WHERE id = 'a2'");
  expectEventually<std::optional<std::int64_t>>(localMediaUsageProvider, 1057);
}

TEST_F(InboxHoldersTest, TheCapFollowsItsSettingWithTheDefaultForBadValues) {
  cap_ = fixture.scope->listen(mediaCapBytesProvider, [](const auto&) {});
  expectEventually<std::optional<std::int64_t>>(mediaCapBytesProvider, kDefaultMediaCapBytes);
  setting(kMediaCapKey, "1073741824");
  expectEventually<std::optional<std::int64_t>>(mediaCapBytesProvider, 1073741824);
  setting(kMediaCapKey, "nhiều");
  expectEventually<std::optional<std::int64_t>>(mediaCapBytesProvider, kDefaultMediaCapBytes);
}

TEST_F(InboxHoldersTest, LabelCountsFollowTheStoredConversations) {
  using Counts = std::vector<std::pair<std::string, int>>;
  counts_ = fixture.scope->listen(labelCountsProvider, [](const auto&) {});
  run("INSERT INTO conversations (id, type, labels) VALUES ('c1', 0, '[\"VIP\", \"Đơn hàng\"]'), "
      "('c2', 0, '[\"VIP\"]'), ('c3', 1, NULL), ('c4', 0, 'hỏng')");
  expectEventually(labelCountsProvider, Counts{{"VIP", 2}, {"Đơn hàng", 1}});
  run("UPDATE conversations SET labels = '[\"Đơn hàng\"]' WHERE id IN ('c2', 'c3')");
  expectEventually(labelCountsProvider, Counts{{"Đơn hàng", 3}, {"VIP", 1}});
  run("UPDATE conversations SET labels = NULL");
  expectEventually(labelCountsProvider, Counts{});
}

TEST_F(InboxHoldersTest, LabelColoursFollowTheTagCatalogue) {
  using Colours = std::map<std::string, ui::AppColor>;
  colours_ = fixture.scope->listen(labelColorsProvider, [](const auto&) {});
  setting(kTagCatalogKey, R"([{"name": "VIP", "color": "#EF4444"}, {"name": "Lạ", "color": "xanh"}])");
  expectEventually(labelColorsProvider, Colours{{"vip", ui::AppColor::fromHex("#EF4444")}, {"lạ", kLabelGrey}});
  setting(kTagCatalogKey, "không phải JSON");
  expectEventually(labelColorsProvider, Colours{});
}

TEST_F(InboxHoldersTest, TheStaleReadsFollowTheRegistryAndAnotherAccountEmptiesThem) {
  Subscription listening = fixture.scope->listen(cachedFetchRegistryProvider, [](const auto&) {});
  server::staleReadRegistry().mark("tasks.list", 1000);
  EXPECT_EQ(fixture.scope->read(cachedFetchRegistryProvider).entries, (server::StaleReadEntries{{"tasks.list", 1000}}));
  server::staleReadRegistry().clear("tasks.list");
  EXPECT_TRUE(fixture.scope->read(cachedFetchRegistryProvider).entries.empty());
  server::staleReadRegistry().mark("docs.tree", 2000);

  // A second account opens (both are open at once here, so their databases differ).
  ShellFixture other;
  other.account.userId = "2";
  other.account.email = "khac@example.com";
  ASSERT_TRUE(other.openSession());
  Subscription otherListening = other.scope->listen(cachedFetchRegistryProvider, [](const auto&) {});
  EXPECT_TRUE(other.scope->read(cachedFetchRegistryProvider).entries.empty()) << "nothing carried over";
  EXPECT_TRUE(server::staleReadRegistry().entries().empty());
  server::staleReadRegistry().mark("sales.summary", 3000);
  EXPECT_EQ(other.scope->read(cachedFetchRegistryProvider).entries.size(), 1u);
  otherListening.cancel();
  other.closeSession();
  server::followAccountDatabase(nullptr);
}

}  // namespace
}  // namespace qv::shell
