// The avatar cache against the scripted server, with a real encrypted database and the real
// media client: one download per address shared by its owners, files named by the address,
// nothing left behind by a failed download, and four downloads at a time.
#include "app/chat/sync/chat_sync_avatar_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/server/server_session_keeper.h"
#include "app/store/store_sync_queries.h"
#include "tests/app/chat/sync/chat_sync_media_cache_test_support.h"
#include "tests/server/test_server.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using test::writeBytes;

class AvatarCacheTest : public test::MediaCacheTestBase {
 protected:
  void storeUsers(const std::vector<std::pair<std::string, std::string>>& users) {
    std::vector<store::UsersCompanion> rows;
    for (const auto& [id, url] : users) {
      store::UsersCompanion row;
      row.id = id;
      row.avatarUrl = store::OptText(url);
      rows.push_back(row);
    }
    wait<store::Count>([&](store::Done<store::Count> done) { database->conversationsDao().upsertUsers(rows, done); });
  }
  void storeConversation(const std::string& id, const std::string& url) {
    store::ConversationsCompanion row;
    row.id = id;
    row.type = store::ConversationType::group;
    row.avatarUrl = store::OptText(url);
    wait<store::Count>([&](store::Done<store::Count> done) { database->conversationsDao().upsertAll({row}, done); });
  }
  store::OptText userAvatar(const std::string& id) {
    const auto rows = read<std::vector<store::UserRow>>(
        [id](db::DbConnection& db) { return store::sync_queries::usersByIds(db, {id}); });
    return rows.empty() ? std::nullopt : rows[0].avatarPath;
  }
  store::OptText conversationAvatar(const std::string& id) {
    const auto rows = read<std::map<std::string, store::ConversationRow>>(
        [id](db::DbConnection& db) { return store::sync_queries::conversationsByIds(db, {id}); });
    return rows.empty() ? std::nullopt : rows.begin()->second.avatarPath;
  }
  std::vector<std::string> blobRequests() {
    std::vector<std::string> out;
    for (const auto& request : server.requests()) {
      const std::string path = request.value("path", "");
      if (path.starts_with("/blob/")) out.push_back(path);
    }
    return out;
  }
  bool waitFor(const std::function<bool()>& done) {
    return server::test::pollUntil(done, nullptr, test::kWaitGuardSeconds);
  }
  bool tmpIsEmpty() { return fs::is_empty(account.paths.tmpFolder()); }

  qv::test::TestServer server;
  server::SessionKeeper keeper{account.session, server::SessionKeeper::Callbacks{}};
  std::unique_ptr<server::MediaClient> media = server::createMediaClient(keeper);
  core::LogFile log{account.paths.logsFolder(), "app.log"};
  AvatarCache cache{AvatarCache::Parts{*database, *media, account.paths, log}};
};

TEST_F(AvatarCacheTest, OwnersOfOneAddressShareOneDownloadAndOneFile) {
  const std::string url = server.url("blob/700");
  storeUsers({{"u1", url}, {"u2", url}, {"u3", ""}});
  storeConversation("c1", url);
  ASSERT_TRUE(run([&](server::OutcomeCallback done) { cache.sweep(done); }).ok());
  const fs::path file = cache.avatarFile(url);
  ASSERT_TRUE(waitFor([&] { return userAvatar("u2") == store::OptText(file.string()); }));
  EXPECT_EQ(userAvatar("u1"), store::OptText(file.string()));
  EXPECT_EQ(conversationAvatar("c1"), store::OptText(file.string()));
  EXPECT_EQ(userAvatar("u3"), std::nullopt);
  EXPECT_EQ(fs::file_size(file), 700u);
  EXPECT_EQ(file.parent_path(), account.paths.dataFolder / "thumbs" / "avatars");
  EXPECT_EQ(file.filename().string().size(), 40u + 4u);
  EXPECT_TRUE(file.string().ends_with(".img"));
  EXPECT_EQ(blobRequests(), std::vector<std::string>{"/blob/700"});
  EXPECT_TRUE(tmpIsEmpty());

  // Up to date, or the file already there for a new owner: no download again.
  storeUsers({{"u4", url}});
  ASSERT_TRUE(run([&](server::OutcomeCallback done) { cache.sweep(done); }).ok());
  EXPECT_EQ(userAvatar("u4"), store::OptText(file.string()));
  EXPECT_EQ(blobRequests().size(), 1u);
}

