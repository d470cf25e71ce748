// Saved accounts against the test session's real, unlocked keyring (through the secure-store
// plug-in in a real view), and against a store that refuses every call.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/core_app_state.h"
#include "engine/toolkit/toolkit_channel.h"
#include "secure_storage/secure_storage_plugin.h"
#include "tests/app/core_state/core_state_test_support.h"
#include "tests/plugins/plugins_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::core {
namespace {

using test::account;
using test::await;
using test::exists;
using test::readJson;
using test::writeText;

constexpr char kChannel[] = "quorvel/secure_storage";

// A secure store whose every call fails as a locked or missing keyring does.
void refuse_cb(QvMethodCall* call, gpointer) {
  qv_method_call_respond_error(call, "keyring_unavailable", "the keyring is not available", nullptr);
}

// A secure store that cannot read but takes writes and deletes, as a keyring whose reads fail for
// a moment; it records the keys it was asked to delete.
void refuseReads_cb(QvMethodCall* call, gpointer data) {
  const std::string name = qv_method_call_get_name(call);
  if (name == "read" || name == "containsKey") return refuse_cb(call, nullptr);
  if (name == "delete") {
    static_cast<std::vector<std::string>*>(data)->push_back(Json::parse(qv_method_call_get_args(call))["key"]);
  }
  qv_method_call_respond_success(call, "null");
}

class AccountsTest : public plugins::test::PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("SecureStoragePlugin", qv_secure_storage_plugin_register_with_registrar);
    g_autofree gchar* uuid = g_uuid_string_random();
    // Own entry names: tests running at the same time share the keyring.
    entries_.accounts = std::string("test.") + uuid + ".quorvel_app.accounts";
    entries_.session = std::string("test.") + uuid + ".quorvel_app.session";
    refusing_ = qv_messenger_new();
    qv_messenger_set_method_handler(refusing_, kChannel, refuse_cb, nullptr, nullptr);
    useKeyring();
  }
  void TearDown() override {
    useKeyring();
    call(kChannel, "delete", {{"key", entries_.accounts}});
    call(kChannel, "delete", {{"key", entries_.session}});
    setChannelMessenger(nullptr);
    g_object_unref(refusing_);
    PluginTest::TearDown();
  }

  void useKeyring() { setChannelMessenger(messenger_); }
  void useRefusingStore() { setChannelMessenger(refusing_); }

  std::shared_ptr<AppState> load(AppState::AccountReads reads = AppState::AccountReads::whenAsked) {
    return test::loadFrom(folder_.path(), entries_, reads);
  }
  void loadAccounts(AppState& state) {
    bool done = false;
    state.loadAccounts([&] { done = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return done; }, nullptr, test::kWaitGuardSeconds));
  }
  // The keyring's entry, read directly (null when absent).
  Json keyringEntry(const std::string& name) {
    useKeyring();
    plugins::test::Answer answer = call(kChannel, "read", {{"key", name}});
    EXPECT_TRUE(answer.ok()) << answer;
    return answer.result;
  }
  std::string file(const char* name) const { return folder_.file(name).string(); }

  qv::test::TempFolder folder_;
  SecureEntryNames entries_;
  QvMessenger* refusing_ = nullptr;
  StoredSession an_ = account("https://chat.example.com/", "u1");
};

TEST_F(AccountsTest, OldSessionFileMovesIntoTheKeyringAsTheActiveAccount) {
  writeText(file("session.json"), an_.toJson().dump());
  auto state = load();
  loadAccounts(*state);

  EXPECT_FALSE(exists(file("session.json")));
  EXPECT_FALSE(exists(file("accounts.json")));
  const Json stored = keyringEntry(entries_.accounts);
  ASSERT_TRUE(stored.is_string());
  const std::string text = stored;
  EXPECT_EQ(text.rfind(R"({"active":"chat.example.com|u1","accounts":[{"base_url":)", 0), 0u) << text;
  EXPECT_EQ(Json::parse(text)["accounts"], Json::array({Json::parse(an_.toJson().dump())}));
  EXPECT_EQ(state->activeAccount(), an_);

  // The next start reads the record; nothing is migrated again.
  auto next = load();
  loadAccounts(*next);
  EXPECT_EQ(next->accounts(), std::vector<StoredSession>{an_});
  EXPECT_EQ(next->activeKey(), an_.key());
}

