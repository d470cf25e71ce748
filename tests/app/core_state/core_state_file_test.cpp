// "app_state.json": loading, device id, choices, recent servers and PIN locks, on real files.
#include <gtest/gtest.h>

#include <regex>

#include "app/core/core_app_state.h"
#include "app/core/core_pin_hash.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/core_state/core_state_test_support.h"

namespace qv::core {
namespace {

using test::await;
using test::exists;
using test::loadFrom;
using test::TempFolder;
using test::readJson;
using test::readText;
using test::writeText;

TEST(AppStateFileTest, FirstStartWritesOnlyANewDeviceId) {
  const TempFolder temp("state");
  const std::string folder = temp.file("support/deeper");  // not there yet
  auto state = loadFrom(folder);
  ASSERT_TRUE(state);
  EXPECT_TRUE(std::regex_match(state->deviceId(), std::regex("^desk-[0-9a-f]{32}$"))) << state->deviceId();
  const Json onDisk = readJson(folder + "/app_state.json");
  EXPECT_EQ(onDisk, Json({{"device_id", state->deviceId()}}));
  EXPECT_FALSE(exists(folder + "/app_state.json.tmp"));

  auto again = loadFrom(folder);
  EXPECT_EQ(again->deviceId(), state->deviceId());
  EXPECT_NE(makeDeviceId(), makeDeviceId());
}

TEST(AppStateFileTest, EmptyOrMalformedStateGetsANewDeviceIdAndKeepsTheOldBytes) {
  struct Case {
    const char* file;
    bool keepsLanguage;
  } cases[] = {
      {R"({"device_id":"","language":"en","extra":[1,2]})", true},
      {R"({"language":"en","extra":[1,2]})", true},
      {"{not json", false},
      {"[1,2,3]", false},
  };
  for (const Case& c : cases) {
    const TempFolder temp("state");
    const std::string folder = temp.path();
    writeText(folder + "/app_state.json", c.file);
    auto state = loadFrom(folder);
    EXPECT_TRUE(std::regex_match(state->deviceId(), std::regex("^desk-[0-9a-f]{32}$"))) << c.file;
    const Json onDisk = readJson(folder + "/app_state.json");
    EXPECT_EQ(onDisk.value("device_id", ""), state->deviceId()) << c.file;
    EXPECT_EQ(onDisk.contains("extra"), c.keepsLanguage) << c.file;  // unknown keys stay
    EXPECT_EQ(state->language(), c.keepsLanguage ? "en" : "") << c.file;
    // A malformed file is replaced, never lost.
    EXPECT_EQ(exists(folder + "/app_state.json.broken"), !c.keepsLanguage) << c.file;
    if (!c.keepsLanguage) {
      EXPECT_EQ(readText(folder + "/app_state.json.broken"), c.file);
    }
  }
}

TEST(AppStateFileTest, AStateFileThatCannotBeReadIsNeverWrittenOver) {
  const TempFolder temp("state");
  const std::string folder = temp.path();
  // Reading a folder fails with an I/O error, not "no such file", whoever runs the test.
  ASSERT_EQ(g_mkdir((folder + "/app_state.json").c_str(), 0700), 0);
  writeText(folder + "/app_state.json/inside", "kept");
  auto state = loadFrom(folder);
  ASSERT_TRUE(state);
  EXPECT_TRUE(std::regex_match(state->deviceId(), std::regex("^desk-[0-9a-f]{32}$")));
  const std::string error = await([&](AppState::Done done) { state->setLanguage("en", done); });
  EXPECT_NE(error.find("could not be read"), std::string::npos) << error;
  EXPECT_EQ(state->language(), "en");  // this run still has its choice
  EXPECT_EQ(readText(folder + "/app_state.json/inside"), "kept");
  EXPECT_FALSE(exists(folder + "/app_state.json.tmp"));
  EXPECT_FALSE(exists(folder + "/app_state.json.broken"));
}

TEST(AppStateFileTest, ReadsChoicesStrictly) {
  struct Case {
    const char* file;
    const char* language;
    bool onTop;
    const char* theme;
  } cases[] = {
      {R"({"device_id":"d","language":"EN-us","always_on_top":true,"theme_mode":"dark"})", "EN-us", true, "dark"},
      {R"({"device_id":"d","always_on_top":"true","theme_mode":"light"})", "", false, "light"},
      {R"({"device_id":"d","always_on_top":1,"theme_mode":"Dark"})", "", false, "system"},
      {R"({"device_id":"d","language":42,"theme_mode":3})", "", false, "system"},
  };
  for (const Case& c : cases) {
    const TempFolder temp("state");
    const std::string folder = temp.path();
    writeText(folder + "/app_state.json", c.file);
    auto state = loadFrom(folder);
    EXPECT_EQ(state->language(), c.language) << c.file;
    EXPECT_EQ(state->alwaysOnTop(), c.onTop) << c.file;
    EXPECT_EQ(state->themeMode(), c.theme) << c.file;
  }
}

TEST(AppStateFileTest, SavesAreSerialisedAndTheLastStateWins) {
  const TempFolder temp("state");
  const std::string folder = temp.path();
  auto state = loadFrom(folder);
  state->setAlwaysOnTop(true);
  bool firstSaved = false;
  state->save([&](const std::string& error) {
    EXPECT_EQ(error, "");
    firstSaved = true;
  });
  state->setAlwaysOnTop(false);
  const std::string error = await([&](AppState::Done done) { state->setLanguage("en", done); });
  EXPECT_EQ(error, "");
  EXPECT_TRUE(firstSaved);
  const Json onDisk = readJson(folder + "/app_state.json");
  EXPECT_EQ(onDisk.value("always_on_top", true), false);
  EXPECT_EQ(onDisk.value("language", ""), "en");
  EXPECT_FALSE(exists(folder + "/app_state.json.tmp"));
}

TEST(AppStateFileTest, TheStateFileIsOpenToItsOwnerOnlyFromItsCreation) {
  const TempFolder temp("state");
  const std::string folder = temp.path();
  // Left by an older version: the file and a temporary copy readable by others.
  writeText(folder + "/app_state.json", R"({"device_id":"desk-00000000000000000000000000000000"})");
  writeText(folder + "/app_state.json.tmp", "{}");
  for (const char* name : {"/app_state.json", "/app_state.json.tmp"}) ::chmod((folder + name).c_str(), 0644);
  // With no mask the file has exactly the mode it is made with.
  const mode_t mask = umask(0);
  auto state = loadFrom(folder);
  const std::string error = await([&](AppState::Done done) { state->setLanguage("en", done); });
  umask(mask);
  EXPECT_EQ(error, "");
  struct stat info {};
  ASSERT_EQ(::stat((folder + "/app_state.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(readJson(folder + "/app_state.json").value("language", ""), "en");
}

TEST(AppStateFileTest, ASaveThatCannotWriteReportsIt) {
  const TempFolder temp("state");
  const std::string folder = temp.path();
  auto state = loadFrom(folder);
  ASSERT_EQ(g_mkdir((folder + "/app_state.json.tmp").c_str(), 0700), 0);  // blocks the temporary file
  EXPECT_NE(await([&](AppState::Done done) { state->setThemeMode("dark", done); }), "");
}

TEST(AppStateFileTest, ReadsTheChatBackgroundAndItsOlderForm) {
  struct Case {
    const char* values;
    ChatBackground expected;
  } cases[] = {
      {R"({})", {ChatWallpaper::suong, false, std::nullopt, 0.25}},
      {R"({"chat_background":{"preset":"dem","animate":true,"image":"/p.png","dim":2}})",
       {ChatWallpaper::dem, true, "/p.png", 0.8}},
      {R"({"chat_background":{"preset":"rain","animate":"yes","dim":-1}})", {ChatWallpaper::suong, false, std::nullopt, 0.0}},
      {R"({"chat_background":{"preset":"none","dim":0.5}})", {ChatWallpaper::none, false, std::nullopt, 0.5}},
      {R"({"chat_background":"lua","chat_wallpaper":"sen"})", {ChatWallpaper::sen, false, std::nullopt, 0.25}},
      {R"({"chat_wallpaper":"mist"})", {ChatWallpaper::suong, false, std::nullopt, 0.25}},
  };
  for (const Case& c : cases) {
    const TempFolder temp("state");
    const std::string folder = temp.path();
    Json file = Json::parse(c.values);
    file["device_id"] = "d";
    writeText(folder + "/app_state.json", file.dump());
    EXPECT_EQ(loadFrom(folder)->chatBackground(), c.expected) << c.values;
  }
}

TEST(AppStateFileTest, WritesAllFourWallpaperKeysWithARealDim) {
  const TempFolder temp("state");
  const std::string folder = temp.path();
  auto state = loadFrom(folder);
  ASSERT_EQ(await([&](AppState::Done done) {
              state->setChatBackground({ChatWallpaper::lua, true, std::nullopt, 0.0}, done);
            }), "");
  const std::string text = test::readText(folder + "/app_state.json");
  EXPECT_NE(text.find("\"dim\": 0.0"), std::string::npos) << text;
  const Json stored = readJson(folder + "/app_state.json")["chat_background"];
  EXPECT_EQ(stored, Json::parse(R"({"preset":"lua","animate":true,"image":null,"dim":0.0})"));
  EXPECT_EQ(loadFrom(folder)->chatBackground(), (ChatBackground{ChatWallpaper::lua, true, std::nullopt, 0.0}));
}

TEST(AppStateFileTest, RecentServersMoveToTheFrontAndKeepTen) {
  const TempFolder temp("state");
  const std::string folder = temp.path();
  auto state = loadFrom(folder);
  for (int i = 1; i <= 11; ++i) {
    state->setCurrentServer("s" + std::to_string(i) + ".example.com");
  }
  ASSERT_EQ(await([&](AppState::Done done) { state->setCurrentServer(" https://s5.example.com ", done); }), "");
  auto servers = state->servers();
  ASSERT_EQ(servers.size(), 10u);
  EXPECT_EQ(servers[0], "https://s5.example.com/");
  EXPECT_EQ(servers[1], "https://s11.example.com/");
  EXPECT_EQ(std::count(servers.begin(), servers.end(), "https://s5.example.com/"), 1);
  EXPECT_EQ(std::count(servers.begin(), servers.end(), "https://s1.example.com/"), 0);  // the oldest left
  EXPECT_EQ(state->currentServer(), "https://s5.example.com/");
  EXPECT_EQ(loadFrom(folder)->servers(), servers);
}

TEST(AppStateFileTest, RemovingServersMovesCurrentOnAndForgetsTheirLogins) {
  const TempFolder temp("state");
  const std::string folder = temp.path();
  auto state = loadFrom(folder);
  state->setCurrentServer("b.example.com");
  state->setCurrentServer("a.example.com");
  state->rememberLastLogin("a.example.com", "an");
  state->rememberLastLogin("b.example.com", "binh");
  EXPECT_EQ(state->lastLoginFor("a.example.com"), "an");

  state->removeServer("https://a.example.com/");
  EXPECT_EQ(state->currentServer(), "https://b.example.com/");
  EXPECT_EQ(state->servers(), std::vector<std::string>{"https://b.example.com/"});
  state->removeServer("a.example.com");
  EXPECT_EQ(state->lastLoginFor("a.example.com"), std::nullopt);
  EXPECT_EQ(state->lastLoginFor("b.example.com"), "binh");

  ASSERT_EQ(await([&](AppState::Done done) { state->removeServer("https://b.example.com/", done); }), "");
  EXPECT_EQ(state->currentServer(), std::nullopt);
  const Json onDisk = readJson(folder + "/app_state.json");
  EXPECT_TRUE(onDisk["current_server"].is_null());
  EXPECT_EQ(onDisk["servers"], Json::array());
}

TEST(PinHashTest, MatchesTheIteratedDigest) {
  // Values computed independently of this code.
  EXPECT_EQ(hashPin("AAECAwQFBgcICQoLDA0ODw==", "123456"), "cHlf4ExgY8GlwP/+2CHDz1F81w/Kw7l7puIOhN8ArQQ=");
  EXPECT_EQ(hashPin("c2FsdA==", "0000"), "Uka5tocIGp1JoEQGtPkzrWfdfAK9SwX1lAuQnSXQikM=");
}

class PinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = loadFrom(folder_);
  }
  bool verify(const StoredSession& who, const std::string& pin) {
    bool answered = false;
    bool ok = false;
    state_->verifyPin(who, pin, [&](bool result, const std::string& error) {
      EXPECT_EQ(error, "");
      ok = result;
      answered = true;
    });
    EXPECT_TRUE(test::pumpUntil([&] { return answered; }, nullptr, test::kWaitGuardSeconds));
    return ok;
  }
  void setPin(const StoredSession& who, const std::string& pin) {
    ASSERT_EQ(await([&](AppState::Done done) { state_->setPin(who, pin, done); }), "");
  }

  ManualClock clock_;
  ScopedClock scoped_{clock_};
  TempFolder temp_{"state"};
  std::string folder_ = temp_.path();
  std::shared_ptr<AppState> state_;
  StoredSession an_ = test::account("https://chat.example.com/", "u1");
  StoredSession binh_ = test::account("https://chat.example.com/", "u2");
};

TEST_F(PinTest, SetPinStoresBase64SaltHashAndLength) {
  EXPECT_FALSE(state_->hasPin(an_));
  EXPECT_TRUE(verify(an_, "000000"));  // no PIN: open
  ASSERT_EQ(await([&](AppState::Done done) { state_->setPin(an_, "2580", done); }), "");
  const Json entry = readJson(folder_ + "/app_state.json")["pins"][an_.key()];
  ASSERT_TRUE(entry.is_object());
  const std::string salt = entry["salt"];
  EXPECT_EQ(salt.size(), 24u);
  gsize decoded = 0;
  g_free(g_base64_decode(salt.c_str(), &decoded));
  EXPECT_EQ(decoded, 16u);
  EXPECT_EQ(entry["hash"], hashPin(salt, "2580"));
  EXPECT_EQ(entry["len"], 4);
  EXPECT_TRUE(state_->hasPin(an_));
  EXPECT_EQ(state_->pinLength(an_), 4);
  EXPECT_EQ(state_->pinLength(binh_), 6);

  setPin(an_, "135790");
  EXPECT_EQ(state_->pinLength(an_), 6);
  EXPECT_NE(state_->pins()[an_.key()]["salt"], salt);  // a fresh salt each time
}

TEST_F(PinTest, WrongEntriesStartAGrowingWaitThatSurvivesARestart) {
  setPin(an_, "2580");
  // Wrong entry n -> the wait it starts, in seconds.
  const std::pair<int, std::int64_t> waits[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 30}, {6, 60},
                                                {7, 120}, {8, 240}, {9, 480}, {10, 900}, {11, 900}};
  for (const auto& [n, waitSeconds] : waits) {
    EXPECT_FALSE(verify(an_, "1111")) << n;
    EXPECT_EQ(state_->pinFailCount(an_), n);
    if (waitSeconds == 0) {
      EXPECT_EQ(state_->pinLockRemaining(an_), std::nullopt) << n;
      continue;
    }
    EXPECT_EQ(state_->pinLockRemaining(an_), waitSeconds * 1000) << n;
    EXPECT_FALSE(verify(an_, "2580")) << "refused during the wait, " << n;
    EXPECT_EQ(state_->pinFailCount(an_), n) << "not counted during the wait";
    clock_.advance(waitSeconds * 1000 - 1);
    EXPECT_EQ(state_->pinLockRemaining(an_), 1);
    clock_.advance(1);
    EXPECT_EQ(state_->pinLockRemaining(an_), std::nullopt);
  }
  EXPECT_EQ(state_->pinFailCount(binh_), 0);  // accounts are independent

  // A wait running when the program stops is still there after a restart.
  EXPECT_FALSE(verify(an_, "1111"));
  auto restarted = loadFrom(folder_);
  EXPECT_EQ(restarted->pinFailCount(an_), 12);
  EXPECT_EQ(restarted->pinLockRemaining(an_), 900000);
  clock_.advance(900000);
  EXPECT_TRUE(verify(an_, "2580"));
  EXPECT_EQ(state_->pinFailCount(an_), 0);
  EXPECT_FALSE(readJson(folder_ + "/app_state.json")["pin_fails"].contains(an_.key()));
}

TEST_F(PinTest, RemovingAPinDropsBothEntriesOfThatAccountOnly) {
  setPin(an_, "2580");
  setPin(binh_, "1470");
  verify(an_, "0000");
  verify(binh_, "0000");
  ASSERT_EQ(await([&](AppState::Done done) { state_->removePin(an_, done); }), "");
  const Json onDisk = readJson(folder_ + "/app_state.json");
  EXPECT_FALSE(onDisk["pins"].contains(an_.key()));
  EXPECT_FALSE(onDisk["pin_fails"].contains(an_.key()));
  EXPECT_TRUE(onDisk["pins"].contains(binh_.key()));
  EXPECT_EQ(onDisk["pin_fails"][binh_.key()]["n"], 1);
  EXPECT_TRUE(verify(an_, "9999"));  // no PIN any more

  // Nothing to remove: nothing is saved.
  const std::string before = test::readText(folder_ + "/app_state.json");
  ASSERT_EQ(await([&](AppState::Done done) { state_->removePin(an_, done); }), "");
  EXPECT_EQ(test::readText(folder_ + "/app_state.json"), before);
}

TEST_F(PinTest, ReadsStoredEntriesLeniently) {
  const std::string key = an_.key();
  Json file = {{"device_id", "d"},
               {"pins", {{key, {{"salt", "s"}, {"hash", "h"}, {"len", 4.0}}}, {binh_.key(), "not an object"}}},
               {"pin_fails", {{key, {{"n", 3.7}, {"until", 0}}}}}};
  writeText(folder_ + "/app_state.json", file.dump());
  auto state = loadFrom(folder_);
  EXPECT_TRUE(state->hasPin(an_));
  EXPECT_FALSE(state->hasPin(binh_));
  EXPECT_EQ(state->pinLength(an_), 4);
  EXPECT_EQ(state->pinFailCount(an_), 3);

  file["pins"] = "not a map";
  writeText(folder_ + "/app_state.json", file.dump());
  EXPECT_FALSE(loadFrom(folder_)->hasPin(an_));
  EXPECT_EQ(loadFrom(folder_)->pins(), Json::object());
}

}  // namespace
}  // namespace qv::core
