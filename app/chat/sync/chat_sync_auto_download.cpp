#include "app/chat/sync/chat_sync_auto_download.h"

#include <glib.h>

#include <charconv>
#include <memory>
#include <utility>

#include "app/chat/sync/chat_sync_result.h"
#include "app/store/store_incoming.h"

namespace qv::chat {
namespace {

using server::Outcome;
using server::OutcomeCallback;


std::vector<std::string> expiringHostFragments() {
  return {kExpiringCdnHosts.begin(), kExpiringCdnHosts.end()};
}

bool kindEnabled(const AutoDownloadSettings& settings, store::AttachmentKind kind) {
  for (store::AttachmentKind on : settings.kinds) {
    if (on == kind) return true;
  }
  return false;
}

// Points listed rows at copies already downloaded, then queues each id's original.
void reuseThenQueue(store::ChatDatabase& database, MediaDownloader& media, std::vector<std::string> ids,
                    OutcomeCallback done) {
  if (ids.empty()) return done(Outcome::of(nullptr));
  database.attachmentsDao().reuseDownloadedCopies(
      ids, [&media, ids, done = std::move(done)](db::DbOutcome<store::Count> reused) {
        if (!reused.ok()) return done(Outcome::failed(databaseFailure(reused.error())));
        for (const auto& id : ids) media.enqueue(id, store::MediaVariant::original, DownloadPriority::background);
        done(Outcome::of(nullptr));
      });
}

// Reads the switches one key after another into settings.
void readSwitch(store::ChatDatabase& database, std::size_t index, std::shared_ptr<AutoDownloadSettings> settings,
                std::function<void(Outcome, AutoDownloadSettings)> done) {
  if (index == kAutoDownloadSwitches.size()) {
    database.settingsDao().read(kAutoDownloadMaxMbKey, [settings, done = std::move(done)](db::DbOutcome<store::OptText> value) {
      if (!value.ok()) return done(Outcome::failed(databaseFailure(value.error())), {});
      settings->maxBytes = autoDownloadLimitBytes(value.value());
      done(Outcome::of(nullptr), *settings);
    });
    return;
  }
  const AutoDownloadSwitch& toggle = kAutoDownloadSwitches[index];
  database.settingsDao().read(toggle.key, [&database, index, settings, done = std::move(done)](db::DbOutcome<store::OptText> value) mutable {
    if (!value.ok()) return done(Outcome::failed(databaseFailure(value.error())), {});
    if (isSettingOn(value.value())) settings->kinds.push_back(kAutoDownloadSwitches[index].kind);
    readSwitch(database, index + 1, std::move(settings), std::move(done));
  });
}

}  // namespace

bool isSettingOn(const store::OptText& value) { return value && *value == "1"; }

std::int64_t autoDownloadLimitBytes(const store::OptText& maxMb) {
  std::int64_t mb = kDefaultAutoDownloadMb;
  if (maxMb && !maxMb->empty()) {
    std::int64_t parsed = 0;
    const char* first = maxMb->data();
    const char* last = first + maxMb->size();
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error == std::errc() && end == last) mb = parsed;
  }
  return mb * kMebibyte;
}

bool isOnExpiringHost(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return false;
  const char* rawHost = g_uri_get_host(uri);
  gchar* lowered = g_ascii_strdown(rawHost ? rawHost : "", -1);
  const std::string host = lowered;
  g_free(lowered);
  g_uri_unref(uri);
  for (std::string_view fragment : kExpiringCdnHosts) {
    if (host.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void readAutoDownloadSettings(store::ChatDatabase& database, std::function<void(Outcome, AutoDownloadSettings)> done) {
  readSwitch(database, 0, std::make_shared<AutoDownloadSettings>(), std::move(done));
}

void autoDownloadNew(store::ChatDatabase& database, MediaDownloader& media,
                     std::vector<store::IncomingAttachment> candidates, OutcomeCallback done) {
  if (candidates.empty()) return done(Outcome::of(nullptr));
  std::vector<std::string> ids;
  for (const auto& candidate : candidates) ids.push_back(candidate.id);
  database.attachmentsDao().reuseDownloadedCopies(
      std::move(ids), [&database, &media, candidates = std::move(candidates),
                       done = std::move(done)](db::DbOutcome<store::Count> reused) mutable {
        if (!reused.ok()) return done(Outcome::failed(databaseFailure(reused.error())));
        readAutoDownloadSettings(database, [&media, candidates = std::move(candidates), done = std::move(done)](
                                               Outcome read, AutoDownloadSettings settings) {
          if (!read.ok()) return done(std::move(read));
          auto queue = [&media](const std::string& id) {
            media.enqueue(id, store::MediaVariant::original, DownloadPriority::background);
          };
          for (const auto& candidate : candidates) {
            if (!candidate.url) continue;
            const bool sizeUnknown = !candidate.size;
            // Links on expiring hosts are kept whatever the switches say.
            if (!candidate.url->empty() && isOnExpiringHost(*candidate.url)) {
              if (sizeUnknown || *candidate.size <= kExpiringHostMaxBytes) queue(candidate.id);
              continue;
            }
            if (!kindEnabled(settings, candidate.kind)) continue;
            if (sizeUnknown || *candidate.size <= settings.maxBytes) queue(candidate.id);
          }
          done(Outcome::of(nullptr));
        });
      });
}

void autoDownloadBackfill(store::ChatDatabase& database, MediaDownloader& media, OutcomeCallback done) {
  readAutoDownloadSettings(database, [&database, &media, done = std::move(done)](Outcome read, AutoDownloadSettings settings) {
    if (!read.ok()) return done(std::move(read));
    if (settings.kinds.empty()) return done(Outcome::of(nullptr));
    database.attachmentsDao().backfillCandidates(
        settings.kinds, settings.maxBytes, kBackfillLimit,
        [&database, &media, done](db::DbOutcome<std::vector<std::string>> ids) {
          if (!ids.ok()) return done(Outcome::failed(databaseFailure(ids.error())));
          reuseThenQueue(database, media, ids.value(), done);
        });
  });
}

void rescueExpiringMedia(store::ChatDatabase& database, MediaDownloader& media, OutcomeCallback done) {
  const std::int64_t since = store::storeNowMillis() - kRescueWindowMs;
  database.attachmentsDao().expiringRemoteIds(
      expiringHostFragments(), since, kRescueLimit,
      [&database, &media, done = std::move(done)](db::DbOutcome<std::vector<std::string>> ids) {
        if (!ids.ok()) return done(Outcome::failed(databaseFailure(ids.error())));
        reuseThenQueue(database, media, ids.value(), done);
      });
}

}  // namespace qv::chat
