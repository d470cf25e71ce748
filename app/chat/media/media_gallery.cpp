/*
 * Turns two database watches into values a view can follow: a conversation's gallery rows, put in
 * reverse order, and a single attachment row looked up by id. Both reach the database through
 * ref.watch and hand followWatch an empty optional to start from.
 */
#include "app/chat/media/media_gallery.h"

#include <algorithm>

#include "app/chat/sync/chat_state_watch.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"

namespace qv::chat {

using Gallery = std::optional<std::vector<store::GalleryItem>>;

const HolderFamily<Gallery> galleryProvider{"galleryProvider", [](Ref& ref, const std::string& conversationId) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  return followWatch<Gallery>(ref, std::nullopt, [&](auto emit) {
    return database->attachmentsDao().watchGallery(
        conversationId, true, std::nullopt, [emit](db::DbOutcome<std::vector<store::GalleryItem>> items) {
          // A failed query emits nothing, so followers keep the last list they had.
          if (!items.ok()) return;
          std::vector<store::GalleryItem> oldestFirst = items.take();
          // Callers are promised oldest first, so the query's order is turned round: rows 3, 2, 1
          // become 1, 2, 3.
          std::reverse(oldestFirst.begin(), oldestFirst.end());
          emit(db::DbOutcome<Gallery>(Gallery(std::move(oldestFirst))));
        });
  });
}};

const HolderFamily<std::optional<store::AttachmentRow>> attachmentByIdProvider{
    "attachmentByIdProvider", [](Ref& ref, const std::string& id) {
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch<std::optional<store::AttachmentRow>>(
          ref, std::nullopt, [&](auto onRow) { return database->attachmentsDao().watchById(id, onRow); });
    },
    WhenUnheard::stop};

}  // namespace qv::chat
