// A fresh account's first load: 1,000 conversations in pages of 50, then the newest page of
// messages of the 30 most recent (each holding 50), through the real sync worker, its database
// worker on an encrypted file and the scripted server on loopback; timed from the worker's start
// to its "bootstrap" mark, with the process's peak resident size.
#include "bench/sync/bench_first_load.h"

#include <glib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/server/server_worker_handle.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "bench/support/bench_account.h"
#include "tests/server/test_server.h"

namespace qv::bench {
namespace {

// The first kWithMessages conversations are also the most recent ones, because timeText falls by a
// minute with each index.
constexpr int kConversations = 1'000;
constexpr int kWithMessages = 30;
constexpr int kMessagesEach = 50;

// Counts back from 23:59 on 28 May: 0 gives "2024-05-28 23:59:00", 999 gives 07:20 the same day,
// and 1440 rolls over to 23:59 on the 27th. The day stays valid for inputs from 0 to 40,319.
std::string timeText(int minutesBack) {
  // Newest first: conversation 0 is the most recent.
  const int total = 24 * 60 - 1 - minutesBack % (24 * 60);
  char text[32];
  std::snprintf(text, sizeof text, "2024-05-%02d %02d:%02d:00", 28 - minutesBack / (24 * 60), total / 60, total % 60);
  return text;
}

Json chatModel() {
  Json conversations = Json::array();
  Json messages = Json::object();
  for (int i = 0; i < kConversations; ++i) {
    const std::string id = "c" + std::to_string(i);
    conversations.push_back({{"id", id},
                             {"type", i % 3 == 0 ? "group" : "direct"},
                             {"name", "Hội thoại " + std::to_string(i)},
                             {"updated_at", timeText(i)},
                             {"last_message_at", timeText(i)},
                             {"last_message", "tin cuối " + std::to_string(i)},
                             {"participants", Json::array({{{"id", "u" + std::to_string(i % 97)}, {"name", "Người " + std::to_string(i % 97)}}})}});
    if (i >= kWithMessages) continue;
    Json list = Json::array();
    for (int m = 0; m < kMessagesEach; ++m) {
      // Messages are listed oldest first: in conversation 0, m = 0 is 50 minutes back and m = 49
      // one minute back, just before the conversation's own last_message_at.
      list.push_back({{"id", id + "-m" + std::to_string(m)},
                      {"conversation_id", id},
                      {"sender_id", "u" + std::to_string(m % 7)},
                      {"content", "Tin nhắn số " + std::to_string(m) + " của cuộc trò chuyện " + id},
                      {"message_type", "text"},
                      {"created_at", timeText(i + kMessagesEach - m)}});
    }
    messages[id] = list;
  }
  return {{"conversations", conversations}, {"messages", messages}, {"deltaSupported", true}};
}

// The optional tells "no answer yet" from "no cursor". A failed read counts as not bootstrapped,
// so the caller asks again. The callback writes to a local by reference, so the loop must not
// return before it has run.
bool bootstrapped(store::ChatDatabase& database) {
  std::optional<bool> found;
  database.settingsDao().readCursor("bootstrap", [&](db::DbOutcome<std::optional<store::SyncCursorRow>> row) {
    found = row.ok() && row.value().has_value();
  });
  while (!found) g_main_context_iteration(nullptr, TRUE);
  return *found;
}

}  // namespace

void firstLoadFigure() {
  test::TestServer server;
  server.setChatModel(chatModel());
  BenchAccount account(server.baseUrl(), "me");

  // The server, its model and the account already exist here, so only the worker's start and its
  // sync are timed.
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<server::WorkerHandle> handle;
  server::WorkerHandle::spawn(account.start(),
                              [&](std::unique_ptr<server::WorkerHandle> ready) { handle = std::move(ready); });
  while (!handle) g_main_context_iteration(nullptr, TRUE);
  // The mark is polled over a separate connection with 2 ms sleeps, so the figure can run over by
  // about one sleep and one read.
  auto chat = store::connectChatDatabase(account.database->connectPort());
  while (!bootstrapped(*chat)) g_usleep(2'000);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in KiB, hence the division. The peak covers the whole process since it
  // began, including chatModel's JSON and anything run earlier.
  std::printf("first load: %.0f ms, peak RSS %.1f MiB\n", ms, static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::fflush(stdout);

  bool stopped = false;
  // The stop callback sets a local by reference, so the function waits for it before returning.
  handle->stop([&] { stopped = true; });
  while (!stopped) g_main_context_iteration(nullptr, TRUE);
  chat.reset();
}

}  // namespace qv::bench
