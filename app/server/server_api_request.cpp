/*
 * Takes one API request through the gate, the loop's admission and the sender, then reports the
 * result. A request the gate refuses ends at once; an admitted one goes through acquire, is sent,
 * and gives its slot back when the answer comes. Both later steps first check that the worker's
 * state still exists, because they reach it through a plain pointer.
 */
#include "app/server/server_api_request.h"

#include <utility>

#include "app/core/core_translate.h"
#include "app/server/server_chat_api.h"

namespace qv::server {

namespace {

constexpr const char* kApiTag = "api";
// The log's name for calls of the chat module, which have no module path.
constexpr const char* kChatModuleLogName = "api-chat";

}  // namespace

// The returned sender holds a reference, so api must outlive it.
ApiSender chatApiSender(ChatApi& api) {
  return [&api](const std::string& action, const Json& params, bool json,
                const std::optional<std::string>& modulePath, OutcomeCallback done) {
    api.send(action, params, json, modulePath, std::move(done));
  };
}

void handleApiRequest(ApiRequestContext& context, const WorkerRequest& request, OutcomeCallback done) {
  const Json& fields = request.fields;
  std::string action = fields.contains("action") && fields["action"].is_string() ? fields["action"].get<std::string>() : "";
  // A form's fields come as a list, so that they keep their order.
  Json params = fields.contains("params") && (fields["params"].is_object() || fields["params"].is_array())
                    ? fields["params"]
                    : Json::object();
  std::optional<std::string> modulePath;
  if (fields.contains("modulePath") && fields["modulePath"].is_string()) modulePath = fields["modulePath"].get<std::string>();
  // Counts as JSON unless the field is the boolean false; a missing field or one of another type
  // means true.
  const bool json = !fields.contains("json") || !fields["json"].is_boolean() || fields["json"].get<bool>();

  // A refusal of the closed gate is not one more failure: the gate already knows.
  if (!context.gate.admit()) {
    // Returns before acquire, so no slot is taken and none has to be released.
    done(Outcome::failed(SocketFailure{gateClosedText()}));
    return;
  }
  ApiRequestContext* ctx = &context;
  std::weak_ptr<bool> alive = context.alive;
  context.loop.acquire([ctx, alive, action, params = std::move(params), modulePath, json,
                        done = std::move(done)]() mutable {
    if (!alive.lock()) return;
    ctx->send(action, params, json, modulePath,
              [ctx, alive, action, modulePath, done = std::move(done)](Outcome outcome) {
                if (!alive.lock()) return;
                if (outcome.failure) {
                  const Failure& failure = *outcome.failure;
                  const std::string where = modulePath.value_or(kChatModuleLogName);
                  if (isGateNetworkFailure(failure)) {
                    // The pause is logged when markFailure returns true, not for every failed
                    // call. Other failures, such as a receive time-out, skip the gate and are
                    // logged each time.
                    if (ctx->gate.markFailure()) {
                      ctx->log.warn(kApiTag, core::translateText(
                                                 "Không tới được máy chủ ({p} · {action}) — tạm dừng gọi API, tự "
                                                 "thử lại khi có mạng",
                                                 {{"p", where}, {"action", action}}));
                    }
                  } else {
                    ctx->log.warn(kApiTag, where + " · " + action + ": " + failureDisplayText(failure));
                  }
                }
                // Runs after success and failure alike, and before done, so the slot is not held
                // while the caller handles the result.
                ctx->loop.release();
                done(std::move(outcome));
              });
  });
}

}  // namespace qv::server
