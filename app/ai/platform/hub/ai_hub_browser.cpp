#include "app/ai/platform/hub/ai_hub_browser.h"

#include <gtkmm/box.h>

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/hub/ai_hub_status.h"
#include "app/ai/platform/worker/ai_worker_cli_check.h"
#include "app/ai/platform/worker/ai_worker_settings.h"
#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/clock/platform_clock.h"

namespace qv::ai {
namespace {

using ui::translateText;

constexpr const char* kAiModule = "api/v1/app/api-ai";

bool isWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string deviceIdOf(Scope& scope) {
  const auto state = scope.read(core::authStoreProvider);
  return state ? state->deviceId() : "";
}

}  // namespace

AiBrowserState::AiBrowserState(Scope& scope) : scope_(&scope) {}

AiBrowserState::~AiBrowserState() { *alive_ = false; }

void AiBrowserState::loadSwitch() {
  store::ChatDatabase* database = scope_->read(session::chatDatabaseProvider);
  std::weak_ptr<bool> alive = alive_;
  auto apply = [this, alive](bool, std::optional<std::string>) {
    if (!alive.lock() || disposed_) return;
    // No page-reading browser here: the switch's value changes nothing.
    enabled_ = false;
    schedulePoll(kBrowserFirstPollMs);
  };
  if (!database) {
    apply(true, std::nullopt);
    return;
  }
  readAiSetting(*database, kBrowserSwitchKey, apply);
}

void AiBrowserState::schedulePoll(std::int64_t delayMs) {
  if (disposed_) return;
  timer_.start(delayMs, [this] { poll(); });
}

void AiBrowserState::poll() {
  if (disposed_) return;
  if (!enabled_ || busy_ || !browser_) {
    schedulePoll(kBrowserIdlePollMs);
    return;
  }
  const auto api = scope_->read(session::apiClientProvider);
  if (!api) {
    schedulePoll(kBrowserIdlePollMs);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  api->call(kAiModule, "browser_poll",
            {{"device_id", deviceIdOf(*scope_)}, {"device_name", machineName()}, {"accept", true}},
            [this, alive](server::Outcome outcome) {
              if (!alive.lock() || disposed_) return;
              if (!outcome.ok()) {
                const auto* refused = std::get_if<server::ApiFailure>(&*outcome.failure);
                failed(refused ? refused->status : std::nullopt, server::errorText(*outcome.failure), refused);
                return;
              }
              if (error_) {
                error_.reset();
                if (changed_) changed_();
              }
              const Json job = outcome.value.is_object() ? outcome.value.value("job", Json()) : Json();
              if (!job.is_object()) {
                schedulePoll(kBrowserIdlePollMs);
                return;
              }
              runJob(job);
              schedulePoll(kBrowserNextJobMs);
            });
}

void AiBrowserState::failed(const std::optional<int>& status, const std::string& text, bool serverFailure) {
  if (serverFailure && status && (*status == 404 || *status == 403)) {
    error_ = translateText("Máy chủ chưa hỗ trợ trình duyệt cho AI (cập nhật backend).");
  } else {
    error_ = text;
  }
  if (changed_) changed_();
  schedulePoll(serverFailure ? kBrowserServerFailureMs : kBrowserOtherFailureMs);
}

void AiBrowserState::runJob(const Json& job) {
  const std::string id = mapText(job, "id");
  const std::string url = mapText(job, "url");
  cancelJob_ = false;
  log_.push_front(AiBrowserLogEntry{url, nowMillis(), std::nullopt, 0, false});
  while (log_.size() > kBrowserLogLimit) log_.pop_back();
  busy_ = true;
  if (changed_) changed_();
  const std::int64_t started = nowMillis();
  // Only web pages are loaded, and loading needs the page-reading browser this system lacks.
  const std::string error = isWebAddress(url) ? translateText("Trình duyệt cho AI chưa hỗ trợ hệ điều hành này")
                                              : translateText("Địa chỉ không hợp lệ");
  log_.front().failed = true;
  log_.front().error = error;
  sendResult(id, nowMillis() - started, error, 0);
  busy_ = false;
  if (changed_) changed_();
}

void AiBrowserState::sendResult(const std::string& jobId, std::int64_t durationMs, const std::string& error,
                                std::size_t entry) {
  const auto api = scope_->read(session::apiClientProvider);
  if (!api) return;
  std::weak_ptr<bool> alive = alive_;
  const std::int64_t startedAt = log_[entry].startedAt;
  api->call(kAiModule, "browser_result",
            {{"device_id", deviceIdOf(*scope_)}, {"job_id", jobId}, {"duration_ms", durationMs}, {"error", error}},
            [this, alive, startedAt](server::Outcome outcome) {
              if (outcome.ok() || !alive.lock()) return;
              for (AiBrowserLogEntry& shown : log_) {
                if (shown.startedAt != startedAt || shown.error) continue;
                shown.error = translateText("Không gửi được kết quả về máy chủ");
                if (changed_) changed_();
                break;
              }
            });
}

void AiBrowserState::close() {
  cancelJob_ = true;
  disposed_ = true;
  timer_.cancel();
  if (!enabled_) return;
  if (const auto api = scope_->read(session::apiClientProvider)) {
    api->call(kAiModule, "browser_poll", {{"device_id", deviceIdOf(*scope_)}, {"accept", false}},
              [](server::Outcome) {});
  }
}

AiBrowserPage::AiBrowserPage() {
  set_name("ai-browser-page");
  set_hexpand(true);
  set_vexpand(true);
}

AiBrowserPage::~AiBrowserPage() {
  if (state_) state_->close();
}

Gtk::Widget* AiBrowserPage::build() {
  return buildAiNoticePanel(ui::glyph::aiBrowser, translateText("Trình duyệt cho AI chưa hỗ trợ hệ điều hành này"),
                            translateText("Dùng Quorvel trên macOS hoặc Windows để cho AI Agent đọc trang qua trình duyệt."));
}

void AiBrowserPage::on_map() {
  View::on_map();
  if (state_ || !findScope()) return;
  state_ = std::make_unique<AiBrowserState>(*findScope());
  state_->loadSwitch();
}

void AiBrowserPage::on_unmap() {
  if (state_) state_->close();
  state_.reset();
  View::on_unmap();
}

}  // namespace qv::ai
