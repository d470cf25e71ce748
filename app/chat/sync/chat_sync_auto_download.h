// Which attachment originals the sync worker fetches without being asked: those the user's
// "autodl.*" switches allow up to "autodl.max_mb", and those on the content hosts of chat
// channels whose links expire (kept up to 200 MiB whatever the switches say). Every decision
// becomes a background job of the MediaDownloader; nothing here transfers a file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/chat/sync/chat_sync_media_downloader.h"
#include "app/server/server_outcome.h"
#include "app/store/store_database.h"
#include "app/store/store_incoming.h"

namespace qv::chat {

inline constexpr std::int64_t kMebibyte = 1'048'576;
inline constexpr std::int64_t kDefaultAutoDownloadMb = 25;
inline constexpr std::int64_t kExpiringHostMaxBytes = 200 * kMebibyte;
inline constexpr std::int64_t kBackfillLimit = 300;
inline constexpr std::int64_t kRescueLimit = 400;
inline constexpr std::int64_t kRescueWindowMs = 30LL * 24 * 60 * 60 * 1000;

// Settings keys of the download switches and their size limit.
inline constexpr const char* kAutoDownloadMaxMbKey = "autodl.max_mb";
struct AutoDownloadSwitch {
  const char* key;
  store::AttachmentKind kind;
};
inline constexpr std::array<AutoDownloadSwitch, 4> kAutoDownloadSwitches = {{
    {"autodl.image", store::AttachmentKind::image},
    {"autodl.video", store::AttachmentKind::video},
    {"autodl.file", store::AttachmentKind::file},
    {"autodl.audio", store::AttachmentKind::audio},
}};

// Host fragments of the link-expiring content networks when the setting names none: two content
// hosts and two own domains of Zalo, two content domains of Facebook, Instagram's, and the name
// part of TikTok's hosts.
inline constexpr std::array<std::string_view, 8> kExpiringCdnHosts = {
    "zadn.vn", "zdn.vn", "zalo.me", "zaloapp.com", "fbcdn.net", "fbsbx.com", "cdninstagram.com", "tiktokcdn",
};
// The setting that replaces them: fragments separated by commas or white space.
inline constexpr const char* kExpiringHostsKey = "autodl.expiring_hosts";
inline constexpr std::size_t kMaxExpiringHosts = 32;
inline constexpr std::size_t kMaxExpiringHostLength = 253;

// A switch is on only for exactly "1".
bool isSettingOn(const store::OptText& value);
// The size limit in bytes: "autodl.max_mb" read as a decimal integer, else 25, times 1 MiB; a
// value beyond what bytes can count is held at the largest (or smallest) count.
std::int64_t autoDownloadLimitBytes(const store::OptText& maxMb);
// The fragments of the hosts setting, lower-cased, at most kMaxExpiringHosts. A fragment of other
// characters than letters, digits, "." and "-", or longer than a host name, is skipped (it would
// be a pattern in the rescue's query). A setting that is missing or gives none: the defaults.
std::vector<std::string> expiringHostsFrom(const store::OptText& value);
// Whether the URL's host, lower-cased, contains one of the fragments.
bool isOnExpiringHost(const std::string& url, const std::vector<std::string>& fragments);
bool isOnExpiringHost(const std::string& url);  // with the defaults

struct AutoDownloadSettings {
  std::vector<store::AttachmentKind> kinds;  // switched on, in the switches' order
  std::int64_t maxBytes = kDefaultAutoDownloadMb * kMebibyte;
  std::vector<std::string> expiringHosts = expiringHostsFrom(std::nullopt);
};
// Read fresh from the settings table.
void readAutoDownloadSettings(store::ChatDatabase& database, std::function<void(server::Outcome, AutoDownloadSettings)> done);

// The pass over newly stored attachments.
void autoDownloadNew(store::ChatDatabase& database, MediaDownloader& media,
                     std::vector<store::IncomingAttachment> candidates, server::OutcomeCallback done);
// The pass over attachments already stored (the settings page asks for it).
void autoDownloadBackfill(store::ChatDatabase& database, MediaDownloader& media, server::OutcomeCallback done);
// The originals on expiring hosts of the last 30 days that are not downloaded yet.
void rescueExpiringMedia(store::ChatDatabase& database, MediaDownloader& media, server::OutcomeCallback done);

}  // namespace qv::chat
