/*
 * Turns chosen, reviewed or pasted files into a send for one conversation. The chooser, the
 * preview and the clipboard each wait for an answer, check that the asker still shows, and then
 * meet in sendFilesToConversation, which takes the reply target and calls the session. The scope
 * is captured by reference throughout, so that check has to come before any use of it in a
 * callback.
 */
#include "app/chat/messages/messages_file_handoff.h"

#include <glib.h>

#include <filesystem>
#include <memory>

#include "app/chat/media/media_send_preview.h"
#include "app/chat/messages/messages_holders.h"
#include "app/core/core_background_task.h"
#include "app/core/core_desktop_clipboard.h"
#include "app/core/core_desktop_pick.h"
#include "app/core/core_private_files.h"
#include "app/session/session_holders.h"
#include "app/session/session_local_files.h"
#include "app/store/store_incoming.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::chat {

using core::pastedPictureName;
using core::readClipboardFiles;
using core::readClipboardImage;

// The extern declaration in the header gives this const vector external linkage; without that
// include it would be private to this file.
const std::vector<std::string> kPictureExtensions = {"jpg", "jpeg", "png", "gif", "webp", "heic", "bmp"};

// An empty list returns without calling done, so a caller that waits for an answer has to check
// the list first. Without an account done gets an error at once and the reply target stays set.
void sendFilesToConversation(Scope& scope, const std::string& conversationId, std::vector<std::string> paths,
                             std::function<void(std::string error)> done, std::optional<std::string> caption) {
  if (paths.empty()) return;
  const std::shared_ptr<const session::ChatActions> actions = scope.read(session::chatActionsProvider);
  if (!actions) {
    if (done) done("no open account");
    return;
  }
  // The reply preview goes as soon as the files are handed on.
  auto targets = scope.read(replyTargetProvider(conversationId));
  // Copied before the notifier is cleared, because the server id is still needed for the send
  // below. A send that fails later does not set the target again.
  const std::optional<store::MessageRow> target = targets->value();
  targets->set(std::nullopt);
  // The callback also holds actions, so the object lives at least until the outcome has been
  // reported.
  session::sendPickedFiles(*actions, conversationId, std::move(paths),
                           target ? store::OptText(target->serverId) : store::OptText(),
                           caption && !caption->empty() ? store::OptText(*caption) : store::OptText(),
                           [actions, done = std::move(done)](std::string error) {
                             if (!error.empty()) g_warning("[files] not sent: %s", error.c_str());
                             if (done) done(std::move(error));
                           });
}

void reviewAndSendFiles(Scope& scope, Gtk::Widget& context, const std::string& conversationId,
                        std::vector<std::string> paths, std::optional<std::string> conversationTitle,
                        std::function<void(std::string error)> done) {
  if (paths.empty()) return;
  showSendAttachmentsDialog(context, std::move(paths), std::move(conversationTitle),
                            // The scope is read only while the one who asked still shows.
                            whileAlive(context, [&scope, conversationId, done = std::move(done)](
                                                    std::optional<SendAttachmentsResult> kept) {
                              if (!kept || kept->files.empty()) {
                                if (done) done("");
                                return;
                              }
                              // done is copied here, not moved: the lambda is not mutable, so its
                              // captures are const.
                              sendFilesToConversation(scope, conversationId, std::move(kept->files), done,
                                                      std::move(kept->caption));
                            }));
}

// stillShown must hold a function, since calling an empty std::function throws. group stays unset
// unless only pictures are wanted.
void pickAndSendFiles(Scope& scope, const std::string& conversationId, bool imagesOnly, StillShown stillShown) {
  std::optional<core::FileTypeGroup> group;
  if (imagesOnly) group = core::FileTypeGroup{ui::translateText("Ảnh"), kPictureExtensions};
  core::pickFiles(group, [&scope, conversationId, stillShown = std::move(stillShown)](std::vector<std::string> paths) {
    if (!paths.empty() && stillShown()) sendFilesToConversation(scope, conversationId, std::move(paths));
  });
}

void pasteFromClipboard(Scope& scope, const std::string& conversationId, StillShown stillShown,
                        std::function<void(bool taken)> done) {
  // One shared answer serves all the callbacks below, and the test for an empty done is made in
  // one place.
  auto answer = std::make_shared<std::function<void(bool)>>([done = std::move(done)](bool taken) {
    if (done) done(taken);
  });
  const std::shared_ptr<const session::ChatActions> actions = scope.read(session::chatActionsProvider);
  if (!actions) {
    (*answer)(false);
    return;
  }
  // Taken now, so the later steps need only this copy of the path and not the account's actions.
  const std::filesystem::path folder = actions->paths().tmpFolder();
  readClipboardFiles([&scope, conversationId, stillShown, answer, folder](std::vector<std::string> files) {
    // Files win over a picture. If the asker has gone meanwhile, control falls through to the
    // picture step, which then answers false.
    if (!files.empty() && stillShown()) {
      sendFilesToConversation(scope, conversationId, std::move(files),
                              [answer](std::string error) { (*answer)(error.empty()); });
      return;
    }
    readClipboardImage([&scope, conversationId, stillShown, answer, folder](std::optional<std::string> png) {
      if (!png || png->empty() || !stillShown()) {
        (*answer)(false);
        return;
      }
      const std::filesystem::path path = folder / pastedPictureName(store::storeNowMillis());
      // The first function works only on its own copies of the bytes and paths; the scope is
      // touched in the second, after the file exists.
      core::runInBackground(
          [png = std::move(*png), path, folder] {
            core::makePrivateFolder(folder);
            core::writePrivateFile(path, png);
          },
          [&scope, conversationId, stillShown, answer, path] {
            // The asker went away during the write: the picture counts as taken, but no message is
            // sent.
            if (!stillShown()) {
              (*answer)(true);
              return;
            }
            sendFilesToConversation(scope, conversationId, {path.string()},
                                    [answer](std::string error) { (*answer)(error.empty()); });
          },
          [answer](const std::string& error) {
            g_warning("[files] the pasted picture was not written: %s", error.c_str());
            (*answer)(false);
          });
    });
  });
}

}  // namespace qv::chat
