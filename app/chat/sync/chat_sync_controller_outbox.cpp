// The controller's store of a message the outbox sent.
#include <utility>

#include "app/chat/sync/chat_sync_controller.h"

namespace qv::chat {

void ChatSyncController::storeSentMessage(store::IncomingMessage message, SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  runSerial<bool>(
      [this, alive, message = std::move(message)](SyncCallback<bool> finished) {
        if (!alive.lock()) return;
        writeInTransaction([message](WriteContext& context) { applyIncomingMessage(context, message, true); },
                           [this, alive, finished](SyncResult<StoreEffects> stored) {
                             if (!alive.lock()) return;
                             if (stored.failure) return finished(SyncResult<bool>::failed(*stored.failure));
                             // Own files need no preview download, and the conversation is known.
                             StoreEffects effects = std::move(*stored.value);
                             effects.newThumbIds.clear();
                             effects.missingConversationIds.clear();
                             afterEffects(effects, store::MediaVariant::thumb, DownloadPriority::background);
                             finished(SyncResult<bool>::of(true));
                           });
      },
      std::move(done));
}

}  // namespace qv::chat
