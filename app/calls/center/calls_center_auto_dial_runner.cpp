/*
 * Runs the automatic dialer as a loop: a start builds the queue, the current entry is called, and
 * its end moves the position on and starts a countdown whose last tick calls the next entry. An
 * agent's call ends through the watch on the call centre's current call; an AI call moves on with
 * the server's answer. The progress lives in a holder that views read, while the timer, the
 * waiting flag and the run number stay in the runner. Callbacks hold the runner weakly, and those
 * of a dial also compare the run number, so late answers are dropped.
 */
#include "app/calls/center/calls_center_auto_dial_runner.h"

#include <utility>

#include "app/calls/center/calls_center_api.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_errors.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::calls {
namespace {

constexpr std::int64_t kTickMs = 1000;

std::string entryText(const Json& entry, const char* key) { return memberText(entry, key).value_or(""); }

std::string allCalledText(const AutoDialState& state) {
  const size_t length = state.queue.is_array() ? state.queue.size() : 0;
  return core::translateText("Đã gọi hết {length} khách trong danh sách", {{"length", std::to_string(length)}});
}

// Only the JSON boolean true passes; the text "true" or the number 1 does not.
bool isExactlyTrue(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  const auto found = map.find(key);
  return found != map.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

AutoDialRunner::AutoDialRunner(Scope& scope) : scope_(&scope) {}

AutoDialRunner::~AutoDialRunner() { cancelTimer(); }

// Must run once a shared_ptr owns the runner, since weak_from_this gives an empty pointer before
// that, as it would in the constructor. The current call is stored first, so one already there is
// not taken for a change.
void AutoDialRunner::attach() {
  lastCall_ = scope_->read(callCenterProvider).currentCall;
  std::weak_ptr<AutoDialRunner> weak = weak_from_this();
  callWatch_ = scope_->listen(callCenterProvider, [weak](const CallCenterState& next) {
    auto self = weak.lock();
    if (!self || self->disposed_) return;
    // The watched state holds more than the call, such as the history revision; changes that leave
    // the call alone stop here.
    if (next.currentCall == self->lastCall_) return;
    // The stored call is replaced before the handler runs, because the handler can lead to a new
    // dial that changes the state again; a nested notice then compares with the newest call.
    const auto previous = std::exchange(self->lastCall_, next.currentCall);
    self->onCallChanged(previous, next.currentCall);
  });
}

void AutoDialRunner::dispose() {
  // Set first, so that callbacks and state writes arriving from here on do nothing.
  disposed_ = true;
  cancelTimer();
  callWatch_.cancel();
}

AutoDialState AutoDialRunner::state() const { return scope_->read(autoDialProvider); }

DialerSettings AutoDialRunner::settings() const { return scope_->read(dialerSettingsProvider); }

void AutoDialRunner::setState(AutoDialState state) {
  if (disposed_) return;
  scope_->set(autoDialProvider, std::move(state));
}

// Guards the answers of a dial. A disposed runner, a newer run number or a run no longer running
// each make the answer stale.
bool AutoDialRunner::ownsRun(std::uint64_t run) const { return !disposed_ && run == run_ && state().running; }

void AutoDialRunner::start(const Json& rows, Result done) {
  // An empty callback is replaced once here, so the paths below can call done without checking it.
  if (!done) done = [](std::optional<std::string>) {};
  Json kept = Json::array();
  for (const Json& row : mapListOf(rows)) {
    if (!core::trimmedText(entryText(row, "phone")).empty()) kept.push_back(row);
  }
  if (kept.empty()) {
    done(core::translateText("Không có khách nào có số điện thoại để gọi"));
    return;
  }
  if (scope_->read(callCenterProvider).currentCall) {
    done(core::translateText("Đang có cuộc gọi — kết thúc trước khi bắt đầu"));
    return;
  }
  std::weak_ptr<AutoDialRunner> weak = weak_from_this();
  // Shared by both kinds of caller. It holds its own copy of the rows and takes the runner weakly,
  // because for the AI caller it runs only after the server has answered.
  auto begin = [weak, kept, done] {
    auto self = weak.lock();
    if (!self || self->disposed_) return;
    self->cancelTimer();
    self->waiting_ = false;
    // The number must rise before runCurrent, which captures it for its dial. A restart thereby
    // also cuts off answers still due to the earlier run.
    ++self->run_;
    AutoDialState running;
    running.running = true;
    running.queue = kept;
    self->setState(std::move(running));
    self->runCurrent();
    // Reports that the run has begun, not that its calls are over.
    done(std::nullopt);
  };
  if (!settings().isAiCaller()) {
    begin();
    return;
  }
  auto api = scope_->read(session::apiClientProvider);
  // The AI caller is checked before any state changes, so a refusal leaves the dialer's state
  // untouched.
  callCenterApi(*api, "dialer_options", Json::object(), [weak, begin, done](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self || self->disposed_) return;
    // A failed read counts as options without "ai_ready".
    const Json options = outcome.ok() ? outcome.value : Json::object();
    if (!isExactlyTrue(options, "ai_ready")) {
      std::string reason = options.is_object() ? textForm(options.value("ai_reason", Json())) : std::string();
      if (reason.empty()) reason = core::translateText("chưa sẵn sàng");
      done(core::translateText("AI chưa gọi được: {p}. Chuyển sang «Nhân viên gọi» trong Cài đặt.", {{"p", reason}}));
      return;
    }
    begin();
  });
}

// Calls the entry at the present index without moving it; a position past the end finishes the
// run.
void AutoDialRunner::runCurrent() {
  if (disposed_) return;
  const AutoDialState now = state();
  const auto entry = now.current();
  if (!entry) {
    finish(allCalledText(now));
    return;
  }
  // An absent countdown marks the entry as being called: skip and callNow refuse to act without
  // one. The note of the previous call goes at the same time.
  setState(now.copyWith({.clearCountdown = true, .clearMessage = true}));
  const DialerSettings options = settings();
  const std::uint64_t run = run_;
  const std::string name = entryText(*entry, "name");
  std::weak_ptr<AutoDialRunner> weak = weak_from_this();
  if (options.isAiCaller()) {
    Json params{{"phone", core::trimmedText(entryText(*entry, "phone"))},
                {"customer_id", entryText(*entry, "customer_id")},
                {"engine", options.aiEngine},
                {"agent_id", options.aiAgentId},
                {"handoff", options.aiHandoff},
                {"brief", options.aiBrief}};
    auto api = scope_->read(session::apiClientProvider);
    callCenterApi(*api, "ai_dial", std::move(params), [weak, run, name](server::Outcome outcome) {
      auto self = weak.lock();
      if (!self || !self->ownsRun(run)) return;
      if (!outcome.ok()) {
        // The failure is noted on the state read afresh, and the run still moves on, so one failed
        // customer does not stop the queue.
        self->setState(self->state().copyWith({.message = name + ": " + callCenterErrorText(*outcome.failure)}));
      }
      self->advance();
    });
    return;
  }
  // Stays false until the dial answers, so changes of the current call during dialling cannot move
  // the run on, and the answer alone decides how it continues.
  waiting_ = false;
  const std::string customerId = entryText(*entry, "customer_id");
  auto controller = scope_->read(callCenterControllerProvider);
  controller->dial(entryText(*entry, "phone"), name,
                   customerId.empty() ? std::nullopt : std::optional<std::string>(customerId), *entry,
                   [weak, run, name](std::optional<std::string> error) {
                     auto self = weak.lock();
                     // A run stopped during the dial stays stopped.
                     if (!self || !self->ownsRun(run)) return;
                     if (error) {
                       self->setState(self->state().copyWith(
                           {.message = core::translateText("Không gọi được {p}: {err}", {{"p", name}, {"err", *error}})}));
                       self->advance();
                     } else if (!self->scope_->read(callCenterProvider).currentCall) {
                       // The call has already ended by the time the dial answers. No further
                       // change to "no call" would come, so the run moves on here instead of
                       // waiting.
                       self->advance();
                     } else {
                       // From now on the watch moves the run on, when the current call disappears.
                       self->waiting_ = true;
                     }
                   });
}

void AutoDialRunner::onCallChanged(const std::optional<CallCenterCall>& previous,
                                   const std::optional<CallCenterCall>& next) {
  // Only the step from a call to no call counts. A call that appears, or one that is replaced by
  // another state of itself, leaves the run waiting.
  if (!state().running || !waiting_ || !previous || next) return;
  // Cleared before moving on, so one ended call advances the queue only once.
  waiting_ = false;
  advance();
}

void AutoDialRunner::advance() {
  const AutoDialState now = state();
  const int length = now.queue.is_array() ? static_cast<int>(now.queue.size()) : 0;
  // With three entries, index 1 moves on to 2, and index 2 finishes because 2 + 1 reaches the
  // length. This comes before the settings check, so a completed queue is reported as completed
  // even with automatic dialling off.
  if (now.index + 1 >= length) {
    finish(allCalledText(now));
    return;
  }
  const DialerSettings options = settings();
  if (!options.autoDial) {
    finish(core::translateText("Đã tắt «Tự động gọi» trong Cài đặt — dừng sau cuộc gọi này"));
    return;
  }
  // The message stays, so a failed call is seen during the countdown.
  setState(now.copyWith({.index = now.index + 1, .countdown = options.delaySec, .paused = false}));
  startCountdown();
}

void AutoDialRunner::startCountdown() {
  // Drops a timer still pending, so two countdowns cannot run side by side.
  cancelTimer();
  // A delay of 0 calls the next entry at once, without a timer.
  if (state().countdown.value_or(0) > 0) {
    scheduleTick();
  } else {
    runCurrent();
  }
}

void AutoDialRunner::scheduleTick() {
  if (disposed_) return;
  std::weak_ptr<AutoDialRunner> weak = weak_from_this();
  timer_ = clock().startTimer(kTickMs, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // This timer has fired, so its id is forgotten before the next one is stored.
    self->timer_ = 0;
    // A second timer in the runner's place: tick cancels it when the countdown ends.
    self->scheduleTick();
    self->tick();
  });
}

