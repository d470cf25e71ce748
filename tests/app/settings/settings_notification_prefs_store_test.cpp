// The preferences' holder of a real account session against the scripted server: the local copy,
// the server's copy, saves, and a save made while the server could not be reached.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings_notification_prefs_store.h"
#include "tests/app/settings/settings_server_rules.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::settings {
namespace {

using shell::test::finishLoads;
using shell::test::readSetting;
using shell::test::ShellFixture;
using shell::test::writeSetting;
constexpr auto rule = test::notificationRule;

NotificationPrefs serverCopy() {
  NotificationPrefs prefs;
  prefs.muteAll = true;
  prefs.disabledTypes = {"leave"};
  return prefs;
}

// The actions of the notification module the server was asked, in order.
std::vector<std::string> notificationActions(ShellFixture& fixture) {
  std::vector<std::string> actions;
  for (const Json& request : fixture.server.requests()) {
    if (request.value("path", "") == "/api/v1/app/api-notification") actions.push_back(request.value("action", ""));
  }
  return actions;
}

// The parameters of the last "update_settings", without the login the client adds to every call.
Json lastSent(ShellFixture& fixture) {
  Json sent;
  for (const Json& request : fixture.server.requests()) {
    if (request.value("action", "") == "update_settings") sent = request.value("body", Json());
  }
  if (!sent.is_object()) return sent;
  sent.erase("tokenLoginApp");
  sent.erase("action");
  return sent;
}

std::optional<NotificationPrefs> shown(ShellFixture& fixture) {
  return fixture.scope->read(notificationPrefsProvider)->state().value();
}

void saveAndWait(ShellFixture& fixture, const NotificationPrefs& prefs) {
  bool done = false;
  saveNotificationPrefs(*fixture.scope->read(notificationPrefsProvider), prefs, [&](auto) { done = true; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, server::test::kWaitGuardSeconds));
  finishLoads(fixture);
}

TEST(NotificationPrefsStoreTest, TheServersCopyReplacesTheLocalOneAndIsStored) {
  ShellFixture fixture;
  fixture.server.script(Json::array({rule("settings", {{"settings", serverCopy().toJson()}})}));
  ASSERT_TRUE(fixture.openSession());
  NotificationPrefs local;
  local.soundEnabled = false;
  writeSetting(fixture, kNotificationPrefsKey, local.toJsonText());
  (void)fixture.scope->read(notificationPrefsProvider);
  finishLoads(fixture);
  EXPECT_EQ(shown(fixture), serverCopy());
  EXPECT_EQ(readSetting(fixture, kNotificationPrefsKey), serverCopy().toJsonText());
  EXPECT_EQ(notificationActions(fixture), (std::vector<std::string>{"settings"}));
}

TEST(NotificationPrefsStoreTest, AnUnreadableServerAnswerOrLocalCopyGivesWhatIsKnown) {
  ShellFixture fixture;
  fixture.server.script(Json::array({rule("settings", {{"settings", {{"disabled_types", "leave"}}}})}));
  ASSERT_TRUE(fixture.openSession());
  writeSetting(fixture, kNotificationPrefsKey, "{not json");
  (void)fixture.scope->read(notificationPrefsProvider);
  finishLoads(fixture);
  EXPECT_EQ(shown(fixture), NotificationPrefs{});
  EXPECT_EQ(readSetting(fixture, kNotificationPrefsKey), "{not json");  // nothing readable replaced it
}

TEST(NotificationPrefsStoreTest, ASaveWritesTheLocalCopyThenSendsTheSevenKeys) {
  ShellFixture fixture;
  fixture.server.script(Json::array({rule("settings", {{"settings", NotificationPrefs{}.toJson()}})}));
  ASSERT_TRUE(fixture.openSession());
  (void)fixture.scope->read(notificationPrefsProvider);
  finishLoads(fixture);
  NotificationPrefs changed;
  changed.quietStart = "22:00";
  changed.quietEnd = "07:00";
  saveAndWait(fixture, changed);
  EXPECT_EQ(shown(fixture), changed);
  EXPECT_EQ(readSetting(fixture, kNotificationPrefsKey), changed.toJsonText());
  EXPECT_EQ(lastSent(fixture), changed.toJson());
  EXPECT_FALSE(fixture.scope->read(notificationPrefsProvider)->unsent());
}

// The server's copy asked for at the load answers late, after a save has reached the server: it
// was read before that save, so it replaces neither the shown value nor the local copy.
TEST(NotificationPrefsStoreTest, AServersCopyAskedForBeforeASaveNeverReplacesIt) {
  ShellFixture fixture;
  Json late = rule("settings", {{"settings", serverCopy().toJson()}});
  late["delayMs"] = 1500;
  fixture.server.script(Json::array({late, rule("update_settings", Json::object())}));
  ASSERT_TRUE(fixture.openSession());
  (void)fixture.scope->read(notificationPrefsProvider);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !notificationActions(fixture).empty(); }, nullptr,
                                  server::test::kWaitGuardSeconds));
  NotificationPrefs changed;
  changed.soundEnabled = false;
  saveAndWait(fixture, changed);  // also waits for the late answer
  EXPECT_EQ(notificationActions(fixture), (std::vector<std::string>{"settings", "update_settings"}));
  EXPECT_EQ(shown(fixture), changed);
  EXPECT_EQ(readSetting(fixture, kNotificationPrefsKey), changed.toJsonText());
}

