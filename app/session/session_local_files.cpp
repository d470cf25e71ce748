#include "app/session/session_local_files.h"

#include <glib.h>

#include <memory>
#include <system_error>
#include <utility>

#include "app/chat/sync/chat_sync_media_downloader_files.h"
#include "app/chat/sync/chat_sync_store.h"
#include "app/core/core_background_task.h"
#include "app/core/core_desktop_mime.h"
#include "app/session/session_local_message.h"
#include "app/store/store_daos.h"
#include "app/store/store_database.h"
#include "app/store/store_outbox_payload.h"
#include "app/store/store_queue_queries.h"

namespace qv::session {
namespace {

namespace fs = std::filesystem;

bool isImage(const std::string& mime) { return mime.rfind("image/", 0) == 0; }

// Runs on a background job: hash, store by content (reusing an existing copy), size.
LocalAttachment storeLocalFile(const core::AccountPaths& paths, const fs::path& source) {
  LocalAttachment attachment;
  attachment.name = source.filename().string();
  attachment.mime = core::mimeTypeForPath(attachment.name);
  attachment.sha256 = chat::sha256OfFile(source);
  attachment.storedPath =
      chat::mediaFileFor(paths, attachment.sha256, chat::fileExtensionFor(attachment.mime, attachment.name, std::nullopt));
  if (!fs::exists(attachment.storedPath)) {
    fs::create_directories(attachment.storedPath.parent_path());
    // Copied beside the target and renamed, so a half-written copy is never taken for the file.
    const fs::path partial = attachment.storedPath.string() + ".copy-" + newUuid();
    fs::copy_file(source, partial);
    fs::rename(partial, attachment.storedPath);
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
    if (isImage(attachment.mime)) {
      row.thumbPath = store::OptText(attachment.storedPath.string());
      row.thumbState = store::AttachmentState::done;
    }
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
