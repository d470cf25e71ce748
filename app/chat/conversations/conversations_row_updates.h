// How a virtual list of conversations follows a new result of the list query: the same rows in
// the same places rebind only the rows that changed, anything else lays the list out anew.
#pragma once

#include <vector>

#include "app/store/store_records.h"

namespace qv {
class VirtualList;
}

namespace qv::chat {

void updateConversationRows(VirtualList& list, const std::vector<store::ConversationRow>& before,
                            const std::vector<store::ConversationRow>& after);

}  // namespace qv::chat