TEST_F(AccountsTest, ReadsBesideTheStateFileSettleTheSameWayOnceTheStateIsLoaded) {
  // A first start with no folder yet, then one with an older session to migrate.
  std::filesystem::remove_all(folder_.path());
  auto first = load(AppState::AccountReads::alongside);
  loadAccounts(*first);
  EXPECT_TRUE(first->accounts().empty());
  EXPECT_TRUE(exists(file("app_state.json")));

  writeText(file("session.json"), an_.toJson().dump());
  auto state = load(AppState::AccountReads::alongside);
  loadAccounts(*state);
  EXPECT_EQ(state->activeAccount(), an_);
  EXPECT_FALSE(exists(file("session.json")));
  EXPECT_EQ(Json::parse(keyringEntry(entries_.accounts).get<std::string>())["active"], an_.key());

  // A later change is read by the next start's early reads.
  StoredSession binh = account("https://chat.example.com/", "u2");
  ASSERT_EQ(await([&](AppState::Done done) { state->setActiveAccount(binh, done); }), "");
  auto next = load(AppState::AccountReads::alongside);
  loadAccounts(*next);
  EXPECT_EQ(next->accounts(), (std::vector<StoredSession>{binh, an_}));
  EXPECT_EQ(next->activeAccount(), binh);
}

TEST_F(AccountsTest, OldKeyringSessionWinsOverTheFileAndBothAreDeleted) {
  StoredSession other = account("https://other.example.com/", "u9");
  ASSERT_TRUE(call(kChannel, "write", {{"key", entries_.session}, {"value", an_.toJson().dump()}}).ok());
  writeText(file("session.json"), other.toJson().dump());
  auto state = load();
  loadAccounts(*state);
  EXPECT_EQ(state->accounts(), std::vector<StoredSession>{an_});
  EXPECT_TRUE(keyringEntry(entries_.session).is_null());
  EXPECT_FALSE(exists(file("session.json")));
}

TEST_F(AccountsTest, OldSessionThatCannotBeUsedIsDroppedWithoutMigrating) {
  for (const std::string& old : {account("https://chat.example.com/", "u1", "", "").toJson().dump(),
                                std::string("{broken")}) {
    writeText(file("session.json"), old);
    auto state = load();
    loadAccounts(*state);
    EXPECT_TRUE(state->accounts().empty()) << old;
    EXPECT_TRUE(keyringEntry(entries_.accounts).is_null()) << old;
    EXPECT_FALSE(exists(file("session.json"))) << old;
  }
}

TEST_F(AccountsTest, ReadsTheRecordAndDropsIncompleteAccounts) {
  Json record = {{"active", "chat.example.com|u1"},
                 {"accounts", {Json::parse(an_.toJson().dump()),
                               {{"base_url", "https://x.example.com/"}, {"user_id", ""}},
                               {{"base_url", ""}, {"user_id", "u3"}}}}};
  ASSERT_TRUE(call(kChannel, "write", {{"key", entries_.accounts}, {"value", record.dump()}}).ok());
  writeText(file("session.json"), account("https://old.example.com/", "u7").toJson().dump());
  auto state = load();
  loadAccounts(*state);
  EXPECT_EQ(state->accounts(), std::vector<StoredSession>{an_});
  EXPECT_EQ(state->activeAccount(), an_);
  EXPECT_TRUE(exists(file("session.json")));  // a record exists: no migration

  // Loading is done once per state.
  ASSERT_TRUE(call(kChannel, "delete", {{"key", entries_.accounts}}).ok());
  loadAccounts(*state);
  EXPECT_EQ(state->accounts().size(), 1u);
}

