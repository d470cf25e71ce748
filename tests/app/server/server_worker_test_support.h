// Shared pieces of the sync worker's tests: a manual clock that threads may share, waiting by
// iterating the interface context, a scratch account (folders, encrypted database, session) and
// a worker run on raw ports whose every message the test sees.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/core_account_paths.h"
#include "app/core/core_stored_session.h"
#include "app/server/server_sync_worker.h"
#include "app/server/server_worker_handle.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "platform/clock/platform_clock.h"
#include "platform/worker/platform_port.h"
#include "platform/worker/platform_worker.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::server::test {

// A manual clock for tests whose timers live on several threads: each timer fires on the
// context it was started on (the caller's thread-default one unless given), posted there by
// advance(). Time only moves inside advance().
class SharedManualClock final : public Clock {
 public:
  explicit SharedManualClock(std::int64_t startMillis = 1'700'000'000'000) : wallStartMillis_(startMillis) {}
  ~SharedManualClock() override {
    for (auto& [id, timer] : timers_) g_main_context_unref(timer.context);
  }

  std::int64_t monotonicMicros() override {
    std::lock_guard lock(mutex_);
    return micros_;
  }
  std::int64_t nowMicros() override {
    std::lock_guard lock(mutex_);
    return wallStartMillis_ * 1000 + micros_;
  }
  TimerId startTimer(std::int64_t delayMs, std::function<void()> callback, GMainContext* context) override {
    GMainContext* target = context ? context : g_main_context_get_thread_default();
    if (!target) target = g_main_context_default();
    std::lock_guard lock(mutex_);
    const TimerId id = nextId_++;
    timers_[id] = Timer{micros_ + std::max<std::int64_t>(0, delayMs) * 1000, std::move(callback),
                        g_main_context_ref(target)};
    return id;
  }
  void cancelTimer(TimerId id) override {
    std::lock_guard lock(mutex_);
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    g_main_context_unref(it->second.context);
    timers_.erase(it);
  }

  // Moves time on and posts every timer that fell due to its context, in due order.
  void advance(std::int64_t ms) {
    std::unique_lock lock(mutex_);
    const std::int64_t target = micros_ + ms * 1000;
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.dueMicros <= target && (due == timers_.end() || it->second.dueMicros < due->second.dueMicros)) {
          due = it;
        }
      }
      if (due == timers_.end()) break;
      micros_ = std::max(micros_, due->second.dueMicros);
      Timer timer = std::move(due->second);
      timers_.erase(due);
      invokeOnContext(timer.context, std::move(timer.callback));
      g_main_context_unref(timer.context);
    }
    micros_ = target;
  }

  // Timers waiting on context (nullptr: every context).
  std::size_t pendingTimers(GMainContext* context = nullptr) {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [id, timer] : timers_) n += (!context || timer.context == context) ? 1 : 0;
    return n;
  }

 private:
  struct Timer {
    std::int64_t dueMicros = 0;
    std::function<void()> callback;
    GMainContext* context = nullptr;
  };
  std::mutex mutex_;
  std::int64_t micros_ = 0;
  std::int64_t wallStartMillis_;
  TimerId nextId_ = 1;
  std::map<TimerId, Timer> timers_;
};

using qv::test::drainContext;
using qv::test::pollUntil;
using qv::test::pumpUntil;

// Real seconds before a wait gives up: generous, since it only ends a hung test.
inline constexpr int kWaitGuardSeconds = 30;

inline std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A scratch account: folders under a temporary directory, an encrypted database on its own
// worker, and a session for baseUrl.
class TestAccount {
 public:
  explicit TestAccount(const std::string& baseUrl) {
    paths.dataFolder = root_.file("data");
    paths.cacheFolder = root_.file("cache");
    paths.mediaRoot = root_.file("media");
    for (const auto& folder : {paths.dataFolder, paths.cacheFolder, paths.mediaRoot, paths.tmpFolder()}) {
      std::filesystem::create_directories(folder);
    }
    database = store::startDatabaseWorker(paths.dataFolder / "chat.db", store::generateDbKey());
    session.baseUrl = baseUrl;
    session.userId = "u7";
    session.name = "Thử Nghiệm";
    session.legacyToken = "tok-legacy-7";
  }
  ~TestAccount() {
    if (database) database->shutDown();
  }

