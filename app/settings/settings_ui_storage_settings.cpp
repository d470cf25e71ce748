/*
 * Turns stored setting strings into numbers, supplies the choices and labels the storage page
 * offers, and carries its changes to the database and the worker. A write goes to the settings
 * table first; its outcome comes back in a callback, which asks the worker for a clean-up on
 * success and then reports to the caller. Requests to the worker are notifications with no reply,
 * and they are skipped when there is no worker.
 */
#include "app/settings/settings_ui_storage_settings.h"

#include <glib.h>

#include <charconv>

#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::settings {

using ui::translateText;

// The whole string must be a number that fits 64 bits: "25" gives 25, while "25 MB", "+25", " 25"
// and a value too large all give the fallback. "-5" gives -5, so a caller that needs a positive
// number has to check the range itself.
std::int64_t wholeNumberSetting(const std::optional<std::string>& value, std::int64_t fallback) {
  if (!value || value->empty()) return fallback;
  std::int64_t number = 0;
  const char* begin = value->data();
  const char* end = begin + value->size();
  auto [stop, error] = std::from_chars(begin, end, number);
  // from_chars succeeds on "25 MB" and stops after the 25; comparing stop with end is what rejects
  // the rest.
  if (error != std::errc() || stop != end) return fallback;
  return number;
}

const std::vector<AutoDownloadKind>& autoDownloadKinds() {
  static const std::vector<AutoDownloadKind> kinds = {
      {"autodl.image", "Ảnh", "Ảnh gốc, xem nét ngay khi mở", ui::glyph::picture},
      {"autodl.video", "Video", "Xem không cần chờ tải", ui::glyph::videoCall},
      {"autodl.file", "Tài liệu", "PDF, Word, Excel, nén…", ui::glyph::documents},
      {"autodl.audio", "Ghi âm, âm thanh", "Tin thoại và tệp âm thanh", ui::glyph::play},
  };
  return kinds;
}

// Contains the default of 5, so a cap that was never written still matches a choice.
const std::vector<std::int64_t>& mediaCapChoicesGb() {
  static const std::vector<std::int64_t> choices = {1, 2, 5, 10, 20, 50};
  return choices;
}

// 0 stands last, as the longest time, and means no deletion by age, not deletion after zero days.
const std::vector<std::int64_t>& autoDeleteChoicesDays() {
  static const std::vector<std::int64_t> choices = {30, 90, 365, 0};
  return choices;
}

const std::vector<std::int64_t>& autoDownloadChoicesMb() {
  static const std::vector<std::int64_t> choices = {5, 25, 100, 500};
  return choices;
}

// The step is 1000, not 1024, and the division drops the remainder: 500 gives "500 MB", 1000 gives
// "1 GB" and 2500 gives "2 GB".
std::string sizeChoiceLabel(std::int64_t megabytes) {
  if (megabytes < 1000) return std::to_string(megabytes) + " MB";
  return std::to_string(megabytes / 1000) + " GB";
}

std::string autoDeleteChoiceLabel(std::int64_t days) {
  if (days == 0) return translateText("Giữ mãi");
  return translateText("{n} ngày", {{"n", std::to_string(days)}});
}

std::string shortenPathMiddle(const std::string& path) {
  constexpr glong kLongest = 64;
  constexpr glong kKept = 31;
  // The GLib offset functions below need valid UTF-8, so a path in another encoding is returned
  // whole.
  if (!g_utf8_validate(path.c_str(), static_cast<gssize>(path.size()), nullptr)) return path;
  const glong length = g_utf8_strlen(path.c_str(), -1);
  if (length <= kLongest) return path;
  // Character positions are turned into byte positions, so a cut never falls inside a multi-byte
  // letter. For 100 characters the head is characters 0 to 30 and the tail starts at 69; with the
  // ellipsis the result has 63.
  const char* headEnd = g_utf8_offset_to_pointer(path.c_str(), kKept);
  const char* tailStart = g_utf8_offset_to_pointer(path.c_str(), length - kKept);
  return path.substr(0, static_cast<std::size_t>(headEnd - path.c_str())) + "…" +
         path.substr(static_cast<std::size_t>(tailStart - path.c_str()));
}

namespace {
void notifyWorker(Scope& scope, const char* kind) {
  if (server::WorkerHandle* worker = scope.read(session::workerProvider)) worker->notify(server::makeRequest(kind));
}
}  // namespace

void requestMediaCleanup(Scope& scope) { notifyWorker(scope, server::request_kind::kMediaCleanup); }

void requestAutoDownloadBackfill(Scope& scope) { notifyWorker(scope, server::request_kind::kAutoDownloadBackfill); }

void writeStorageSetting(Scope& scope, const std::string& key, const std::string& value,
                         std::function<void(bool written)> done) {
  // The flag is taken before the write starts and is shared with the callback, so it can still be
  // read after the account's scope has gone.
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  scope.read(session::chatDatabaseProvider)
      ->settingsDao()
      .write(key, value, [&scope, alive, key, done = std::move(done)](db::DbOutcome<store::Count> outcome) {
        // This has to come before any use of scope, which is captured by reference. When the
        // account is no longer alive, done is not called at all.
        if (!*alive) return;
        // A failed write keeps the shown value and asks the worker for nothing.
        if (!outcome.ok()) g_warning("[storage] the setting %s was not written: %s", key.c_str(), outcome.error().c_str());
        // The request follows a successful write of any key, and goes out before done runs.
        if (outcome.ok()) requestMediaCleanup(scope);
        if (done) done(outcome.ok());
      });
}

}  // namespace qv::settings