TEST_F(AccountsTest, ARecordWithAWrongFieldTypeListsNothing) {
  Json bad = Json::parse(an_.toJson().dump());
  bad["user_id"] = 17;
  Json record = {{"active", "chat.example.com|u1"}, {"accounts", {Json::parse(an_.toJson().dump()), bad}}};
  ASSERT_TRUE(call(kChannel, "write", {{"key", entries_.accounts}, {"value", record.dump()}}).ok());
  writeText(file("session.json"), an_.toJson().dump());
  auto state = load();
  loadAccounts(*state);
  EXPECT_TRUE(state->accounts().empty());
  EXPECT_EQ(state->activeKey(), "chat.example.com|u1");
  EXPECT_EQ(state->activeAccount(), std::nullopt);
  EXPECT_TRUE(exists(file("session.json")));
}

TEST_F(AccountsTest, OneAccountPerHostAndUserWhateverTheSchemePortOrPath) {
  auto state = load();
  loadAccounts(*state);
  StoredSession binh = account("https://chat.example.com/", "u2");
  state->setActiveAccount(an_);
  state->setActiveAccount(binh);
  StoredSession again = account("http://CHAT.example.com:8080/tenant/", "u1", "new-access");
  ASSERT_EQ(await([&](AppState::Done done) { state->setActiveAccount(again, done); }), "");
  EXPECT_EQ(state->accounts(), (std::vector<StoredSession>{again, binh}));
  const Json record = Json::parse(keyringEntry(entries_.accounts).get<std::string>());
  EXPECT_EQ(record["accounts"].size(), 2u);
  EXPECT_EQ(record["accounts"][0]["access_token"], "new-access");
  EXPECT_EQ(record["active"], "chat.example.com|u1");

  ASSERT_EQ(await([&](AppState::Done done) { state->clearActive(done); }), "");
  EXPECT_TRUE(Json::parse(keyringEntry(entries_.accounts).get<std::string>())["active"].is_null());
  EXPECT_EQ(state->activeAccount(), std::nullopt);
}

TEST_F(AccountsTest, ForgettingTokensKeepsTheAccountInPlaceButUnusable) {
  auto state = load();
  loadAccounts(*state);
  StoredSession binh = account("https://chat.example.com/", "u2");
  binh.avatar = "https://chat.example.com/b.png";
  state->setActiveAccount(an_);
  state->setActiveAccount(binh);
  ASSERT_EQ(await([&](AppState::Done done) { state->forgetTokens(binh, done); }), "");
  auto list = state->accounts();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].userId, "u2");
  EXPECT_EQ(list[0].avatar, binh.avatar);
  EXPECT_EQ(list[0].name, binh.name);
  EXPECT_EQ(list[0].accessToken + list[0].refreshToken + list[0].legacyToken + list[0].sessionId, "");
  EXPECT_EQ(list[0].accessExpiresAt, 0);
  EXPECT_FALSE(list[0].isUsable());
  EXPECT_EQ(state->activeKey(), std::nullopt);
  EXPECT_EQ(list[1], an_);
}

TEST_F(AccountsTest, RemovingAnAccountAlsoRemovesItsPin) {
  auto state = load();
  loadAccounts(*state);
  StoredSession binh = account("https://chat.example.com/", "u2");
  state->setActiveAccount(binh);
  state->setActiveAccount(an_);
  ASSERT_EQ(await([&](AppState::Done done) { state->setPin(an_, "2580", done); }), "");
  ASSERT_TRUE(state->hasPin(an_));
  ASSERT_EQ(await([&](AppState::Done done) { state->removeAccount(an_, done); }), "");
  EXPECT_EQ(state->accounts(), std::vector<StoredSession>{binh});
  EXPECT_EQ(state->activeKey(), std::nullopt);
  EXPECT_FALSE(state->hasPin(an_));
  EXPECT_FALSE(readJson(file("app_state.json"))["pins"].contains(an_.key()));
  const Json record = Json::parse(keyringEntry(entries_.accounts).get<std::string>());
  EXPECT_EQ(record["accounts"].size(), 1u);
}