void AutoDialRunner::tick() {
  const AutoDialState now = state();
  // A pause does not stop the timer; its ticks just leave the count alone, so resuming continues
  // from the same number.
  if (now.paused) return;
  const int left = now.countdown.value_or(0);
  // A countdown of 3 shows 2 after the first tick and 1 after the second, and the third tick makes
  // the call; 0 is not shown.
  if (left <= 1) {
    cancelTimer();
    runCurrent();
    return;
  }
  setState(now.copyWith({.countdown = left - 1}));
}

void AutoDialRunner::finish(std::optional<std::string> message) {
  cancelTimer();
  waiting_ = false;
  // Answers still under way carry the old number and are dropped, even if a new run starts before
  // they arrive.
  ++run_;
  // The idle state starts from the defaults, so the queue, position and countdown are gone and
  // only the closing note remains.
  AutoDialState idle;
  idle.message = std::move(message);
  setState(std::move(idle));
}

void AutoDialRunner::skip() {
  const AutoDialState now = state();
  // Only the entry a countdown waits for: the one being called ends with its call.
  if (!now.running || !now.countdown) return;
  cancelTimer();
  const int length = now.queue.is_array() ? static_cast<int>(now.queue.size()) : 0;
  if (now.index + 1 >= length) {
    finish(core::translateText("Đã gọi hết danh sách"));
    return;
  }
  // The next entry gets a full countdown again. Unlike advance, this leaves the pause flag as it
  // is, so skipping while paused keeps the run paused.
  setState(now.copyWith({.index = now.index + 1, .countdown = settings().delaySec}));
  startCountdown();
}

