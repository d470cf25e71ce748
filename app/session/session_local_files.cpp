#include "app/session/session_local_files.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "app/chat/sync/chat_sync_janitor_files.h"
#include "app/chat/sync/chat_sync_media_downloader_files.h"
#include "app/chat/sync/chat_sync_store.h"
#include "app/core/core_background_task.h"
#include "app/core/core_desktop_mime.h"
#include "app/core/core_translate.h"
#include "app/session/session_local_message.h"
#include "app/store/store_daos.h"
#include "app/store/store_database.h"
#include "app/store/store_outbox_payload.h"
#include "app/store/store_queue_queries.h"

namespace qv::session {
namespace {

namespace fs = std::filesystem;

bool isImage(const std::string& mime) { return mime.rfind("image/", 0) == 0; }

constexpr std::size_t kCopyChunk = 256 * 1024;

std::runtime_error copyFailure(const fs::path& source, int error) {
  return std::runtime_error(core::translateText("Không chép được {name} vào kho media: {reason}",
                                                {{"name", source.filename().string()}, {"reason", std::strerror(error)}}));
}

// Closes the descriptor on every way out.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Copies source to target (which must not exist yet), flushed to disk, and returns the SHA-256
// of exactly the bytes written, so a source that changes meanwhile cannot give the copy another
// file's name. Throws on any error; what it wrote of target is then the caller's to remove.
std::string copyHashed(const fs::path& source, const fs::path& target) {
  FileDescriptor in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) throw copyFailure(source, errno);
  FileDescriptor out{::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
  if (out.fd < 0) throw copyFailure(source, errno);
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_SHA256), &g_checksum_free);
  std::vector<char> chunk(kCopyChunk);
  while (true) {
    const ssize_t got = ::read(in.fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw copyFailure(source, errno);
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const ssize_t put = ::write(out.fd, chunk.data() + at, static_cast<std::size_t>(got - at));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) throw copyFailure(source, errno);
      at += put;
    }
    g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(chunk.data()), got);
  }
  if (::fsync(out.fd) != 0) throw copyFailure(source, errno);
  const int descriptor = out.fd;
  out.fd = -1;
  if (::close(descriptor) != 0) throw copyFailure(source, errno);
  return g_checksum_get_string(sum.get());
}

// Runs on a background job: copy while hashing, store by content (reusing an existing copy),
// size. The copy lies at the top of the media folder under a ".copy-" name until it is complete
// (the same file system, so the rename into place is atomic) and goes whenever anything fails,
// so a half-written file is never left behind or taken for the file.
LocalAttachment storeLocalFile(const core::AccountPaths& paths, const fs::path& source) {
  LocalAttachment attachment;
  attachment.name = source.filename().string();
  attachment.mime = core::mimeTypeForPath(attachment.name);
  fs::create_directories(paths.mediaRoot);
  const fs::path partial = paths.mediaRoot / (chat::kMediaCopyPrefix + newUuid());
  try {
    attachment.sha256 = copyHashed(source, partial);
    attachment.storedPath = chat::mediaFileFor(
        paths, attachment.sha256, chat::fileExtensionFor(attachment.mime, attachment.name, std::nullopt));
    if (fs::exists(attachment.storedPath)) {
      fs::remove(partial);  // the same content is stored already
    } else {
      fs::create_directories(attachment.storedPath.parent_path());
      fs::rename(partial, attachment.storedPath);
    }
  } catch (...) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw;
  }
  if (isImage(attachment.mime)) {
    if (const auto size = chat::imageSizeOfFile(attachment.storedPath)) {
      attachment.width = size->first;
      attachment.height = size->second;
    }
  }
  attachment.size = static_cast<std::int64_t>(fs::file_size(attachment.storedPath));
  return attachment;
}

// Prepares paths[index..] one after the other, then hands all of them on.
void prepareAll(const ChatActions& actions, std::shared_ptr<std::vector<std::string>> paths, std::size_t index,
                std::shared_ptr<std::vector<LocalAttachment>> prepared,
                std::function<void(std::vector<LocalAttachment>)> ready, std::function<void(std::string)> failed) {
  if (index >= paths->size()) return ready(std::move(*prepared));
  prepareLocalAttachment(
      actions, (*paths)[index],
      [actions, paths, index, prepared, ready, failed](LocalAttachment attachment) {
        prepared->push_back(std::move(attachment));
        prepareAll(actions, paths, index + 1, prepared, ready, failed);
      },
      failed);
}

