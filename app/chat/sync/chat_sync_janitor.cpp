/*
 * Trims the account's cached media in asynchronous steps: the database names the files that may
 * go, they are deleted on disk, and the rows of those that went are cleared. A housekeeping run
 * chains its stages through callbacks, file sweeps first, then expired originals, then thumbnails
 * and originals by size, and busy_ keeps two runs from overlapping. Expiry, size trimming and the
 * deletion of a single file share one delete routine, which repeats the keep rule just before
 * deleting. Clearing a conversation goes the other way round, rows first and files after.
 */
#include "app/chat/sync/chat_sync_janitor.h"

#include <exception>
#include <filesystem>

#include "app/chat/sync/chat_sync_janitor_files.h"
#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

namespace media_cache = store::media_cache;
using server::Outcome;
using server::OutcomeCallback;
using store::MediaVariant;

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

server::Failure stateFailure(std::string text) { return server::StateFailure{std::move(text)}; }

}  // namespace

MediaCacheJanitor::MediaCacheJanitor(Parts parts) : parts_(std::move(parts)) {}

// Runs work on the database and hands its value to next, or its error to fail as a state failure;
// once the janitor is gone, neither is called. The alive check guards just the answer, so work
// should capture values and not this.
template <class T>
void MediaCacheJanitor::onDatabase(std::function<T(db::DbConnection&)> work, std::function<void(T)> next,
                                   OutcomeCallback fail, bool atomic) {
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<T>(
      std::move(work), [alive, next = std::move(next), fail = std::move(fail)](db::DbOutcome<T> outcome) {
        if (!alive.lock()) return;
        if (!outcome.ok()) {
          fail(Outcome::failed(stateFailure(outcome.error())));
          return;
        }
        next(outcome.take());
      },
      {}, atomic);
}

void MediaCacheJanitor::enforceLimits(bool withTempSweep, OutcomeCallback done) {
  if (busy_) {
    done(Outcome::of(nullptr));  // the running pass covers this request
    return;
  }
  busy_ = true;
  std::weak_ptr<bool> alive = alive_;
  // The failure path of each stage and the final success share this one wrapper, so busy_ is
  // released however the run ends. It is cleared before done is called, so done may start the next
  // run at once.
  auto finish = std::make_shared<OutcomeCallback>([this, alive, done = std::move(done)](Outcome outcome) {
    if (!alive.lock()) return;
    busy_ = false;
    done(std::move(outcome));
  });
  const OutcomeCallback fail = [finish](Outcome outcome) { (*finish)(std::move(outcome)); };
  // Both sweeps throw when a folder cannot be listed. An exception leaving here would keep busy_
  // set, and later runs would then return at once without doing any work.
  try {
    if (withTempSweep) sweepTempFolder(parts_.paths, qv::nowMillis());
    trimPreviews(parts_.paths, kPreviewsCapBytes);
  } catch (const std::exception& error) {
    fail(Outcome::failed(stateFailure(error.what())));
    return;
  }
  deleteExpired(
      [this, fail, finish] {
        trimToCap(
            MediaVariant::thumb, "thumbs.cap_bytes", kDefaultThumbsCapBytes,
            [this, fail, finish] {
              trimToCap(MediaVariant::original, "media.cap_bytes", kDefaultMediaCapBytes,
                        [finish] { (*finish)(Outcome::of(nullptr)); }, fail);
            },
            fail);
      },
      fail);
}

void MediaCacheJanitor::deleteExpired(std::function<void()> next, OutcomeCallback fail) {
  onDatabase<Files>(
      [](db::DbConnection& db) {
        // Zero (the fallback) or a negative value turns expiry off. With 30 days the cutoff is now
        // minus 30 * 86,400,000 = 2,592,000,000 ms, which does not fit a 32-bit integer.
        const std::int64_t days = media_cache::readInt(db, "media.auto_delete_days", 0);
        if (days <= 0) return Files{};
        return media_cache::expiredOriginals(db, qv::nowMillis() - days * kDayMs, kExpiredPerRun);
      },
      [this, next, fail](Files expired) { deleteFiles(std::move(expired), [next](Deleted) { next(); }, fail); },
      fail);
}

void MediaCacheJanitor::trimToCap(MediaVariant variant, std::string capKey, std::int64_t fallback,
                                  std::function<void()> next, OutcomeCallback fail) {
  using Budget = std::pair<std::int64_t, std::int64_t>;  // total, cap
  onDatabase<Budget>(
      [variant, capKey, fallback](db::DbConnection& db) {
        return Budget{media_cache::cachedBytes(db, variant), media_cache::readInt(db, capKey, fallback)};
      },
      [this, variant, next, fail](Budget budget) { trimStep(variant, budget.first, budget.second, next, fail); },
      fail);
}

