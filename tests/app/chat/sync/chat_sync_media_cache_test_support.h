// Shared pieces of the media cache tests: an account's folders and real encrypted database on
// disk, rows written and read through the store, and waiting by running the loop.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_outcome.h"
#include "app/store/store_database.h"
#include "tests/app/chat/sync/chat_sync_worker_test_support.h"
#include "tests/app/server/server_worker_test_support.h"

namespace qv::chat::test {

using server::test::kWaitGuardSeconds;
using server::test::pumpUntil;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// has its full size on return.
inline void writeBytes(const std::filesystem::path& path, std::size_t bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

class MediaCacheTestBase : public ::testing::Test {
 protected:
  // The initializer reads account, which works because database is declared after it. Moving
  // database above account would use an account that is not built yet.
  MediaCacheTestBase() : database(store::connectChatDatabase(account.database->connectPort())) {}

  template <class T>
  T read(std::function<T(db::DbConnection&)> work) {
    // Needs the database to be open already, as the reference is taken from the pointer before the
    // work runs.
    return test::readOn<T>(*database, std::move(work));
  }
  template <class T>
  void wait(std::function<void(store::Done<T>)> start) {
    // The callback writes to this local by reference, so the loop has to be pumped here until it
    // has run. A failed ASSERT leaves wait() only, and the calling test goes on.
    bool done = false;
    start([&](db::DbOutcome<T> outcome) {
      EXPECT_TRUE(outcome.ok()) << outcome.error();
      done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds));
  }
  // Runs one asynchronous step to its outcome.
  server::Outcome run(const std::function<void(server::OutcomeCallback)>& step) {
    std::optional<server::Outcome> outcome;
    step([&](server::Outcome o) { outcome = std::move(o); });
    EXPECT_TRUE(pumpUntil([&] { return outcome.has_value(); }, nullptr, kWaitGuardSeconds));
    // On a timeout the optional is still empty. The fallback outcome lets the test go on to its
    // own checks instead of reading an empty optional.
    return outcome.value_or(server::Outcome::of(nullptr));
  }
  void setting(const std::string& key, const std::string& value) {
    wait<store::Count>([&](store::Done<store::Count> done) { database->settingsDao().write(key, value, done); });
  }

  // Members are built in this order and destroyed in reverse: scoped takes manual, and database
  // takes its port from account.
  server::test::SharedManualClock manual;
  ScopedClock scoped{manual};
  server::test::TestAccount account{"http://127.0.0.1:1/"};
  std::unique_ptr<store::ChatDatabase> database;
};

}  // namespace qv::chat::test
