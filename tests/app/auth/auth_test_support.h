// Shared pieces of the authentication tests: the scripted server, one service on the test
// thread's context, a manual clock (so token expiries are exact), and waiting by iterating the
// context until a call has answered.
#pragma once

#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/auth/auth_service.h"
#include "app/core/core_app_version.h"
#include "platform/clock/platform_clock.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"

namespace qv::auth {

inline constexpr const char* kDeviceId = "desk-00112233445566778899aabbccddeeff";

using qv::test::awaitSlot;
using qv::test::drainContext;
using qv::test::pumpUntil;

// The fields of a form body, in their order, decoded.
inline std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> fields;
  auto decode = [](std::string part) {
    for (char& c : part) {
      if (c == '+') c = ' ';
    }
    gchar* plain = g_uri_unescape_string(part.c_str(), nullptr);
    std::string out = plain ? plain : "<bad escape>";
    g_free(plain);
    return out;
  };
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    std::size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    fields.emplace_back(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
    start = end + 1;
  }
  return fields;
}


class AuthTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  ScopedClock scoped_{clock_};
  test::TestServer server;
  std::shared_ptr<AuthService> service = AuthService::create(kDeviceId);

  std::string base() const { return server.baseUrl(); }

  // One rule answering path with status and body (a JSON value, or text served as HTML).
  void answer(const std::string& path, int status, const Json& body) {
    server.script(Json::array({{{"path", path}, {"status", status}, {"body", body}}}));
  }

  AuthResult<core::StoredSession> login(const std::string& name, const std::string& password,
                                        const std::string& url = "") {
    std::optional<AuthResult<core::StoredSession>> slot;
    service->login(url.empty() ? base() : url, name, password, [&](auto r) { slot = std::move(r); });
    return awaitSlot(slot);
  }

  AuthResult<QrTicket> createTicket(const std::string& url = "") {
    std::optional<AuthResult<QrTicket>> slot;
    service->createQrTicket(url.empty() ? base() : url, [&](auto r) { slot = std::move(r); });
    return awaitSlot(slot);
  }

  QrPollResult poll(const QrTicket& ticket, const std::string& url = "") {
    std::optional<QrPollResult> slot;
    service->pollQrTicket(url.empty() ? base() : url, ticket, [&](auto r) { slot = std::move(r); });
    return awaitSlot(slot);
  }

  AuthResult<std::optional<int>> revoke(const core::StoredSession& session) {
    std::optional<AuthResult<std::optional<int>>> slot;
    service->revokeOtherSessions(session, [&](auto r) { slot = std::move(r); });
    return awaitSlot(slot);
  }

  // An account of the scripted server with a token set.
  core::StoredSession deviceAccount() {
    core::StoredSession s;
    s.baseUrl = base();
    s.userId = "42";
    s.name = "Lan";
    s.email = "lan@example.vn";
    s.accessToken = "access-secret-1";
    s.refreshToken = "refresh-secret-1";
    s.accessExpiresAt = clock_.nowMillis() + 3'000'000;
    s.sessionId = "sess-7";
    return s;
  }

  Json onlyRequest() {
    Json recorded = server.requests();
    EXPECT_EQ(recorded.size(), 1u) << recorded.dump();
    return recorded.empty() ? Json::object() : recorded.back();
  }
};

}  // namespace qv::auth
