// The world of the media tests: the chat-sync server world plus the worker's media client, the
// account's folders in a scratch folder and a real MediaDownloader over the encrypted database.
#pragma once

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_media_downloader.h"
#include "app/chat/sync/chat_sync_media_downloader_files.h"
#include "app/server/server_media_client.h"
#include "tests/app/chat/sync/chat_sync_server_test_support.h"

namespace qv::chat::test {

namespace fs = std::filesystem;
using store::AttachmentState;
using store::MediaVariant;

// The scripted server's /blob/<n> content: byte i = (i * 31 + 7) mod 256.
inline std::string blobBytes(std::size_t n) {
  std::string out(n, '\0');
  // The bytes run 7, 38, 69 and so on, and repeat only after 256 because 31 is odd. A piece
  // written at the wrong offset is therefore visible unless the shift is a multiple of 256. A
  // shorter blob is always the start of a longer one.
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 31 + 7) % 256);
  return out;
}

inline std::string sha256Of(const std::string& bytes) {
  // GLib returns a newly allocated string of lowercase hex digits, which has to be copied before
  // g_free.
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                              bytes.size());
  std::string out = digest;
  g_free(digest);
  return out;
}

inline std::string fileText(const fs::path& path) {
  // A file that cannot be opened gives an empty string, so compare with expected content or check
  // for emptiness where existence matters.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every regular file below root, relative to it.
inline std::vector<std::string> filesBelow(const fs::path& root) {
  std::vector<std::string> out;
  // With the error code a missing folder gives an empty list and no exception, so "nothing left"
  // also holds when the folder was never made. The order is whatever the file system returns; sort
  // before comparing several names.
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root).string());
  }
  return out;
}

class MediaTest : public ChatSyncServerTest {
 protected:
  MediaTest() {
    // The media folder lies inside the data folder here. The paths must be set before the
    // downloader is built, since its constructor receives them.
    paths = core::AccountPaths{dir.path() / "account" / "data", dir.path() / "account" / "cache",
                               dir.path() / "account" / "data" / "media"};
    media = std::make_unique<server::MediaClient>(*keeper);
    downloader = std::make_unique<MediaDownloader>(*database, *media, paths);
  }
  ~MediaTest() override {
    // The downloader was given both media and the database, so it is closed and destroyed first.
    // The database belongs to the base class and outlives this destructor.
    downloader->close();
    downloader.reset();
    media.reset();
  }

  // A message of conversation "c1" created at createdAt.
  void insertMessage(const std::string& clientId, std::int64_t createdAt = 1'000, bool deleted = false) {
    store::MessagesCompanion row = store::MessagesCompanion::insert(clientId, "c1", "u2", store::MessageKind::image,
                                                                    createdAt, store::OptText(), store::OptText(),
                                                                    store::OptText(), store::MessageStatus::sent);
    row.deleted = deleted;
    // The callback refers to this local, so the function may not return before it has run. The
    // pump below makes the insert complete for the caller.
    bool done = false;
    database->messagesDao().insert(row, [&](db::DbOutcome<std::int64_t> r) {
      EXPECT_TRUE(r.ok()) << r.error();
      done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
  }

  // An image attachment of message messageId at url.
  store::AttachmentsCompanion image(const std::string& id, const store::OptText& url, const std::string& messageId = "m1") {
    // Columns not set here, such as sha256 and localPath, are left for the test to fill in. Both
    // addresses get the same url, so either variant can be requested from one row.
    store::AttachmentsCompanion row;
    row.id = id;
    row.messageId = messageId;
    row.conversationId = std::string("c1");
    row.kind = store::AttachmentKind::image;
    row.name = store::OptText("photo.jpg");
    row.remoteUrl = url;
    row.thumbUrl = url;
    return row;
  }

  void insertAttachments(std::vector<store::AttachmentsCompanion> rows) {
    bool done = false;
    // An upsert: a second call with the same id changes the existing row. The reconnection test
    // uses this to give an attachment an address that can be reached.
    database->attachmentsDao().upsertAll(std::move(rows), [&](db::DbOutcome<store::Count> r) {
      EXPECT_TRUE(r.ok()) << r.error();
      done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
  }

  std::optional<store::AttachmentRow> attachment(const std::string& id) {
    // The outer optional tells whether the callback has run, the outcome whether the read
    // succeeded, and the inner optional whether the row exists. All three kinds of absence come
    // back as an empty result.
    std::optional<db::DbOutcome<std::optional<store::AttachmentRow>>> read;
    database->attachmentsDao().findById(id, [&](auto r) { read.emplace(std::move(r)); });
    EXPECT_TRUE(pumpUntil([&] { return read.has_value(); }));
    return read && read->ok() ? read->value() : std::nullopt;
  }

  AttachmentState stateOf(const std::string& id, MediaVariant variant = MediaVariant::original) {
    auto row = attachment(id);
    // A missing row looks the same as one not yet downloaded. Tests that need to know the row
    // exists call attachment() and check it.
    if (!row) return AttachmentState::none;
    return variant == MediaVariant::thumb ? row->thumbState : row->state;
  }

  // Runs the loop until no job waits or runs.
  void settle() { ASSERT_TRUE(pumpUntil([&] { return downloader->jobCount() == 0; })); }

  // The recorded GET requests whose path starts with prefix.
  std::vector<Json> getsTo(const std::string& prefix) {
    std::vector<Json> out;
    for (const Json& r : server.requests()) {
      // Only the start of the path is compared, and the query is recorded separately. The order of
      // the server's record is kept, which the checks on retries and priorities depend on.
      if (r["method"] == "GET" && r["path"].get<std::string>().starts_with(prefix)) out.push_back(r);
    }
    return out;
  }

  // Declared before the client and the downloader, and filled in the constructor body before
  // either is created.
  core::AccountPaths paths;
  std::unique_ptr<server::MediaClient> media;
  std::unique_ptr<MediaDownloader> downloader;
};

}  // namespace qv::chat::test
