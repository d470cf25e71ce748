// Queued messages survive the process being killed in the middle of sending them: a real account
// process (chat_outbox_crash_child) queues 100 texts and is killed with SIGKILL while the outbox
// sends them to the scripted server; started again, it sends the rest, and the server holds each
// message once.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "app/store/store_key.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/server/test_server.h"

#ifndef QV_OUTBOX_CRASH_CHILD
#error "QV_OUTBOX_CRASH_CHILD names the account process"
#endif

namespace qv::chat {
namespace {

constexpr int kMessages = 100;
constexpr int kGuardSeconds = 60;

GSubprocess* startChild(const std::filesystem::path& folder, const std::string& server, const std::string& key,
                        int count) {
  const std::string counted = std::to_string(count);
  GError* error = nullptr;
  GSubprocess* child = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, QV_OUTBOX_CRASH_CHILD, folder.c_str(),
                                        server.c_str(), key.c_str(), counted.c_str(), nullptr);
  EXPECT_NE(child, nullptr) << (error ? error->message : "");
  if (error) g_error_free(error);
  return child;
}

std::map<std::string, int> sentTexts(test::TestServer& server) {
  std::map<std::string, int> texts;
  const Json model = server.chatModel();
  if (!model.contains("messages") || !model["messages"].contains("c1")) return texts;
  for (const auto& message : model["messages"]["c1"]) ++texts[message.value("content", "")];
  return texts;
}

TEST(OutboxCrash, MessagesQueuedBeforeAKillAreAllSentOnceAfterTheRestart) {
  test::TestServer server;
  server.setChatModel({{"conversations", Json::array({{{"id", "c1"}, {"type", "direct"}, {"name", "Một"}}})},
                       {"messages", Json::object()}});
  // Each send takes a while, so the kill lands in the middle of the queue.
  server.script(Json::array({{{"path", "/api/v1/app/api-chat"}, {"action", "send_message"}, {"delayMs", 20}}}));
  test::TempFolder folder{"qv-outbox-crash"};
  const std::string key = store::generateDbKey();

  GSubprocess* first = startChild(folder.path(), server.baseUrl(), key, kMessages);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(test::pollUntil(
      [&] { return std::filesystem::exists(folder.path() / "queued") && sentTexts(server).size() >= 20; }, nullptr,
      kGuardSeconds));
  g_subprocess_send_signal(first, SIGKILL);
  g_subprocess_wait(first, nullptr, nullptr);
  g_object_unref(first);
  ASSERT_LT(sentTexts(server).size(), static_cast<std::size_t>(kMessages)) << "killed before the end";

  GSubprocess* second = startChild(folder.path(), server.baseUrl(), key, 0);
  ASSERT_NE(second, nullptr);
  bool exited = false;
  ASSERT_TRUE(test::pollUntil(
      [&] {
        if (!exited && g_subprocess_get_if_exited(second)) exited = true;
        return sentTexts(server).size() >= static_cast<std::size_t>(kMessages);
      },
      nullptr, kGuardSeconds));
  g_subprocess_wait(second, nullptr, nullptr);
  g_object_unref(second);

  const auto texts = sentTexts(server);
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) EXPECT_EQ(texts.at("tin " + std::to_string(i)), 1) << i;
}

}  // namespace
}  // namespace qv::chat
