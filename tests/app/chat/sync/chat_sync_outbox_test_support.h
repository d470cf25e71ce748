// The fixture of the outbox and intent-queue tests: the real sync worker of one account with a
// real encrypted database, the scripted server on loopback and a shared manual clock; messages and
// conversation actions are written by the interface's own actions.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_worker_handle.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_conversation_actions.h"
#include "app/store/store_database.h"
#include "tests/app/chat/sync/chat_sync_worker_test_support.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/server/test_server.h"

namespace qv::chat::test {

using server::test::kWaitGuardSeconds;
using server::test::pollUntil;
using server::test::pumpUntil;
using server::test::readLines;
using server::test::SharedManualClock;

// The chat calls scripted here share this one path, so a rule needs the action name as well to
// pick out its requests.
inline constexpr const char* kChatPath = "/api/v1/app/api-chat";

// Builds one scripted answer; times limits how many matching requests get it. With times 5, for
// example, five sends in a row receive the given status and body.
inline Json rule(const std::string& action, int status, Json body, int times) {
  return {{"path", kChatPath}, {"action", action}, {"status", status}, {"body", std::move(body)}, {"times", times}};
}

// The database is open from construction, but the worker and chatActions exist only after start().
// Tests can therefore queue rows or conversation actions with no worker running, while sendText
// needs start() first.
class OutboxTest : public ::testing::Test {
 protected:
  OutboxTest() : account(server.baseUrl()) {
    database = store::connectChatDatabase(account.database->connectPort());
    server.setChatModel({{"conversations", Json::array()}, {"messages", Json::object()}});
  }
  void TearDown() override {
    // The worker stops first, then chatActions goes, which was built on the database and the
    // handle, and the database last. The handle is null when a test never called start().
    if (handle && !handle->stopped()) server::test::stopAndWait(*handle);
    chatActions.reset();
    database.reset();
  }

  void start() {
    handle = server::test::spawnAndWait(account.start());
    ASSERT_TRUE(handle);
    chatActions = std::make_unique<session::ChatActions>(*database, *handle, account.paths, account.session.userId);
  }
  template <class T>
  T read(std::function<T(db::DbConnection&)> work) {
    return test::readOn<T>(*database, std::move(work));
  }
  Json rows(const std::string& sql) {
    return read<Json>([sql](db::DbConnection& db) {
      Json out = Json::array();
      for (const auto& row : db.query(sql)) {
        Json item = Json::object();
        for (std::size_t i = 0; i < row.size(); ++i) {
          const std::string& column = row.label(i);
          // A column that does not read as an integer comes back as text, and NULL as "". A retry
          // time is thus a number when set and "" when not.
          item[column] = row.integer(column) ? Json(*row.integer(column)) : Json(row.text(column).value_or(""));
        }
        out.push_back(item);
      }
      return out;
    });
  }
  void execute(const std::string& sql) {
    read<bool>([sql](db::DbConnection& db) {
      db.run(sql);
      return true;
    });
  }
  // Makes an asynchronous action synchronous: it pumps until the callback has run and expects an
  // empty error text.
  void awaitAction(const std::function<void(session::ConversationActions::Done)>& action) {
    std::optional<std::string> error;
    action([&](std::string e) { error = std::move(e); });
    ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
    EXPECT_EQ(*error, "");
  }
  // On return the message is stored locally; whether it has reached the server is for the test to
  // wait for.
  void sendText(const std::string& conversationId, const std::string& text) {
    awaitAction([&](session::ConversationActions::Done done) { chatActions->sendText(conversationId, text, std::nullopt, done); });
  }
  std::vector<Json> bodiesOf(const std::string& action) { return test::chatBodiesOf(server, action); }
  bool until(const std::function<bool()>& condition) { return pollUntil(condition, nullptr, kWaitGuardSeconds); }
  // Polls because the worker logs in its own time. A line that never comes costs the whole guard
  // time.
  bool logHolds(const std::string& text) {
    return until([&] {
      for (const auto& line : readLines(account.appLog())) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }
  // Takes the first row, so it suits tests with a single queued message.
  Json outboxRow() { return rows("SELECT attempts, state, next_retry_at, last_error FROM outbox")[0]; }
  bool socketConnected() { return test::socketConnected(*handle); }
  // How many send requests carried this client id, the server's de-duplicated ones included.
  int sendsOf(const std::string& clientId) {
    // An id the server has not seen counts as 0.
    return server.control("GET", "/__control/sends").value(clientId, 0);
  }
  // Sends the answers the server holds under this name (a rule's "hold").
  int release(const std::string& hold) {
    return server.control("POST", "/__control/release", {{"hold", hold}}).value("released", 0);
  }

  // The order of the members matters: the scoped clock needs the manual one, and the account needs
  // the server's address. Destruction runs in reverse, so the clock outlives everything declared
  // after it.
  SharedManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  server::test::TestAccount account;
  std::unique_ptr<server::WorkerHandle> handle;
  std::unique_ptr<store::ChatDatabase> database;
  std::unique_ptr<session::ChatActions> chatActions;
};

}  // namespace qv::chat::test
