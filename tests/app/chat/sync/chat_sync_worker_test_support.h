// Small helpers of the chat tests that drive the real sync worker and its database: a read on the
// database worker waited for, the chat requests the scripted server got, the socket's state.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/server/server_worker_handle.h"
#include "app/store/store_database.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/server/test_server.h"

namespace qv::chat::test {

// Runs work on the database worker and waits for its value (a failed read fails the test).
template <class T>
T readOn(store::ChatDatabase& database, std::function<T(db::DbConnection&)> work) {
  std::optional<T> value;
  database.client().run<T>(std::move(work), [&](db::DbOutcome<T> outcome) {
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    value = outcome.take();
  });
  EXPECT_TRUE(server::test::pumpUntil([&] { return value.has_value(); }, nullptr, server::test::kWaitGuardSeconds));
  return value.value_or(T{});
}

// The bodies of the chat module's requests with this action, in order.
inline std::vector<Json> chatBodiesOf(qv::test::TestServer& server, const std::string& action) {
  std::vector<Json> out;
  for (const auto& request : server.requests()) {
    // A request without a body (a file's GET) has no "body" to look into; a const lookup of a
    // missing key is undefined.
    const auto body = request.find("body");
    if (body == request.end() || request.value("path", "") != "/api/v1/app/api-chat" || !body->is_object()) continue;
    if (body->value("action", "") == action) out.push_back(*body);
  }
  return out;
}

// What the worker says of its realtime socket.
inline bool socketConnected(server::WorkerHandle& handle) {
  std::optional<bool> connected;
  handle.call(server::makeRequest(server::request_kind::kSocketState), [&](server::Outcome outcome) {
    connected = outcome.ok() && outcome.value.is_boolean() && outcome.value.get<bool>();
  });
  EXPECT_TRUE(server::test::pumpUntil([&] { return connected.has_value(); }, nullptr, server::test::kWaitGuardSeconds));
  return connected.value_or(false);
}

}  // namespace qv::chat::test