// Sends the messages one after the other; the first carries the caption and the reply.
void sendEach(const ChatActions& actions, std::string conversationId,
              std::shared_ptr<std::vector<std::pair<store::MessageKind, std::vector<LocalAttachment>>>> messages,
              std::size_t index, store::OptText caption, store::OptText replyTo, LocalSendDone done) {
  if (index >= messages->size()) {
    if (done) done("");
    return;
  }
  auto& [kind, attachments] = (*messages)[index];
  sendLocalAttachments(actions, conversationId, kind, attachments, caption, replyTo,
                       [actions, conversationId, messages, index, done](std::string error) {
                         if (!error.empty()) {
                           if (done) done(error);
                           return;
                         }
                         sendEach(actions, conversationId, messages, index + 1, std::nullopt, std::nullopt, done);
                       });
}

}  // namespace

void prepareLocalAttachment(const ChatActions& actions, const std::string& path,
                            std::function<void(LocalAttachment)> ready, std::function<void(std::string)> failed) {
  core::runInBackground<LocalAttachment>(
      [paths = actions.paths(), source = fs::path(path)] { return storeLocalFile(paths, source); },
      [ready = std::move(ready)](LocalAttachment& attachment) { ready(std::move(attachment)); }, std::move(failed));
}

void sendLocalAttachments(const ChatActions& actions, const std::string& conversationId, store::MessageKind kind,
                          std::vector<LocalAttachment> attachments, store::OptText caption,
                          store::OptText replyToServerId, LocalSendDone done) {
  const std::string clientId = newUuid();
  const std::int64_t now = store::storeNowMillis();
  const std::string user = actions.userId();
  store::OutboxPayload payload{kind, caption, replyToServerId, {}};
  std::vector<store::AttachmentsCompanion> rows;
  for (const auto& attachment : attachments) {
    const std::string id = "local-" + newUuid();
    payload.attachments.push_back(store::OutboxAttachmentRef{id, std::nullopt, std::nullopt});
    store::AttachmentsCompanion row;
    row.id = id;
    row.messageId = clientId;
    row.conversationId = conversationId;
    row.kind = isImage(attachment.mime) ? store::AttachmentKind::image : store::AttachmentKind::file;
    row.mime = store::OptText(attachment.mime);
    row.name = store::OptText(attachment.name);
    row.size = store::OptInt(attachment.size);
    row.width = store::OptInt(attachment.width);
    row.height = store::OptInt(attachment.height);
    row.sha256 = store::OptText(attachment.sha256);
    row.localPath = store::OptText(attachment.storedPath.string());
    row.localBytes = attachment.size;
    row.state = store::AttachmentState::done;
    // No thumbnail: the views draw a picture from its original when it has none, and a thumbnail
    // path naming the original would let a thumbnail trim delete the only copy.
    row.lastAccessAt = store::OptInt(now);
    rows.push_back(std::move(row));
  }
  const LocalMessage message{conversationId, clientId, kind, caption, replyToServerId,
                             attachments.size() == 1 ? store::OptText(attachments.front().name) : store::OptText()};
  const store::OutboxCompanion outbox =
      store::OutboxCompanion::insert(clientId, conversationId, payload.toJson().dump(), now);
  actions.database().client().run<bool>(
      [message, rows, outbox, now, user](db::DbConnection& db) {
        insertLocalMessage(db, message, user, now);
        store::AttachmentsDao::upsertAllOn(db, rows);
        store::queue_queries::insertOutboxRow(db, outbox);
        return true;
      },
      [done = std::move(done)](db::DbOutcome<bool> written) {
        if (done) done(written.ok() ? std::string() : written.error());
      },
      {}, true);
}

void sendPickedFiles(const ChatActions& actions, const std::string& conversationId, std::vector<std::string> filePaths,
                     store::OptText replyToServerId, store::OptText caption, LocalSendDone done) {
  auto paths = std::make_shared<std::vector<std::string>>(std::move(filePaths));
  prepareAll(
      actions, paths, 0, std::make_shared<std::vector<LocalAttachment>>(),
      [actions, conversationId, replyToServerId, caption, done](std::vector<LocalAttachment> prepared) {
        std::vector<LocalAttachment> images, files;
        for (auto& attachment : prepared) (isImage(attachment.mime) ? images : files).push_back(std::move(attachment));
        auto messages =
            std::make_shared<std::vector<std::pair<store::MessageKind, std::vector<LocalAttachment>>>>();
        if (!images.empty()) messages->emplace_back(store::MessageKind::image, std::move(images));
        for (auto& file : files) messages->emplace_back(store::MessageKind::file, std::vector<LocalAttachment>{file});
        sendEach(actions, conversationId, messages, 0, caption, replyToServerId, done);
      },
      [done](std::string error) {
        if (done) done(error);
      });
}

}  // namespace qv::session