TEST_F(AvatarCacheTest, AFailedOrEmptyDownloadLeavesNoFileAndThePathAsItWas) {
  const std::string empty = server.url("blob/0");
  const std::string missing = server.url("files/no-such-avatar.png");
  storeUsers({{"u1", empty}, {"u2", missing}});
  ASSERT_TRUE(run([&](server::OutcomeCallback done) { cache.sweep(done); }).ok());
  ASSERT_TRUE(waitFor([&] { return cache.running() == 0; }));
  EXPECT_EQ(server.requests().size(), 2u);
  // Each address is free again once its download ended: a later sweep asks once more.
  ASSERT_TRUE(run([&](server::OutcomeCallback done) { cache.sweep(done); }).ok());
  ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 4 && cache.running() == 0; }));
  EXPECT_TRUE(tmpIsEmpty());
  EXPECT_FALSE(fs::exists(cache.avatarFile(empty)));
  EXPECT_FALSE(fs::exists(cache.avatarFile(missing)));
  EXPECT_EQ(userAvatar("u1"), std::nullopt);
  EXPECT_EQ(userAvatar("u2"), std::nullopt);
}

// A body cut off, or a move into place that fails: no file under the avatar's name, nothing in
// "tmp", no ".moving" beside it, and the owner keeps its path.
TEST_F(AvatarCacheTest, ACutOffOrUnplaceableAvatarLeavesNothingBehind) {
  struct Case {
    const char* name;
    Json rules;
    bool blockFolder;  // a file holds the name of the avatars' folder, so nothing can move there
  };
  const std::vector<Case> cases = {
      {"body cut off", Json::array({{{"path", "/blob/*"}, {"truncate", true}}}), false},
      {"move fails", Json::array(), true},
  };
  int user = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script(c.rules);
    const std::string url = server.url("blob/200000?case=" + std::to_string(user));
    const std::string id = "u" + std::to_string(user++);
    const fs::path file = cache.avatarFile(url);
    if (c.blockFolder) {
      fs::create_directories(file.parent_path().parent_path());
      writeBytes(file.parent_path(), 12);
    }
    storeUsers({{id, url}});
    const std::size_t asked = blobRequests().size();
    ASSERT_TRUE(run([&](server::OutcomeCallback done) { cache.sweep(done); }).ok());
    ASSERT_TRUE(waitFor([&] { return blobRequests().size() > asked && cache.running() == 0; }));
    EXPECT_FALSE(fs::is_regular_file(file));
    EXPECT_FALSE(fs::exists(file.string() + ".moving"));
    EXPECT_TRUE(tmpIsEmpty());
    EXPECT_EQ(userAvatar(id), std::nullopt);
    if (c.blockFolder) fs::remove(file.parent_path());
  }
}

TEST_F(AvatarCacheTest, TenAddressesDownloadFourAtATimeInRequestOrder) {
  server.script(Json::array({Json{{"path", "/blob/*"}, {"delayMs", 150}}}));
  std::vector<AvatarEntry> entries;
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) {
    const std::string path = "/blob/" + std::to_string(101 + i);
    expected.push_back(path);
    entries.push_back(AvatarEntry{false, "u" + std::to_string(i), server.url(path.substr(1)), std::nullopt});
  }
  ASSERT_TRUE(run([&](server::OutcomeCallback done) { cache.refresh(entries, done); }).ok());
  ASSERT_TRUE(waitFor([&] {
    return std::all_of(expected.begin(), expected.end(),
                       [&](const std::string& path) { return fs::exists(cache.avatarFile(server.url(path.substr(1)))); });
  }));
  EXPECT_EQ(server.stats()["maxInFlight"], 4);
  // Each group of four starts after the one before, whatever order its requests arrive in.
  auto requested = blobRequests();
  ASSERT_EQ(requested.size(), 10u);
  std::sort(requested.begin(), requested.begin() + 4);
  EXPECT_EQ(std::vector<std::string>(requested.begin(), requested.begin() + 4),
            std::vector<std::string>(expected.begin(), expected.begin() + 4));
}

TEST_F(AvatarCacheTest, AClosedCacheStartsNothingMore) {
  cache.close();
  storeUsers({{"u1", server.url("blob/5")}});
  ASSERT_TRUE(run([&](server::OutcomeCallback done) { cache.sweep(done); }).ok());
  EXPECT_EQ(cache.sweeps(), 0);
  EXPECT_TRUE(blobRequests().empty());
}

}  // namespace
}  // namespace qv::chat