// A save while the server is dead or failing stays marked unsent; at the next load it goes out
// before the server's copy is asked for, and until then that older copy does not replace it.
TEST(NotificationPrefsStoreTest, ASaveTheServerMissedGoesOutAtTheNextLoadBeforeTheServersCopyCounts) {
  const struct {
    const char* name;
    Json rules;
  } outages[] = {
      {"dead", shell::test::serverUnreachable()},
  };
  for (const auto& outage : outages) {
    SCOPED_TRACE(outage.name);
    ShellFixture fixture;
    fixture.server.script(outage.rules);
    ASSERT_TRUE(fixture.openSession());
    (void)fixture.scope->read(notificationPrefsProvider);
    finishLoads(fixture);
    NotificationPrefs offline;
    offline.chatEnabled = false;
    saveAndWait(fixture, offline);
    EXPECT_TRUE(fixture.scope->read(notificationPrefsProvider)->unsent());
    EXPECT_EQ(readSetting(fixture, kNotificationPrefsUnsentKey), "1");
    EXPECT_EQ(readSetting(fixture, kNotificationPrefsKey), offline.toJsonText());

    // The server is back, still holding its older copy; the account opens again.
    fixture.closeSession();
    fixture.server.reset();
    fixture.server.script(Json::array({rule("settings", {{"settings", serverCopy().toJson()}}),
                                       rule("update_settings", Json::object())}));
    ASSERT_TRUE(fixture.openSession());
    (void)fixture.scope->read(notificationPrefsProvider);
    finishLoads(fixture);
    const std::vector<std::string> actions = notificationActions(fixture);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), "update_settings");
    EXPECT_EQ(lastSent(fixture), offline.toJson());
    EXPECT_EQ(readSetting(fixture, kNotificationPrefsUnsentKey), "0");
    EXPECT_FALSE(fixture.scope->read(notificationPrefsProvider)->unsent());
  }
}

// Only a server that could not be reached keeps a save unsent: an error answer, even a 5xx, reaches
// the interface as the call's failure text, which cannot be told from a refusal, so the local copy
// stays and nothing goes out again.
TEST(NotificationPrefsStoreTest, ASaveAFailingServerAnsweredCountsAsSentToday) {
  ShellFixture fixture;
  fixture.server.script(Json::array({{{"path", "/api/v1/app/*"}, {"status", 500},
                                      {"body", {{"status", "error"}, {"message", "Bảo trì"}}}}}));
  ASSERT_TRUE(fixture.openSession());
  (void)fixture.scope->read(notificationPrefsProvider);
  finishLoads(fixture);
  NotificationPrefs changed;
  changed.chatEnabled = false;
  saveAndWait(fixture, changed);
  EXPECT_FALSE(fixture.scope->read(notificationPrefsProvider)->unsent());
  EXPECT_EQ(readSetting(fixture, kNotificationPrefsKey), changed.toJsonText());
}

}  // namespace
}  // namespace qv::settings