  WorkerStart start() const { return WorkerStart{database->connectPort(), paths, session}; }
  std::filesystem::path appLog() const { return paths.logsFolder() / "app.log"; }

  core::AccountPaths paths;
  core::StoredSession session;
  std::unique_ptr<store::DatabaseWorkerHandle> database;

 private:
  const qv::test::TempFolder root_{"qv-worker"};
};

// Waits until the worker's chat sync has made its start-up calls (the first load of the
// fixtures' empty conversation list and the filter catalogues), so a test that counts requests
// sees only its own once it has reset the server's record.
template <class Server>
bool waitForChatStart(Server& server) {
  return pollUntil(
      [&] {
        bool listed = false, catalogues = false;
        for (const auto& request : server.requests()) {
          // Uploads and file GETs are recorded without a body.
          const Json body = request.value("body", Json());
          if (!body.is_object()) continue;
          listed = listed || body.value("action", "") == "get_conversations";
          catalogues = catalogues || body.value("action", "") == "get_conversation_filters_meta";
        }
        return listed && catalogues;
      },
      nullptr, kWaitGuardSeconds);
}

// Spawns a handle for start and waits for the handshake.
inline std::unique_ptr<WorkerHandle> spawnAndWait(WorkerStart start) {
  std::unique_ptr<WorkerHandle> handle;
  bool ready = false;
  WorkerHandle::spawn(std::move(start), [&](std::unique_ptr<WorkerHandle> made) {
    handle = std::move(made);
    ready = true;
  });
  EXPECT_TRUE(pumpUntil([&] { return ready; }, nullptr, kWaitGuardSeconds));
  return handle;
}

// Stops a handle and waits until its thread is gone.
inline void stopAndWait(WorkerHandle& handle) {
  bool done = false;
  handle.stop([&] { done = true; });
  EXPECT_TRUE(pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));
}

// The sync worker on ports the test holds itself: every message it sends is recorded.
class RawWorker {
 public:
  explicit RawWorker(const WorkerStart& start) {
    auto [mainCommands, workerCommands] = makePortPair();
    auto [mainReplies, workerReplies] = makePortPair();
    commands_ = std::move(mainCommands);
    replies_ = std::move(mainReplies);
    replies_.onMessage([this](Json message) { received.push_back(std::move(message)); });
    auto ends = std::make_shared<std::pair<PortEnd, PortEnd>>(std::move(workerCommands), std::move(workerReplies));
    thread_ = WorkerThread::spawn("sync-worker", [start, ends](WorkerThread& self) {
      runSyncWorker(self, start, std::move(ends->first), std::move(ends->second));
    });
  }
  ~RawWorker() {
    replies_.close();
    commands_.close();
    thread_->stop();
  }

  void post(const Json& message) { commands_.post(message); }
  void send(std::int64_t id, const WorkerRequest& request) { post(WorkerEnvelope{id, request}.toJson()); }
  std::vector<WorkerReply> replies() const {
    std::vector<WorkerReply> out;
    for (const auto& message : received) {
      if (auto reply = WorkerReply::fromJson(message)) out.push_back(*reply);
    }
    return out;
  }
  bool hasReply(std::int64_t id) const {
    for (const auto& reply : replies()) {
      if (reply.requestId == id) return true;
    }
    return false;
  }
  WorkerReply replyTo(std::int64_t id) const {
    for (const auto& reply : replies()) {
      if (reply.requestId == id) return reply;
    }
    return WorkerReply{};
  }

  std::vector<Json> received;

 private:
  PortEnd commands_;
  PortEnd replies_;
  std::unique_ptr<WorkerThread> thread_;
};

}  // namespace qv::server::test
