// The assistant module's calls made for an account scope: the answer may arrive after the scope
// was closed, so what it touches there it touches only while the scope lives.
#pragma once

#include <memory>
#include <string>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

struct LiveAccount {
  Scope* scope;
  std::shared_ptr<const bool> alive;
  explicit LiveAccount(Scope& from);
  bool live() const { return alive && *alive && !scope->disposed(); }
};

// callAiAssistApi through the scope's API client; without an open session done fails at once.
void callAssistFor(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done);

}  // namespace qv::ai
