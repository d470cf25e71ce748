// The hub's "browser" section. Reading pages for AI agents through a browser on this computer is
// not available on this operating system: the section shows a notice, and its worker waits in
// 5 s steps while the section is shown, without ever contacting the server.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

inline constexpr std::int64_t kBrowserFirstPollMs = 2'000;
inline constexpr std::int64_t kBrowserIdlePollMs = 5'000;
inline constexpr std::int64_t kBrowserNextJobMs = 2'000;
inline constexpr std::int64_t kBrowserServerFailureMs = 30'000;
inline constexpr std::int64_t kBrowserOtherFailureMs = 20'000;
inline constexpr std::size_t kBrowserLogLimit = 30;
inline constexpr const char* kBrowserSwitchKey = "ai.browser.on";

struct AiBrowserLogEntry {
  std::string url;
  std::int64_t startedAt = 0;
  std::optional<std::string> error;
  int count = 0;
  bool failed = false;
};

// The page-reading engine; there is none on this operating system.
class AiPageBrowser;

// The section's worker: it lives while the section is shown.
class AiBrowserState {
 public:
  explicit AiBrowserState(Scope& scope);
  ~AiBrowserState();

  // Reads the switch; on this operating system the feature stays off whatever it says. Then the
  // first poll in 2 s.
  void loadSwitch();
  void schedulePoll(std::int64_t delayMs);
  void poll();
  // Runs one job map ("id", "url", "scrolls", "wait_selector", "goal") and reports its result.
  void runJob(const Json& job);
  // The section leaves the screen: no timer fires afterwards.
  void close();

  bool enabled() const { return enabled_; }
  bool busy() const { return busy_; }
  bool disposed() const { return disposed_; }
  bool pollPending() const { return timer_.active(); }
  const std::optional<std::string>& error() const { return error_; }
  const std::deque<AiBrowserLogEntry>& log() const { return log_; }
  // Called after each change the section shows.
  void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  void failed(const std::optional<int>& status, const std::string& text, bool serverFailure);
  void sendResult(const std::string& jobId, std::int64_t durationMs, const std::string& error, std::size_t entry);

  Scope* scope_;
  AiPageBrowser* browser_ = nullptr;
  Timer timer_;
  bool enabled_ = false, busy_ = false, cancelJob_ = false, disposed_ = false;
  std::optional<std::string> error_;
  std::deque<AiBrowserLogEntry> log_;
  std::function<void()> changed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The section's view: the notice, and the worker while it is on screen.
class AiBrowserPage : public View {
 public:
  AiBrowserPage();
  ~AiBrowserPage() override;
  AiBrowserState* state() const { return state_.get(); }

 protected:
  Gtk::Widget* build() override;
  void on_map() override;
  void on_unmap() override;

 private:
  std::unique_ptr<AiBrowserState> state_;
};

}  // namespace qv::ai
