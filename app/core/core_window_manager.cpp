#include "app/core/core_window_manager.h"

namespace qv::core::window {

void call(const std::string& method, const Json& args, Done done) {
  invokeMethod(kChannel, method, args, std::move(done));
}

void ask(const std::string& method, std::function<void(bool)> answer) {
  invokeMethod(kChannel, method, Json::object(), [answer = std::move(answer)](const ChannelResult& r) {
    answer(r.ok() && r.value.is_boolean() && r.value.get<bool>());
  });
}

}  // namespace qv::core::window
