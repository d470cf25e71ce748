#include "app/auth/auth_sign_in.h"

#include <utility>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::auth {
namespace {

std::string notSignedIn(const std::string& error) {
  return core::translateText("Không đăng nhập được: {e}", {{"e", error}});
}

}  // namespace

SignInActions::SignInActions(std::shared_ptr<core::AppState> state, OpenAccount open, std::shared_ptr<AuthService> auth)
    : state_(std::move(state)), open_(std::move(open)), auth_(std::move(auth)) {}

const std::shared_ptr<AuthService>& SignInActions::service() {
  if (!auth_) auth_ = AuthService::create(state_->deviceId());
  return auth_;
}

void SignInActions::open(const core::StoredSession& account, SignInDone done) const { open_(account, std::move(done)); }

void SignInActions::signIn(const std::string& server, const std::string& login, const std::string& password,
                           SignInDone done) {
  const std::string name = core::trimmedText(login);
  // Each step holds what the next needs, so the steps finish even when their caller has gone.
  std::shared_ptr<core::AppState> state = state_;
  OpenAccount open = open_;
  service()->login(server, name, password, [state, open, server, name, done](AuthResult<core::StoredSession> r) {
    if (!r.ok()) {
      done(r.failure ? r.failure->message : notSignedIn(r.failureText()));
      return;
    }
    core::StoredSession account = std::move(*r.value);
    state->setCurrentServer(server, [state, open, server, name, done, account](const std::string& error) {
      if (!error.empty()) return done(notSignedIn(error));
      state->rememberLastLogin(server, name, [open, done, account](const std::string& error) {
        if (!error.empty()) return done(notSignedIn(error));
        open(account, [done](std::optional<std::string> failure) {
          done(failure ? std::optional<std::string>(notSignedIn(*failure)) : std::nullopt);
        });
      });
    });
  });
}

}  // namespace qv::auth
