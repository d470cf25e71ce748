// The client lives on the interface thread's default context. These calls run before an account
// is open (so there is no worker to ask), libsoup is asynchronous and nothing here touches the
// disk, so the interface thread never waits; answers land where the screens that asked live.
#include "app/auth/auth_service.h"

#include <glib.h>

#include "app/auth/auth_answers.h"
#include "app/core/core_app_version.h"
#include "app/core/core_network_failure_text.h"
#include "app/core/core_server_address.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"
#include "platform/worker/platform_worker.h"

namespace qv::auth {
namespace {

using core::translateText;

constexpr const char* kLoginPath = "api/v1/app/api";
constexpr const char* kQrCreatePath = "api/v1/app/auth/qr/create";
constexpr const char* kQrPollPath = "api/v1/app/auth/qr/poll";
constexpr const char* kLogoutPath = "api/v1/app/auth/logout";
constexpr const char* kRevokeOthersPath = "api/v1/app/auth/sessions/revoke-others";

// The client's limits: a login waits for a slow server, but not forever.
constexpr std::int64_t kConnectTimeoutMs = 15'000;
constexpr std::int64_t kReceiveTimeoutMs = 30'000;
// Logging out happens while the account closes; it must not hold anything up for long.
constexpr std::int64_t kLogoutTimeoutMs = 5'000;
constexpr std::int64_t kRevokeTimeoutMs = 10'000;

// Paths go to the chosen server's URL and nowhere else.
std::string endpoint(const std::string& base, const char* path) { return core::ServerAddress(base).join(path); }

HttpRequest post(std::string url, HttpBody body) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::move(url);
  request.body = std::move(body);
  // Every status is an answer; only a call that got none fails.
  request.acceptEveryStatus = true;
  // A redirect is an answer too: following it could take the login to a host nobody chose.
  request.followRedirects = false;
  return request;
}

// A JSON object with the fields in their order (a plain Json would sort its keys).
HttpBody jsonBodyOf(const FormFields& fields) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, value] : fields) object[name] = value;
  return HttpBody::ofRaw(object.dump(), "application/json");
}

}  // namespace

std::shared_ptr<AuthService> AuthService::create(std::string deviceId) {
  return std::shared_ptr<AuthService>(new AuthService(std::move(deviceId)));
}

AuthService::AuthService(std::string deviceId)
    : deviceId_(std::move(deviceId)), context_(g_main_context_ref_thread_default()) {
  HttpClient::Options options;
  options.connectTimeoutMs = kConnectTimeoutMs;
  options.receiveTimeoutMs = kReceiveTimeoutMs;
  client_ = std::make_unique<HttpClient>(options);
}

AuthService::~AuthService() {
  client_.reset();
  g_main_context_unref(context_);
}

FormFields AuthService::buildLoginBody() const {
  return {{"auth_v2", "1"},
          {"device_id", deviceId_},
          {"device_name", loginDeviceName()},
          {"platform", "linux"},
          {"app_version", core::kAppVersion}};
}

void AuthService::send(HttpRequest request, std::function<void(HttpResult)> done) {
  // The callback holds the service, so a caller may drop its pointer while the call runs.
  client_->send(std::move(request), [self = shared_from_this(), done = std::move(done)](HttpResult result) mutable {
    done(std::move(result));
    // The last hold may be this one: let go on a later turn, outside the client's own callback.
    GMainContext* context = self->context_;
    invokeOnContext(context, [keep = std::move(self)] {});
  });
}

void AuthService::later(std::function<void()> fn) {
  invokeOnContext(context_, [self = shared_from_this(), fn = std::move(fn)] { fn(); });
}

