// The one diagnostic log of the interface thread: uncaught errors of the toolkit and the event
// loop. Until an account is open, errors wait in a small early buffer; then they go to that
// account's "ui.log". A non-quiet error also arranges a crash upload of the client log.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock/platform_clock.h"

namespace qv {
class HttpClient;
}

namespace qv::core {

class LogFile;

// What a client-log upload ends with: the support code, or the failure's text.
struct ClientLogUploadResult {
  std::optional<std::string> code;
  std::string error;
  bool ok() const { return code.has_value(); }
};

class DiagnosticLog {
 public:
  struct Record {
    std::string tag;
    std::string error;
    std::string stack;
  };

  static constexpr std::size_t kEarlyBufferLimit = 50;
  static constexpr std::int64_t kCrashUploadDelayMs = 3000;
  static constexpr std::int64_t kCrashUploadSpacingMs = 600'000;

  DiagnosticLog();
  ~DiagnosticLog();
  static DiagnosticLog& instance();

  void setDeviceId(std::string id) { deviceId_ = std::move(id); }
  const std::string& deviceId() const { return deviceId_; }
  const std::string& serverHost() const { return serverHost_; }
  const std::string& userId() const { return userId_; }
  const std::string& userName() const { return userName_; }
  const std::string& logsFolder() const { return logsFolder_; }

  // An account opened: its "ui.log" takes the buffered records, written as error lines.
  void openAccount(const std::string& logsFolder, std::string host, std::string userId,
                   std::string userName);
  // Clears the account fields, but only while no account has been opened in this process: after
  // a log out the last account's "ui.log" stays in use.
  void clearAccount();
  // Back to how a new process starts: no account fields, no "ui.log", nothing buffered. For tests
  // that open one root after another in the same process.
  void forgetAccounts();

  void record(const std::string& tag, const std::string& error, const std::string& stack,
              bool quiet);

  const std::deque<Record>& earlyBuffer() const { return early_; }
  LogFile* logFile() const { return file_.get(); }

  // Sends the newest lines of the logs in folder (default: the open account's) to the
  // diagnostics server; done gets the support code or the failure's text on a later turn
  // (core_log_upload.cpp). Interface thread.
  void upload(std::optional<std::filesystem::path> folder, std::string reason,
              std::function<void(ClientLogUploadResult)> done);
  // The diagnostics server's address with its scheme ("https://..."); the build's default until set.
  void setDiagnosticsServer(std::string url) { diagnosticsServer_ = std::move(url); }
  const std::string& diagnosticsServer() const { return diagnosticsServer_; }

  // What runs for a crash (the client-log upload); its outcome is not awaited.
  void setCrashUpload(std::function<void(const std::string& reason)> upload) {
    crashUpload_ = std::move(upload);
  }

 private:
  void checkCrashUpload();

  std::string deviceId_;
  std::string logsFolder_;
  std::string serverHost_;
  std::string userId_;
  std::string userName_;
  bool accountEverOpened_ = false;
  std::unique_ptr<LogFile> file_;
  std::deque<Record> early_;
  std::optional<std::int64_t> lastCrashUploadMs_;
  std::function<void(const std::string&)> crashUpload_;
  std::string diagnosticsServer_;
  std::unique_ptr<HttpClient> http_;  // made with the first upload, on the interface thread
};

// The tag of errors the toolkit reports.
inline constexpr const char* kToolkitErrorTag = "toolkit";

// Chains the toolkit's and the platform's error hooks to the log, stores the device id and makes
// the crash upload the client-log upload.
void installErrorHooks(DiagnosticLog& log, const std::string& deviceId);

}  // namespace qv::core
