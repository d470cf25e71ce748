// The message search of the palette over the account's own database.
#pragma once

#include <string>
#include <vector>

#include "app/store/store_daos.h"

namespace qv::chat {

// The stored messages that hold every word of text as the start of a word (folded alike), newest
// first: at once none when text has no letter or digit, else MessagesDao::searchFts of
// buildFtsQuery(text). Once cancel is cancelled, done is never called.
void searchMessagesLocal(store::MessagesDao& messages, const std::string& text,
                         store::Done<std::vector<store::MessageSearchHit>> done, db::DbCancel cancel = {});

}  // namespace qv::chat
