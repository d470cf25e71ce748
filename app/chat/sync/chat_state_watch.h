// How a chat state holder follows a watched query: each result replaces its value, a failed run
// keeps the value shown, and the query stops when the holder computes again or its scope goes,
// or, for a WhenUnheard::stop holder, once nothing listens to it.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_keep.h"
#include "platform/db/platform_db_worker.h"

namespace qv::chat {

// start takes the result callback (of any outcome whose value makes a T) and returns the query's
// watch. The holder shows its previous value until the first result, or initial when it has none.
template <class T, class Start>
T followWatch(Ref& ref, T initial, Start start) {
  auto emit = ref.emitter<T>();
  keepWhileComputed(ref, start([emit](auto result) {
                      if (result.ok()) emit(T(result.take()));
                    }));
  return ref.previous<T>().value_or(std::move(initial));
}

// The same, telling failed each run's failure text, and none once a run succeeds again.
template <class T, class Start, class Failed>
T followWatch(Ref& ref, T initial, Start start, Failed failed) {
  auto emit = ref.emitter<T>();
  keepWhileComputed(ref, start([emit, failed](auto result) {
                      if (!result.ok()) {
                        failed(std::optional<std::string>(result.error()));
                        return;
                      }
                      failed(std::optional<std::string>());
                      emit(T(result.take()));
                    }));
  return ref.previous<T>().value_or(std::move(initial));
}

}  // namespace qv::chat