void AuthService::login(const std::string& serverUrl, const std::string& login, const std::string& password,
                        LoginDone done) {
  using Result = AuthResult<core::StoredSession>;
  const std::string name = core::trimmedText(login);
  if (name.empty() || password.empty()) {
    later([done] { done(Result::refused(translateText("Vui lòng nhập tài khoản và mật khẩu."))); });
    return;
  }
  FormFields fields = {{"email", name}, {"password", password}, {"device", "app"}, {"action", "login"}};
  for (auto& field : buildLoginBody()) fields.push_back(std::move(field));
  HttpRequest request =
      post(endpoint(serverUrl, kLoginPath), HttpBody::ofRaw(formEncode(fields), "application/x-www-form-urlencoded"));
  request.headers.set("Accept", "application/json");
  const std::string base = endpoint(serverUrl, "");
  send(std::move(request), [base, name, done = std::move(done)](HttpResult result) {
    if (!result.ok()) {
      done(Result::refused(core::networkFailureText(*result.error)));
      return;
    }
    const Json body = decodeJsonBody(receivedBody(result.response));
    done(readLoginAnswer(result.response.status, body, base, name));
  });
}

void AuthService::createQrTicket(const std::string& serverBase, TicketDone done) {
  using Result = AuthResult<QrTicket>;
  const std::string base = endpoint(serverBase, "");
  send(post(endpoint(base, kQrCreatePath), jsonBodyOf(buildLoginBody())),
       [base, done = std::move(done)](HttpResult result) {
         if (!result.ok()) {
           done(Result::refused(core::networkFailureText(*result.error)));
           return;
         }
         const Json body = decodeJsonBody(receivedBody(result.response));
         done(readQrTicketAnswer(result.response.status, body, base, qv::nowMillis()));
       });
}

void AuthService::pollQrTicket(const std::string& serverBase, const QrTicket& ticket, PollDone done) {
  const std::string base = endpoint(serverBase, "");
  send(post(endpoint(base, kQrPollPath), HttpBody::ofJson({{"poll_token", ticket.pollToken}})),
       [base, done = std::move(done)](HttpResult result) {
         if (!result.ok()) {
           done(QrPollResult{});
           return;
         }
         const Json body = decodeJsonBody(receivedBody(result.response));
         done(readQrPollAnswer(result.response.status, body, base));
       });
}

void AuthService::logout(const core::StoredSession& account, std::function<void()> done) {
  if (!account.hasRefreshToken()) {
    if (done) later(std::move(done));
    return;
  }
  HttpRequest request =
      post(endpoint(account.baseUrl, kLogoutPath), HttpBody::ofJson({{"refresh_token", account.refreshToken}}));
  request.headers.set("Authorization", "Bearer " + account.accessToken);
  request.sendTimeoutMs = kLogoutTimeoutMs;
  request.receiveTimeoutMs = kLogoutTimeoutMs;
  // The server forgets the session on its own in time, so neither its answer nor its silence matter.
  send(std::move(request), [done = std::move(done)](HttpResult) {
    if (done) done();
  });
}

void AuthService::revokeOtherSessions(const core::StoredSession& session, RevokeDone done) {
  using Result = AuthResult<std::optional<int>>;
  if (!session.hasRefreshToken()) {
    later([done] {
      done(Result::refused(translateText("Phiên này chưa dùng đăng nhập thiết bị — không thu hồi được.")));
    });
    return;
  }
  HttpRequest request = post(endpoint(session.baseUrl, kRevokeOthersPath),
                             HttpBody::ofJson({{"refresh_token", session.refreshToken}, {"session_id", session.sessionId}}));
  request.headers.set("Authorization", "Bearer " + session.accessToken);
  request.sendTimeoutMs = kRevokeTimeoutMs;
  request.receiveTimeoutMs = kRevokeTimeoutMs;
  send(std::move(request), [done = std::move(done)](HttpResult result) {
    if (!result.ok()) {
      // The client's description names the kind of failure and never a header value.
      done(Result::failed(describeHttpError(*result.error)));
      return;
    }
    done(readRevokeAnswer(decodeJsonBody(receivedBody(result.response))));
  });
}

}  // namespace qv::auth
