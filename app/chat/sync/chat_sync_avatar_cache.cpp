/*
 * Keeps avatar files and the rows that point at them in step. A sweep reads the rows, refresh
 * splits them into paths to write at once and addresses to download, pump starts downloads while
 * slots are free, and finish writes the owners' paths and calls pump again. queue_ holds addresses
 * not yet started, while waiting_ holds the owners of each address until its download ends.
 * Callbacks check a weak pointer to alive_ before they touch the cache, so an answer that comes
 * after its destruction is dropped.
 */
#include "app/chat/sync/chat_sync_avatar_cache.h"

#include <glib.h>

#include <system_error>

#include "app/chat/sync/chat_sync_media_downloader_files.h"
#include "app/chat/sync/chat_sync_result.h"
#include "app/store/store_media_cache.h"

namespace qv::chat {

namespace fs = std::filesystem;
namespace media_cache = store::media_cache;
using server::Outcome;
using server::OutcomeCallback;

namespace {

constexpr const char* kAvatarTag = "avatar";

// Gives a file name of fixed length whatever the address contains. GLib hands over the digest
// text, so it is freed here after the copy.
std::string sha1Hex(const std::string& text) {
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA1, reinterpret_cast<const guchar*>(text.data()),
                                              text.size());
  std::string out = digest;
  g_free(digest);
  return out;
}

}  // namespace

AvatarCache::AvatarCache(Parts parts) : parts_(std::move(parts)) {}

// The name depends on the address alone, so the file's existence is the record that it was
// downloaded, and a changed address leads to a new file.
fs::path AvatarCache::avatarFile(const std::string& address) const {
  return parts_.paths.dataFolder / "thumbs" / "avatars" / (sha1Hex(address) + ".img");
}

// waiting_ is left alone: a running download still reaches finish, where closed_ stops both the
// write and the next start.
void AvatarCache::close() {
  closed_ = true;
  queue_.clear();
}

void AvatarCache::sweep(OutcomeCallback done) {
  if (closed_) {
    done(Outcome::of(nullptr));
    return;
  }
  ++sweeps_;
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<std::vector<AvatarEntry>>(
      [](db::DbConnection& db) {
        std::vector<AvatarEntry> entries;
        for (const auto& row : media_cache::allConversations(db)) {
          entries.push_back(AvatarEntry{true, row.id, row.avatarUrl, row.avatarPath});
        }
        for (const auto& row : media_cache::allUsers(db)) {
          entries.push_back(AvatarEntry{false, row.id, row.avatarUrl, row.avatarPath});
        }
        return entries;
      },
      [this, alive, done](db::DbOutcome<std::vector<AvatarEntry>> entries) {
        // When the cache is gone, done is not called either.
        if (!alive.lock()) return;
        if (!entries.ok()) {
          done(Outcome::failed(databaseFailure(entries.error())));
          return;
        }
        refresh(entries.take(), done);
      });
}

void AvatarCache::refresh(std::vector<AvatarEntry> entries, OutcomeCallback done) {
  // Checked again because close may have come while the sweep's query was running.
  if (closed_) {
    done(Outcome::of(nullptr));
    return;
  }
  std::vector<std::pair<Owner, std::string>> writes;
  for (auto& entry : entries) {
    if (!entry.avatarUrl || entry.avatarUrl->empty()) continue;
    const fs::path file = avatarFile(*entry.avatarUrl);
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as absent and its
    // address is queued.
    const bool present = fs::exists(file, error);
    // An empty optional never equals a path, so a row without one goes on to be written.
    if (present && entry.avatarPath == file.string()) continue;
    Owner owner{entry.ownerIsConversation, std::move(entry.id)};
    if (present) {
      writes.emplace_back(std::move(owner), file.string());
      continue;
    }
    // An address already queued or running is not queued again; the owner just joins its set.
    // Three users and one conversation with the same address make one download and four owners,
    // and a repeated sweep adds no duplicates.
    auto [slot, added] = waiting_.try_emplace(*entry.avatarUrl);
    if (added) queue_.push_back(*entry.avatarUrl);
    slot->second.insert(std::move(owner));
  }
  // done waits for the path writes below, not for the downloads started here.
  pump();
  writePaths(std::move(writes), std::move(done));
}

void AvatarCache::writePaths(std::vector<std::pair<Owner, std::string>> writes, OutcomeCallback done) {
  // After close this reports success without writing.
  if (writes.empty() || closed_) {
    done(Outcome::of(nullptr));
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<bool>(
      [writes = std::move(writes)](db::DbConnection& db) {
        for (const auto& [owner, path] : writes) media_cache::setAvatarPath(db, owner.first, owner.second, path);
        return true;
      },
      [alive, done](db::DbOutcome<bool> written) {
        if (!alive.lock()) return;
        done(written.ok() ? Outcome::of(nullptr) : Outcome::failed(databaseFailure(written.error())));
      },
      {}, true);
}

void AvatarCache::pump() {
  while (!closed_ && running_ < kRunningLimit && !queue_.empty()) {
    std::string address = std::move(queue_.front());
    queue_.pop_front();
    // Counted before the call because download can reach finish directly when the folder cannot be
    // created, and finish lowers the count.
    ++running_;
    download(address);
  }
}

void AvatarCache::download(const std::string& address) {
  const fs::path file = avatarFile(address);
  // The client streams into this name + ".part": "avatar-<digits>.part" in "tmp".
  const fs::path landing = parts_.paths.tmpFolder() / ("avatar-" + file.stem().string());
  std::error_code error;
  fs::create_directories(landing.parent_path(), error);
  if (error) {
    finish(address, false);
    return;
  }
  HttpRequest request;
  request.url = address;
  request.receiveTimeoutMs = kReceiveTimeoutMs;
  std::weak_ptr<bool> alive = alive_;
  parts_.media.download(std::move(request), landing.string(),
                        [this, alive, address, file, landing](HttpResult result) {
                          if (!alive.lock()) return;
                          bool landed = false;
                          std::error_code sizeError;
                          // An empty file counts as a failure. On error file_size returns the
                          // largest value, which is above 0, so sizeError has to be tested too.
                          if (result.ok() && fs::file_size(landing, sizeError) > 0 && !sizeError) {
                            try {
                              // Never copied straight under its final name: a copy cut off there
                              // would pass for the avatar and never be fetched again.
                              moveFile(landing, file);
                              landed = true;
                            } catch (const fs::filesystem_error&) {
                              landed = false;
                            }
                          }
                          if (!landed) {
                            std::error_code removeError;
                            // Removing a file that does not exist is no error, so only a real
                            // failure is logged.
                            fs::remove(landing, removeError);
                            if (removeError) parts_.log.warn(kAvatarTag, removeError.message());
                          }
                          finish(address, landed);
                        });
}

void AvatarCache::finish(const std::string& address, bool landed) {
  std::vector<std::pair<Owner, std::string>> writes;
  // Taken out whether or not the file landed, so a later refresh can queue a failed address again;
  // nothing retries it here. Owners that joined during the download are included.
  auto owners = waiting_.extract(address);
  if (landed && !owners.empty()) {
    for (auto& owner : owners.mapped()) writes.emplace_back(owner, avatarFile(address).string());
  }
  --running_;
  std::weak_ptr<bool> alive = alive_;
  // A failed write is only logged: the next refresh finds the file present and the path missing,
  // and writes it then.
  writePaths(std::move(writes), [this, alive](Outcome written) {
    if (alive.lock() && written.failure) parts_.log.warn(kAvatarTag, server::errorText(*written.failure));
  });
  pump();
}

}  // namespace qv::chat
