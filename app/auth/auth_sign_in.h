// Signing in, apart from any screen: the password sign-in with everything it stores, and the
// hand-over of a signed-in account to whoever opens it (the root's session host).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/auth/auth_service.h"
#include "app/core/core_app_state.h"
#include "app/core/core_stored_session.h"

namespace qv::auth {

// A sign-in's one outcome: none once the account has been handed over to be opened, else the
// text the login form shows. The caller may be gone when it arrives.
using SignInDone = std::function<void(std::optional<std::string> failure)>;
// Opens a signed-in account; done as above.
using OpenAccount = std::function<void(const core::StoredSession& account, SignInDone done)>;

class SignInActions {
 public:
  // auth may be null: one is made from the state's device id when first needed.
  SignInActions(std::shared_ptr<core::AppState> state, OpenAccount open, std::shared_ptr<AuthService> auth = nullptr);

  // Logs in on server (a URL as normalizeServerUrl makes it) with the login (trimmed) and the
  // password; then the server becomes the current one, the login is remembered for it and the
  // account is opened, in that order. Nothing is stored when the login fails.
  void signIn(const std::string& server, const std::string& login, const std::string& password, SignInDone done);
  // An account that needs no password (a ready saved account, an approved QR login), as it is.
  void open(const core::StoredSession& account, SignInDone done) const;

  // The service the QR login asks for its tickets.
  const std::shared_ptr<AuthService>& service();

 private:
  std::shared_ptr<core::AppState> state_;
  OpenAccount open_;
  std::shared_ptr<AuthService> auth_;
};

}  // namespace qv::auth
