// Requests of other people to join a running call of this user (`JoinRequestsController`): kept in
// arrival order from the socket's "call:join_request", dropped when the server took a decision made
// here, when decided elsewhere, or when their call ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_notifier.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
class WorkerHandle;
struct WorkerEvent;
}  // namespace qv::server

namespace qv::calls {

struct JoinRequest {
  std::string callId;
  std::string userId;
  std::string name;
  std::optional<std::string> avatarUrl;
  std::string conversationName;
  bool isMember = false;
  bool isVideo = true;

  // The call id and the user id joined by "/".
  std::string key() const { return callId + "/" + userId; }
  bool operator==(const JoinRequest&) const = default;

  // A "call:join_request" payload; none without a call id or the user's id.
  static std::optional<JoinRequest> fromPayload(const Json& payload);
};

// The path of a decision: both ids as percent-encoded segments.
std::string joinDecisionPath(const JoinRequest& request);
// A failure's text without a leading "<word>Exception" with its colon and blanks.
std::string withoutExceptionWord(const std::string& text);

class JoinRequestsController : public std::enable_shared_from_this<JoinRequestsController> {
 public:
  using TextDone = std::function<void(std::optional<std::string>)>;

  JoinRequestsController(std::shared_ptr<const server::ApiClient> client, server::WorkerHandle* worker);
  ~JoinRequestsController();
  JoinRequestsController(const JoinRequestsController&) = delete;
  JoinRequestsController& operator=(const JoinRequestsController&) = delete;

  // Listens to the worker's relayed socket events.
  void start();
  void dispose();

  ValueNotifier<std::vector<JoinRequest>>& notifier() { return requests_; }
  const std::vector<JoinRequest>& requests() const { return requests_.value(); }
  // The keys of the requests whose decision is on its way to the server.
  ValueNotifier<std::set<std::string>>& decidingNotifier() { return deciding_; }
  bool isDeciding(const std::string& key) const { return deciding_.value().contains(key); }

  void onSocketEvent(const std::string& name, const Json& payload);
  void onWorkerEvent(const server::WorkerEvent& event);
  // Drops every request of key and publishes the rest.
  std::vector<JoinRequest> remove(const std::string& key);
  // Tells the server; the request is deciding until it answers, then leaves on success and stays on
  // a failure, so the decision can be made again. done gets none, or the failure's text. A second
  // decision of a request still deciding is not sent.
  void decide(JoinRequest request, bool approve, TextDone done = {});

 private:
  std::shared_ptr<const server::ApiClient> client_;
  server::WorkerHandle* worker_;
  int listener_ = -1;
  bool disposed_ = false;
  void setDeciding(const std::string& key, bool deciding);

  ValueNotifier<std::vector<JoinRequest>> requests_{{}};
  ValueNotifier<std::set<std::string>> deciding_{{}};
};

}  // namespace qv::calls
