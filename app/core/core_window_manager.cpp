/*
 * Sends window operations over one channel, singly, in sequence or as a yes/no query.
 */
#include "app/core/core_window_manager.h"

namespace qv::core::window {

void call(const std::string& method, const Json& args, Done done) {
  invokeMethod(kChannel, method, args, std::move(done));
}

void callInOrder(std::vector<Call> calls, std::function<void()> then) {
  if (calls.empty()) {
    if (then) then();
    return;
  }
  Call first = std::move(calls.front());
  calls.erase(calls.begin());
  // The next call starts only from this reply, and the lambda owns the remaining calls until then.
  // It is mutable so that they can be moved on.
  call(first.method, first.args, [calls = std::move(calls), then = std::move(then)](const ChannelResult& r) mutable {
    if (!r.ok()) {
      if (then) then();
      return;
    }
    callInOrder(std::move(calls), std::move(then));
  });
}

void ask(const std::string& method, std::function<void(bool)> answer) {
  invokeMethod(kChannel, method, Json::object(), [answer = std::move(answer)](const ChannelResult& r) {
    answer(r.ok() && r.value.is_boolean() && r.value.get<bool>());
  });
}

}  // namespace qv::core::window
