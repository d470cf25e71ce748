/*
 * Tests loading and saving the small JSON file of application state, each time in a new temporary
 * folder. Loading and saving answer through callbacks, so the helpers run the main loop until the
 * result is there. The tests then compare the loaded state with the file on disk, including a
 * missing file, values of the wrong type and broken JSON.
 */
#include "app/core/core_app_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_main_loop.h"

namespace qv::core {
namespace {

std::string makeFolder() {
  g_autofree gchar* dir = g_dir_make_tmp("state-XXXXXX", nullptr);
  return dir;
}

// Returns null if loading does not finish in time, after recording a failure.
std::shared_ptr<AppState> loadFrom(const std::string& folder) {
  std::shared_ptr<AppState> loaded;
  AppState::load(folder, [&](std::shared_ptr<AppState> s) { loaded = s; });
  EXPECT_TRUE(test::pumpUntil([&] { return loaded != nullptr; }));
  return loaded;
}

Json readJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  // The last argument turns exceptions off, so bad text gives a discarded value instead of ending
  // the test.
  return Json::parse(s.str(), nullptr, false);
}

TEST(AppStateTest, FirstStartCreatesTheFileWithANewDeviceId) {
  const std::string folder = makeFolder() + "/support";  // not there yet
  auto state = loadFrom(folder);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->deviceId().size(), 36u);
  Json onDisk = readJson(folder + "/app_state.json");
  EXPECT_EQ(onDisk["device_id"], state->deviceId());
  EXPECT_FALSE(g_file_test((folder + "/app_state.json.tmp").c_str(), G_FILE_TEST_EXISTS));

  // A second load must find the stored id; making a new one at each start would pass the checks
  // above.
  auto again = loadFrom(folder);
  EXPECT_EQ(again->deviceId(), state->deviceId());
}

TEST(AppStateTest, ReadsLanguageAndKeepOnTopStrictly) {
  struct Case {
    const char* file;
    const char* language;
    bool onTop;
  } cases[] = {
      {R"({"device_id":"d","language":"en-US","always_on_top":true})", "en-US", true},
      {R"({"device_id":"d","always_on_top":"true"})", "", false},
      {R"({"device_id":"d","always_on_top":1})", "", false},
      {R"({"device_id":"d","language":42})", "", false},
  };
  for (const Case& c : cases) {
    const std::string folder = makeFolder();
    std::ofstream(folder + "/app_state.json") << c.file;
    auto state = loadFrom(folder);
    EXPECT_EQ(state->language(), c.language) << c.file;
    EXPECT_EQ(state->alwaysOnTop(), c.onTop) << c.file;
  }
}

TEST(AppStateTest, SavingKeepOnTopWritesTheBoolean) {
  const std::string folder = makeFolder();
  auto state = loadFrom(folder);
  state->setAlwaysOnTop(true);
  bool saved = false;
  state->save([&](const std::string& error) {
    EXPECT_EQ(error, "");
    saved = true;
  });
  state->setAlwaysOnTop(false);
  state->save();  // queued behind the first; the last state wins
  ASSERT_TRUE(test::pumpUntil([&] { return saved; }));
  // The second save has no callback, so the file itself is polled. The default of true keeps a
  // missing member from passing as the expected false.
  ASSERT_TRUE(test::pumpUntil([&] {
    return readJson(folder + "/app_state.json").value("always_on_top", true) == false;
  }));
}

TEST(AppStateTest, UnreadableFileGivesAnEmptyState) {
  const std::string folder = makeFolder();
  std::ofstream(folder + "/app_state.json") << "{not json";
  auto state = loadFrom(folder);
  EXPECT_EQ(state->language(), "");
  EXPECT_FALSE(state->deviceId().empty());
}

}  // namespace
}  // namespace qv::core
