// A virtual list of conversations, and how it follows a new result of the list query: the same
// rows in the same places rebind only the rows that changed, anything else lays the list out anew.
#pragma once

#include <functional>
#include <vector>

#include "app/store/store_records.h"

namespace Gtk {
class Widget;
}

namespace qv {
class VirtualList;
}

namespace qv::chat {

// What a row shows besides its texts, for the list to hand a recycled row one that looked alike:
// the weight and colours of an unread row, a member mosaic, the marks, a label or draft line.
int conversationRowLook(const store::ConversationRow& row);

// "Danh sách hội thoại" over rows, which the caller keeps alive and current: a row's widget comes
// from create and is shown its conversation by bind.
VirtualList* makeConversationRowList(const std::vector<store::ConversationRow>& rows, int rowHeight,
                                     std::function<Gtk::Widget*()> create,
                                     std::function<void(Gtk::Widget&, const store::ConversationRow&)> bind);

void updateConversationRows(VirtualList& list, const std::vector<store::ConversationRow>& before,
                            const std::vector<store::ConversationRow>& after);

}  // namespace qv::chat
