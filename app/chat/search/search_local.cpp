/*
 * Turns the typed text into a full-text query and passes it to the DAO; text that yields no query
 * is answered with an empty list before the function returns.
 */
#include "app/chat/search/search_local.h"

namespace qv::chat {

void searchMessagesLocal(store::MessagesDao& messages, const std::string& text,
                         store::Done<std::vector<store::MessageSearchHit>> done, db::DbCancel cancel) {
  std::optional<std::string> match = store::buildFtsQuery(text);
  if (!match) {
    done(db::DbOutcome<std::vector<store::MessageSearchHit>>(std::vector<store::MessageSearchHit>{}));
    return;
  }
  messages.searchFts(std::move(*match), std::move(done), std::move(cancel));
}

}  // namespace qv::chat