TEST_F(AccountsTest, WithoutAKeyringTheAccountsGoToAnOwnerOnlyFileUntilTheKeyringWorks) {
  auto state = load();
  loadAccounts(*state);
  useRefusingStore();
  // With no mask the file's mode is exactly the one it was created with.
  const mode_t mask = umask(0);
  const std::string error = await([&](AppState::Done done) { state->setActiveAccount(an_, done); });
  umask(mask);
  EXPECT_EQ(error, "");
  struct stat info {};
  ASSERT_EQ(stat(file("accounts.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const Json record = readJson(file("accounts.json"));
  EXPECT_EQ(record["active"], an_.key());
  EXPECT_EQ(record["accounts"][0]["user_id"], "u1");
  GDir* dir = g_dir_open(folder_.path().c_str(), 0, nullptr);
  while (const gchar* name = g_dir_read_name(dir)) {
    EXPECT_TRUE(g_str_equal(name, "accounts.json") || g_str_equal(name, "app_state.json")) << name;
  }
  g_dir_close(dir);

  // Still no keyring at the next start: the file is read.
  auto next = load();
  loadAccounts(*next);
  EXPECT_EQ(next->activeAccount(), an_);

  // The first save that reaches the keyring deletes the file.
  useKeyring();
  ASSERT_EQ(await([&](AppState::Done done) { next->clearActive(done); }), "");
  EXPECT_FALSE(exists(file("accounts.json")));
  EXPECT_EQ(Json::parse(keyringEntry(entries_.accounts).get<std::string>())["accounts"].size(), 1u);
}

// A start where no keyring answers, then a sign-in: with the keyring back before the sign-in, or
// only at the next start with "accounts.json" in between.
TEST_F(AccountsTest, ASignInWhileTheKeyringCouldNotBeReadKeepsEverySavedAccount) {
  const StoredSession binh = account("https://chat.example.com/", "u2");
  for (bool backBeforeSignIn : {true, false}) {
    SCOPED_TRACE(backBeforeSignIn);
    ASSERT_TRUE(call(kChannel, "delete", {{"key", entries_.accounts}}).ok());
    auto first = load();
    loadAccounts(*first);
    ASSERT_EQ(await([&](AppState::Done done) { first->setActiveAccount(an_, done); }), "");

    useRefusingStore();
    auto state = load();
    loadAccounts(*state);
    EXPECT_TRUE(state->accounts().empty()) << "nothing could be read";
    if (backBeforeSignIn) useKeyring();
    ASSERT_EQ(await([&](AppState::Done done) { state->setActiveAccount(binh, done); }), "");
    if (!backBeforeSignIn) {
      const Json partial = readJson(file("accounts.json"));
      EXPECT_EQ(partial["accounts"].size(), 1u) << partial.dump();
      EXPECT_EQ(partial["partial"], true);
      EXPECT_EQ(Json::parse(keyringEntry(entries_.accounts).get<std::string>())["accounts"].size(), 1u)
          << "the keyring's list is left alone while it cannot be read";
      state = load();
      loadAccounts(*state);
    }
    EXPECT_EQ(state->accounts(), (std::vector<StoredSession>{binh, an_}));
    EXPECT_EQ(state->activeAccount(), binh);
    const Json record = Json::parse(keyringEntry(entries_.accounts).get<std::string>());
    EXPECT_EQ(record["active"], binh.key());
    ASSERT_EQ(record["accounts"].size(), 2u) << record.dump();
    EXPECT_EQ(record["accounts"][0]["user_id"], "u2");
    EXPECT_EQ(record["accounts"][1]["user_id"], "u1");
    EXPECT_FALSE(record.contains("partial"));
    EXPECT_FALSE(exists(file("accounts.json")));
  }
}

// Changes made while the keyring refused, kept in "accounts.json", are newer than its record.
TEST_F(AccountsTest, ChangesKeptInTheFileWinOverTheKeyringsOlderRecord) {
  const StoredSession binh = account("https://chat.example.com/", "u2");
  const StoredSession chi = account("https://chat.example.com/", "u3");
  struct Case {
    const char* name;
    bool readable;  // the keyring could be read at the start before the change
    std::function<void(AppState&, AppState::Done)> change;
    std::vector<StoredSession> kept;
  };
  const std::vector<Case> cases = {
      {"a sign-in while the keyring refused writes", true,
       [&](AppState& s, AppState::Done done) { s.setActiveAccount(chi, done); }, {chi, an_, binh}},
      {"a removal while the keyring refused writes", true,
       [&](AppState& s, AppState::Done done) { s.removeAccount(binh, done); }, {an_}},
      {"a removal while the keyring could not be read", false,
       [&](AppState& s, AppState::Done done) {
         s.setActiveAccount(binh);
         s.removeAccount(binh, done);
       },
       {an_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(call(kChannel, "delete", {{"key", entries_.accounts}}).ok());
    auto first = load();
    loadAccounts(*first);
    first->setActiveAccount(binh);
    ASSERT_EQ(await([&](AppState::Done done) { first->setActiveAccount(an_, done); }), "");

    if (!c.readable) useRefusingStore();
    auto state = load();
    loadAccounts(*state);
    useRefusingStore();
    ASSERT_EQ(await([&](AppState::Done done) { c.change(*state, done); }), "");
    ASSERT_TRUE(exists(file("accounts.json")));

    useKeyring();
    auto next = load();
    loadAccounts(*next);
    EXPECT_EQ(next->accounts(), c.kept);
    EXPECT_EQ(Json::parse(keyringEntry(entries_.accounts).get<std::string>())["accounts"].size(), c.kept.size());
    EXPECT_FALSE(exists(file("accounts.json")));
  }
}

// An old session the keyring could not give back stays there for a later start: it may be the
// only copy of the sign-in.
TEST_F(AccountsTest, AnOldKeyringSessionThatCouldNotBeReadIsNotDeleted) {
  call(kChannel, "write", {{"key", entries_.session}, {"value", an_.toJson().dump()}});
  std::vector<std::string> deleted;
  QvMessenger* readless = qv_messenger_new();
  qv_messenger_set_method_handler(readless, kChannel, refuseReads_cb, &deleted, nullptr);
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "session.json migrated" : "no session.json");
    if (withFile) writeText(file("session.json"), account("https://old.example.com/", "u7").toJson().dump());
    setChannelMessenger(readless);
    auto state = load();
    loadAccounts(*state);
    EXPECT_EQ(deleted, std::vector<std::string>{});
    EXPECT_FALSE(exists(file("session.json")));
    EXPECT_EQ(state->activeAccount().has_value(), withFile);
  }
  g_object_unref(readless);
  EXPECT_EQ(Json::parse(keyringEntry(entries_.session).get<std::string>())["user_id"], "u1");
}

TEST_F(AccountsTest, WithoutAKeyringTheOldSessionStillMigrates) {
  writeText(file("session.json"), an_.toJson().dump());
  useRefusingStore();
  auto state = load();
  loadAccounts(*state);
  EXPECT_FALSE(exists(file("session.json")));
  EXPECT_EQ(readJson(file("accounts.json"))["active"], an_.key());
  EXPECT_EQ(state->activeAccount(), an_);
}

}  // namespace
}  // namespace qv::core
