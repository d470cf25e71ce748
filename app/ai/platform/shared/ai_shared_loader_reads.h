// How the AI loaders read: a holder's computation starts from what it showed, asks the server
// and replaces its value with the answer or the failure. For loaders of other AI screens that read
// the same way (a list that follows the assistant counter, say).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::ai {

struct AiRead {
  const char* modulePath;
  std::string action;
  Json params = Json::object();
};

template <class T>
using AiParse = std::function<T(const Json&)>;

// The HTTP status of a refused answer, when the failure carries one.
std::optional<int> refusedStatus(const server::Failure& failure);

// A reload starts from what was shown: the answer stays, the error of the last try goes.
template <class T>
AiLoad<T> reloadingAiLoad(Ref& ref) {
  AiLoad<T> load;
  if (std::optional<AiLoad<T>> previous = ref.previous<AiLoad<T>>()) load.value = std::move(previous->value);
  return load;
}

// The read's end: the new answer, or the failure beside the answer shown before.
template <class T>
AiLoad<T> finishedAiLoad(AiLoad<T> shown, std::optional<T> value, const std::optional<server::Failure>& failure) {
  shown.loading = false;
  if (failure) {
    shown.error = server::errorText(*failure);
    shown.status = refusedStatus(*failure);
  } else {
    shown.value = std::move(value);
    shown.error.reset();
    shown.status.reset();
  }
  return shown;
}

// Straight to the server, every time the holder computes; an exception from parse is a failure
// with its text.
template <class T>
AiLoad<T> plainAiRead(Ref& ref, AiRead read, AiParse<T> parse) {
  auto api = ref.watch(session::apiClientProvider);
  AiLoad<T> shown = reloadingAiLoad<T>(ref);
  auto emit = ref.emitter<AiLoad<T>>();
  api->call(read.modulePath, read.action, read.params, [emit, shown, parse = std::move(parse)](server::Outcome outcome) {
    if (!outcome.ok()) {
      emit(finishedAiLoad<T>(shown, std::nullopt, outcome.failure));
      return;
    }
    try {
      emit(finishedAiLoad<T>(shown, parse(outcome.value), std::nullopt));
    } catch (const std::exception& error) {
      emit(finishedAiLoad<T>(shown, std::nullopt, server::Failure{server::StateFailure{error.what()}}));
    }
  });
  return shown;
}

// plainAiRead of an action of the assistant module.
template <class T>
AiLoad<T> plainAssistRead(Ref& ref, const std::string& action, Json params, AiParse<T> parse) {
  return plainAiRead<T>(ref, AiRead{server::kAiAssistModulePath, action, std::move(params)}, std::move(parse));
}

}  // namespace qv::ai
