// Files on the local disk (a capture, picked or dropped files) sent as chat messages, local first:
// each file is copied into the account's media store under its SHA-256, pictures travel together
// in one image message and every other file in a message of its own, each written with its
// attachments rows and its outbox row in one transaction; the sync worker's outbox sends them.
// Interface thread; the hashing and copying run as background jobs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/session/session_chat_actions.h"
#include "app/store/store_records.h"

namespace qv::session {

// One file ready to be sent.
struct LocalAttachment {
  std::string name;  // the last segment of the file's path
  std::string mime;
  std::string sha256;
  std::filesystem::path storedPath;  // the copy in the media store
  std::int64_t size = 0;
  std::optional<std::int64_t> width, height;  // pictures whose header gives a size
};

using LocalSendDone = std::function<void(std::string error)>;

// Copies the file into the media store while hashing what it writes, names the copy by that
// SHA-256 (an existing copy of the same content is kept instead) and reads its size; a failed
// copy leaves nothing in the store.
void prepareLocalAttachment(const ChatActions& actions, const std::string& path,
                            std::function<void(LocalAttachment)> ready, std::function<void(std::string)> failed);
// Writes one message with its attachments rows and outbox row in one transaction.
void sendLocalAttachments(const ChatActions& actions, const std::string& conversationId, store::MessageKind kind,
                          std::vector<LocalAttachment> attachments, store::OptText caption,
                          store::OptText replyToServerId, LocalSendDone done);
// Every path is prepared before the first message is written, so a missing file writes nothing.
// The caption and reply travel on the first message: the image message when there are pictures.
void sendPickedFiles(const ChatActions& actions, const std::string& conversationId, std::vector<std::string> filePaths,
                     store::OptText replyToServerId, store::OptText caption, LocalSendDone done);

}  // namespace qv::session
