// Forwarding one message to its targets after the dialog has closed: "forward_message" once per
// target, three calls at a time in selection order, progress and outcome in the bars of the
// screen that opened the dialog, and "Thử lại" for the failed targets only. It writes nothing
// locally: the copies arrive through chat sync.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/forward/forward_rules.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace Gtk {
class Widget;
}
namespace qv::server {
class ApiClient;
}

namespace qv::chat {

class ForwardJob : public std::enable_shared_from_this<ForwardJob> {
 public:
  // host: where the bars show (may be none); accountOpen turns false when the account closes,
  // and no call starts after that.
  ForwardJob(std::shared_ptr<const server::ApiClient> api, std::shared_ptr<const bool> accountOpen, Gtk::Widget* host,
             std::string messageServerId, std::string note, ForwardNames names);

  // Forwards to targets; done gets the failures in target order (empty when all went).
  void run(std::vector<std::string> targets, std::function<void(const ForwardFailures&)> done = {});

 private:
  struct Pass;
  void startNext(const std::shared_ptr<Pass>& pass);
  void finished(const std::shared_ptr<Pass>& pass);
  void notice(const std::string& text, std::int64_t durationMs, bool withRetry, std::vector<std::string> retry);

  std::shared_ptr<const server::ApiClient> api_;
  std::shared_ptr<const bool> accountOpen_;
  Gtk::Widget* host_;
  WidgetGuard hostAlive_;
  std::string messageServerId_;
  std::string note_;
  ForwardNames names_;
};

}  // namespace qv::chat
