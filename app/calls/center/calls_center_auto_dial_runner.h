// The automatic dialer of the open account (`AutoDialRunner`): it calls the customers of a queue
// one after another, by the agent (a call-centre call each, then a countdown after its wrap-up)
// or by the server's AI agent ("ai_dial" each, then the same countdown). Its state is
// autoDialProvider of the account scope. Interface thread; every step after a wait reads the
// state afresh, and the countdown is its only timer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/calls/center/calls_center_auto_dial.h"
#include "app/calls/center/calls_center_state.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/clock/platform_clock.h"

namespace qv {
class Scope;
}

namespace qv::calls {

class AutoDialRunner : public std::enable_shared_from_this<AutoDialRunner> {
 public:
  using Result = std::function<void(std::optional<std::string> error)>;

  // scope is the account scope; it outlives the runner.
  explicit AutoDialRunner(Scope& scope);
  ~AutoDialRunner();
  AutoDialRunner(const AutoDialRunner&) = delete;
  AutoDialRunner& operator=(const AutoDialRunner&) = delete;

  // Watches the call centre's current call.
  void attach();
  // Cancels the countdown and the watch.
  void dispose();

  AutoDialState state() const;
  DialerSettings settings() const;

  // Starts a run over the rows whose trimmed phone is not empty. Refusals: no such row, a call
  // of the call centre (wrap-up included), an AI caller whose server is not ready.
  void start(const Json& rows, Result done = {});
  void runCurrent();
  // previous, next: the call centre's current call before and after a change.
  void onCallChanged(const std::optional<CallCenterCall>& previous, const std::optional<CallCenterCall>& next);
  void advance();
  void startCountdown();
  void tick();
  void finish(std::optional<std::string> message = std::nullopt);
  void skip();
  void togglePause();
  void callNow();

 private:
  void setState(AutoDialState state);
  void cancelTimer();
  void scheduleTick();
  bool ownsRun(std::uint64_t run) const;

  Scope* scope_;
  std::optional<CallCenterCall> lastCall_;
  Subscription callWatch_;
  TimerId timer_ = 0;
  bool waiting_ = false;
  bool disposed_ = false;
  // Moves on with every start and finish, so an answer of an earlier run changes nothing.
  std::uint64_t run_ = 0;
};

// The runner of the open account: made on first read, disposed with the account scope.
extern const Holder<std::shared_ptr<AutoDialRunner>> autoDialRunnerProvider;

}  // namespace qv::calls