void AutoDialRunner::togglePause() {
  const AutoDialState now = state();
  if (!now.running) return;
  setState(now.copyWith({.paused = !now.paused}));
}

void AutoDialRunner::callNow() {
  const AutoDialState now = state();
  if (!now.running || !now.countdown) return;
  // Without this the countdown would still be ticking while the entry is being called. The call is
  // also made when the run is paused.
  cancelTimer();
  runCurrent();
}

void AutoDialRunner::cancelTimer() {
  // The id is set to 0 as it is handed over, so cancelling again, as dispose and then the
  // destructor do, has no effect.
  if (timer_ != 0) clock().cancelTimer(std::exchange(timer_, 0));
}

const Holder<std::shared_ptr<AutoDialRunner>> autoDialRunnerProvider{
    "autoDialRunnerProvider", [](Ref& ref) {
      // The runner is the account's: it lives where the account's API client does.
      (void)ref.watch(session::apiClientProvider);
      auto runner = std::make_shared<AutoDialRunner>(ref.scope());
      runner->attach();
      // The callback shares ownership, so the runner still exists when the scope disposes it.
      // Whoever holds it longer keeps a runner whose timer and watch are cancelled.
      ref.onDispose([runner] { runner->dispose(); });
      return runner;
    }};

}  // namespace qv::calls