// Evicts one batch, then calls itself with the lowered total until the cap is met, no candidate is
// left or a batch removes nothing. With total 1000, cap 700 and files of 200 bytes each, two are
// chosen (800, then 600) and the third stays.
void MediaCacheJanitor::trimStep(MediaVariant variant, std::int64_t total, std::int64_t cap,
                                 std::function<void()> next, OutcomeCallback fail) {
  if (total <= cap) {
    next();
    return;
  }
  onDatabase<Files>(
      [variant](db::DbConnection& db) { return media_cache::evictionBatch(db, variant, kEvictionBatch); },
      [this, variant, total, cap, next, fail](Files batch) mutable {
        Files chosen;
        for (auto& file : batch) {
          if (total <= cap) break;
          total -= file.bytes;  // also for a file that stays, so every pass ends
          chosen.push_back(std::move(file));
        }
        // The total is above the cap on entry, so the first file of a batch is always taken: an
        // empty choice means the store had no candidate left.
        if (chosen.empty()) {
          next();
          return;
        }
        deleteFiles(
            std::move(chosen),
            [this, variant, total, cap, next, fail](Deleted deleted) {
              // A batch of files that all stayed would come back unchanged: stop until the next run.
              if (deleted.removed == 0) {
                next();
                return;
              }
              trimStep(variant, total, cap, next, fail);
            },
            fail);
      },
      fail);
}

void MediaCacheJanitor::deleteFiles(Files files, std::function<void(Deleted)> next, OutcomeCallback fail) {
  std::vector<std::string> asked;
  for (auto& file : files) asked.push_back(std::move(file.path));
  // The keep rule is asked again right before the files go: a send may have taken one meanwhile.
  onDatabase<std::vector<std::string>>(
      [asked](db::DbConnection& db) { return media_cache::deletablePaths(db, asked); },
      [this, count = asked.size(), next = std::move(next), fail](std::vector<std::string> allowed) {
        Deleted deleted;
        deleted.kept = count - allowed.size();
        std::vector<std::string> removed;
        for (const auto& path : allowed) {
          if (removeCachedFile(parts_.paths, path) == FileRemoval::removed) removed.push_back(path);
        }
        deleted.removed = removed.size();
        if (removed.empty()) {
          next(deleted);
          return;
        }
        // Atomic, so the references to all the removed files are cleared together. A file that is
        // still on disk is not in this list and keeps its rows.
        onDatabase<Deleted>(
            [removed, deleted](db::DbConnection& db) {
              for (const auto& path : removed) media_cache::clearFileReferences(db, path);
              return deleted;
            },
            next, fail, true);
      },
      fail);
}

void MediaCacheJanitor::deleteFile(const std::string& path, OutcomeCallback done) {
  if (!insideDeletableFolders(parts_.paths, path)) {
    done(Outcome::failed(stateFailure(core::translateText("Chỉ xoá được tệp trong thư mục dữ liệu của tài khoản"))));
    return;
  }
  // The size can be 0 because deleteFiles reads just the path; sizes matter to trimStep alone.
  deleteFiles(
      Files{{path, 0}},
      [done](Deleted deleted) {
        if (deleted.kept != 0) {
          done(Outcome::failed(stateFailure(core::translateText("Không xoá được: máy này vẫn cần tệp này"))));
          return;
        }
        done(Outcome::of(nullptr));
      },
      done);
}

void MediaCacheJanitor::clearConversation(const std::string& conversationId, OutcomeCallback done) {
  using Cleared = std::vector<std::pair<std::string, bool>>;  // path, still used
  // The paths are collected before the rows are cleared and the users counted after, so what this
  // conversation gave up no longer counts as a use. The files wait for the atomic step to succeed:
  // on a database error none has been touched.
  onDatabase<Cleared>(
      [conversationId](db::DbConnection& db) {
        const auto paths = media_cache::conversationFilePaths(db, conversationId);
        media_cache::clearConversationFiles(db, conversationId);
        Cleared out;
        for (const auto& path : paths) out.emplace_back(path, media_cache::countFileUsers(db, path) != 0);
        return out;
      },
      [this, done](Cleared cleared) {
        for (const auto& [path, stillUsed] : cleared) {
          if (!stillUsed) removeCachedFile(parts_.paths, path);
        }
        done(Outcome::of(nullptr));
      },
      done, true);
}

}  // namespace qv::chat
