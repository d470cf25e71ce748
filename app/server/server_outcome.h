// The result of an asynchronous server step: a value, or the failure that replaces it. Every
// step of the worker's road to the server reports through one of these callbacks, once.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "app/server/server_api_errors.h"
#include "platform/json/platform_json.h"

namespace qv::server {

struct Outcome {
  Json value;  // null without a value
  std::optional<Failure> failure;

  bool ok() const { return !failure; }
  static Outcome of(Json value) { return Outcome{std::move(value), std::nullopt}; }
  static Outcome failed(Failure failure) { return Outcome{nullptr, std::move(failure)}; }
};

using OutcomeCallback = std::function<void(Outcome)>;

}  // namespace qv::server
