/*
 * Turns the download settings and attachment rows into background jobs of the MediaDownloader.
 * Settings are read asynchronously, one key after another, for each pass, so a changed switch
 * takes effect at the next one. Each pass picks its ids, points rows at copies already downloaded
 * and only then queues originals. A failed read or query ends the pass with that failure before
 * anything is queued. The database and the downloader are captured by reference, so both must
 * outlive the pending callbacks.
 */
#include "app/chat/sync/chat_sync_auto_download.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <utility>

#include "app/chat/sync/chat_sync_result.h"
#include "app/store/store_incoming.h"

namespace qv::chat {
namespace {

using server::Outcome;
using server::OutcomeCallback;

// Upper-case letters are refused, so the caller lower-cases first: "Zdn.vn" fails, "zdn.vn"
// passes. The test for empty text is needed because all_of is true of an empty range, and an empty
// fragment would be found in every host.
bool isHostFragment(const std::string& text) {
  if (text.empty() || text.size() > kMaxExpiringHostLength) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

// Reads the hosts setting (a failed read is the pass's failure, never the defaults).
void readExpiringHosts(store::ChatDatabase& database, std::function<void(Outcome, std::vector<std::string>)> done) {
  database.settingsDao().read(kExpiringHostsKey, [done = std::move(done)](db::DbOutcome<store::OptText> value) {
    if (!value.ok()) return done(Outcome::failed(databaseFailure(value.error())), {});
    done(Outcome::of(nullptr), expiringHostsFrom(value.value()));
  });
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
  // No ids is a success, and the database is not asked.
  if (ids.empty()) return done(Outcome::of(nullptr));
  database.attachmentsDao().reuseDownloadedCopies(
      ids, [&media, ids, done = std::move(done)](db::DbOutcome<store::Count> reused) {
        if (!reused.ok()) return done(Outcome::failed(databaseFailure(reused.error())));
        // Reached only when the reuse has been stored. Each id is handed over, including those
        // whose row has just been given a copy; nothing is filtered here.
        for (const auto& id : ids) media.enqueue(id, store::MediaVariant::original, DownloadPriority::background);
        done(Outcome::of(nullptr));
      });
}

// Reads the switches one key after another into settings.
void readSwitch(store::ChatDatabase& database, std::size_t index, std::shared_ptr<AutoDownloadSettings> settings,
                std::function<void(Outcome, AutoDownloadSettings)> done) {
  // End of the chain: with four switches, indices 0 to 3 each read a kind, and index 4 reads the
  // size limit and then the hosts. This branch holds the only successful call of done; on failure
  // the caller gets default settings and must look at the Outcome first.
  if (index == kAutoDownloadSwitches.size()) {
    database.settingsDao().read(kAutoDownloadMaxMbKey, [&database, settings, done = std::move(done)](
                                                           db::DbOutcome<store::OptText> value) mutable {
      if (!value.ok()) return done(Outcome::failed(databaseFailure(value.error())), {});
      settings->maxBytes = autoDownloadLimitBytes(value.value());
      readExpiringHosts(database, [settings, done = std::move(done)](Outcome read, std::vector<std::string> hosts) {
        if (!read.ok()) return done(std::move(read), {});
        settings->expiringHosts = std::move(hosts);
        done(Outcome::of(nullptr), *settings);
      });
    });
    return;
  }
  const AutoDownloadSwitch& toggle = kAutoDownloadSwitches[index];
  database.settingsDao().read(toggle.key, [&database, index, settings, done = std::move(done)](db::DbOutcome<store::OptText> value) mutable {
    if (!value.ok()) return done(Outcome::failed(databaseFailure(value.error())), {});
    // A key that was never stored is an empty optional, which counts as off.
    if (isSettingOn(value.value())) settings->kinds.push_back(kAutoDownloadSwitches[index].kind);
    // The next read starts inside the answer to this one, so the reads never overlap and the kinds
    // keep the table's order. The shared pointer carries the half-filled settings from one step to
    // the next.
    readSwitch(database, index + 1, std::move(settings), std::move(done));
  });
}

}  // namespace

bool isSettingOn(const store::OptText& value) { return value && *value == "1"; }

// "10" gives 10 * 1,048,576 = 10,485,760 bytes. Missing, empty or unreadable text keeps 25, which
// is 26,214,400 bytes.
std::int64_t autoDownloadLimitBytes(const store::OptText& maxMb) {
  std::int64_t mb = kDefaultAutoDownloadMb;
  if (maxMb && !maxMb->empty()) {
    std::int64_t parsed = 0;
    const char* first = maxMb->data();
    const char* last = first + maxMb->size();
    const auto [end, error] = std::from_chars(first, last, parsed);
    // Both tests are needed: from_chars stops at the first character that is no digit and still
    // reports success, so "40MB" would pass as 40 without the end test. A number too large for 64
    // bits sets the error and also falls back to 25.
    if (error == std::errc() && end == last) mb = parsed;
  }
  // The clamp comes before the multiplication because signed overflow is undefined. The largest
  // count is 8,796,093,022,207, so "10000000000000" parses but is held at that value.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max() / kMebibyte;
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min() / kMebibyte;
  return std::clamp(mb, kLeast, kMost) * kMebibyte;
}

// "Zdn.vn, fb;x zdn.vn" gives just "zdn.vn": the space after the comma ends an empty fragment,
// "fb;x" holds a character that is not allowed, and the last one is a duplicate.
std::vector<std::string> expiringHostsFrom(const store::OptText& value) {
  std::vector<std::string> hosts;
  if (value) {
    std::string current;
    auto flush = [&] {
      if (isHostFragment(current) && hosts.size() < kMaxExpiringHosts &&
          std::find(hosts.begin(), hosts.end(), current) == hosts.end()) {
        hosts.push_back(current);
      }
      // Cleared for refused fragments too, or their text would run into the next one.
      current.clear();
    };
    for (char c : *value) {
      if (c == ',' || g_ascii_isspace(c)) flush();
      else current += g_ascii_tolower(c);
    }
    // The last fragment has no separator behind it, so it is taken here.
    flush();
  }
  // Also reached when the setting has text but every fragment was refused, so the result is never
  // empty.
  if (hosts.empty()) hosts.assign(kExpiringCdnHosts.begin(), kExpiringCdnHosts.end());
  return hosts;
}

bool isOnExpiringHost(const std::string& url) { return isOnExpiringHost(url, expiringHostsFrom(std::nullopt)); }

bool isOnExpiringHost(const std::string& url, const std::vector<std::string>& fragments) {
  // A URL that does not parse counts as not expiring. Only the host is searched, so a fragment in
  // the path or query does not match.
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return false;
  const char* rawHost = g_uri_get_host(uri);
  gchar* lowered = g_ascii_strdown(rawHost ? rawHost : "", -1);
  // Copied before the frees below, since the host text belongs to the GUri and the lowered text to
  // this function.
  const std::string host = lowered;
  g_free(lowered);
  g_uri_unref(uri);
  for (const std::string& fragment : fragments) {
    // A match anywhere in the host is enough: "tiktokcdn" matches "p16.tiktokcdn-us.com".
    if (host.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void readAutoDownloadSettings(store::ChatDatabase& database, std::function<void(Outcome, AutoDownloadSettings)> done) {
  readSwitch(database, 0, std::make_shared<AutoDownloadSettings>(), std::move(done));
}

// The reuse runs over all candidates, whatever their kind or size, since it transfers nothing; the
// switches and limits are applied afterwards, to queueing alone.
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
            // No link means nothing to fetch. A link that is present but empty skips the host test
            // and is still judged by the switches.
            if (!candidate.url) continue;
            const bool sizeUnknown = !candidate.size;
            // Links on expiring hosts are kept whatever the switches say.
            if (!candidate.url->empty() && isOnExpiringHost(*candidate.url, settings.expiringHosts)) {
              // With every switch off, a 150 MiB video on such a host is queued. One of 201 MiB is
              // not, and the continue keeps it from being reconsidered under a higher
              // "autodl.max_mb".
              if (sizeUnknown || *candidate.size <= kExpiringHostMaxBytes) queue(candidate.id);
              continue;
            }
            if (!kindEnabled(settings, candidate.kind)) continue;
            // The limit is inclusive: at the default, exactly 25 MiB is queued and 26 MiB is not.
            // An unknown size passes here as it does above.
            if (sizeUnknown || *candidate.size <= settings.maxBytes) queue(candidate.id);
          }
          // Success means the jobs were handed over, not that a file has arrived.
          done(Outcome::of(nullptr));
        });
      });
}

