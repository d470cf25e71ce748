// What the storage page reads and writes in the settings table: the keys, how a stored value
// becomes a number (missing or not a whole number: the default), the choices offered with their
// labels, and the write that is followed by the worker's clean-up request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {
class Scope;
}

namespace qv::settings {

inline constexpr const char* kMediaCapKey = "media.cap_bytes";
inline constexpr const char* kAutoDeleteDaysKey = "media.auto_delete_days";
inline constexpr const char* kMediaRootKey = "media.root";
inline constexpr const char* kAutoDownloadMaxMbKey = "autodl.max_mb";

inline constexpr std::int64_t kGibibyte = 1'073'741'824;
inline constexpr std::int64_t kDefaultMediaCapBytes = 5 * kGibibyte;
inline constexpr std::int64_t kDefaultAutoDeleteDays = 0;
inline constexpr std::int64_t kDefaultAutoDownloadMaxMb = 25;

// The value as a decimal whole number (an optional "-", digits, nothing else), else fallback.
std::int64_t wholeNumberSetting(const std::optional<std::string>& value, std::int64_t fallback);

// The four automatic-download switches, in the page's order.
struct AutoDownloadKind {
  const char* key;
  const char* title;     // Vietnamese source
  const char* subtitle;  // Vietnamese source
  char32_t glyph;
};
const std::vector<AutoDownloadKind>& autoDownloadKinds();

// The choices of the three choice buttons, in display order, and their labels.
const std::vector<std::int64_t>& mediaCapChoicesGb();      // 1 … 50, stored as n × 2^30
const std::vector<std::int64_t>& autoDeleteChoicesDays();  // 30, 90, 365, 0 (keep forever)
const std::vector<std::int64_t>& autoDownloadChoicesMb();  // 5, 25, 100, 500
std::string sizeChoiceLabel(std::int64_t megabytes);        // "25 MB", "2 GB" from 1000
std::string autoDeleteChoiceLabel(std::int64_t days);       // "30 ngày", "Giữ mãi"

// Paths over 64 characters: the first 31, "…" and the last 31 (counted in characters).
std::string shortenPathMiddle(const std::string& path);

// Writes the setting, then (only after a successful write) tells the worker to clean up; done
// gets whether the write succeeded.
void writeStorageSetting(Scope& scope, const std::string& key, const std::string& value,
                         std::function<void(bool written)> done = {});
// One-way requests to the account's worker.
void requestMediaCleanup(Scope& scope);
void requestAutoDownloadBackfill(Scope& scope);

}  // namespace qv::settings
