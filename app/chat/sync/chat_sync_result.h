// The typed result of an asynchronous chat-sync step on the worker: a value, or the failure that
// replaces it. Reported once, on the worker's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/server/server_api_errors.h"

namespace qv::chat {

template <class T>
struct SyncResult {
  std::optional<T> value;
  std::optional<server::Failure> failure;

  bool ok() const { return !failure; }
  static SyncResult of(T v) { return SyncResult{std::move(v), std::nullopt}; }
  static SyncResult failed(server::Failure f) { return SyncResult{std::nullopt, std::move(f)}; }
};

template <class T>
using SyncCallback = std::function<void(SyncResult<T>)>;

// Hands failure to done, when there is one to tell.
template <class T>
void failWith(const SyncCallback<T>& done, const server::Failure& failure) {
  if (done) done(SyncResult<T>::failed(failure));
}

// A database error (the text a DbOutcome carries) as a step's failure.
inline server::Failure databaseFailure(const std::string& error) { return server::StateFailure{error}; }

}  // namespace qv::chat