void autoDownloadBackfill(store::ChatDatabase& database, MediaDownloader& media, OutcomeCallback done) {
  readAutoDownloadSettings(database, [&database, &media, done = std::move(done)](Outcome read, AutoDownloadSettings settings) {
    if (!read.ok()) return done(std::move(read));
    // With no kind switched on there is nothing to ask the database for.
    if (settings.kinds.empty()) return done(Outcome::of(nullptr));
    // Kinds and size limit go into the query here instead of being tested per row, and one call
    // takes at most 300 ids.
    database.attachmentsDao().backfillCandidates(
        settings.kinds, settings.maxBytes, kBackfillLimit,
        [&database, &media, done](db::DbOutcome<std::vector<std::string>> ids) {
          if (!ids.ok()) return done(Outcome::failed(databaseFailure(ids.error())));
          reuseThenQueue(database, media, ids.value(), done);
        });
  });
}

void rescueExpiringMedia(store::ChatDatabase& database, MediaDownloader& media, OutcomeCallback done) {
  // The window is fixed before the asynchronous reads begin: 30 days are 2,592,000,000 ms before
  // now. The switches are not read in this pass, so it works with all of them off.
  const std::int64_t since = store::storeNowMillis() - kRescueWindowMs;
  readExpiringHosts(database, [&database, &media, since, done = std::move(done)](Outcome read,
                                                                                 std::vector<std::string> hosts) {
    if (!read.ok()) return done(std::move(read));
    database.attachmentsDao().expiringRemoteIds(
        std::move(hosts), since, kRescueLimit,
        [&database, &media, done](db::DbOutcome<std::vector<std::string>> ids) {
          if (!ids.ok()) return done(Outcome::failed(databaseFailure(ids.error())));
          reuseThenQueue(database, media, ids.value(), done);
        });
  });
}

}  // namespace qv::chat
