#include "app/core/core_diagnostic_log.h"

#include "app/core/core_log_file.h"
#include "app/core/core_log_upload.h"
#include "platform/http/platform_http.h"
#include "engine/toolkit/toolkit_errors.h"
#include "platform/errors/platform_errors.h"

namespace qv::core {

DiagnosticLog::DiagnosticLog() : diagnosticsServer_(defaultDiagnosticsServerUrl()) {}
DiagnosticLog::~DiagnosticLog() = default;

DiagnosticLog& DiagnosticLog::instance() {
  static DiagnosticLog* log = new DiagnosticLog();  // process lifetime, never destroyed
  return *log;
}

void DiagnosticLog::openAccount(const std::string& logsFolder, std::string host, std::string userId,
                                std::string userName) {
  accountEverOpened_ = true;
  serverHost_ = std::move(host);
  userId_ = std::move(userId);
  userName_ = std::move(userName);
  if (logsFolder != logsFolder_ || !file_) {
    logsFolder_ = logsFolder;
    file_ = std::make_unique<LogFile>(logsFolder_, "ui.log");
  }
  std::deque<Record> buffered;
  buffered.swap(early_);
  // Every error line carries its stack part, " @ " and no frames when the stack is empty, so
  // readers always find where the message ends.
  for (const Record& r : buffered) file_->error(r.tag, r.error, r.stack);
}

void DiagnosticLog::clearAccount() {
  if (accountEverOpened_) return;
  serverHost_.clear();
  userId_.clear();
  userName_.clear();
}

void DiagnosticLog::forgetAccounts() {
  accountEverOpened_ = false;
  clearAccount();
  logsFolder_.clear();
  file_.reset();
  early_.clear();
}

void DiagnosticLog::record(const std::string& tag, const std::string& error,
                           const std::string& stack, bool quiet) {
  if (!file_) {
    if (early_.size() < kEarlyBufferLimit) early_.push_back({tag, error, stack});
    return;
  }
  if (quiet) {
    file_->warn(tag, error);
    return;
  }
  file_->error(tag, error, stack);
  checkCrashUpload();
}

void DiagnosticLog::checkCrashUpload() {
  const std::int64_t now = clock().nowMillis();
  if (lastCrashUploadMs_ && now - *lastCrashUploadMs_ < kCrashUploadSpacingMs) return;
  lastCrashUploadMs_ = now;
  clock().startTimer(kCrashUploadDelayMs, [this] {
    if (crashUpload_) runGuarded([this] { crashUpload_("crash"); });
  });
}

void installErrorHooks(DiagnosticLog& log, const std::string& deviceId) {
  log.setDeviceId(deviceId);
  log.setCrashUpload([&log](const std::string& reason) { log.upload(std::nullopt, reason, {}); });

  auto previousToolkit = std::make_shared<ToolkitErrorHook>();
  *previousToolkit = setToolkitErrorHook([&log, previousToolkit](const ToolkitError& error) {
    if (*previousToolkit) (*previousToolkit)(error);
    const bool quiet = error.silent || error.library == "image resource service";
    log.record(kToolkitErrorTag, error.exception, error.stack, quiet);
  });

  auto previousPlatform = std::make_shared<PlatformErrorHook>();
  *previousPlatform = setPlatformErrorHook(
      [&log, previousPlatform](const std::string& error, const std::string& stack) {
        log.record("platform", error, stack, false);
        if (*previousPlatform) (*previousPlatform)(error, stack);
        return true;
      });
}

}  // namespace qv::core
