/*
 * Connects a virtual list to a vector of conversations that lives elsewhere. The list asks for
 * ids, looks and contents by index when it needs them, so the vector must already hold the new
 * result when updateConversationRows tells the list of it.
 */
#include "app/chat/conversations/conversations_row_updates.h"

#include "app/chat/sync/chat_state_list.h"
#include "app/core/core_translate.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::chat {

// Packs one bit per trait, so equal numbers mean rows built alike: an unread, pinned group without
// a picture gives 1 + 4 + 8 = 13.
int conversationRowLook(const store::ConversationRow& row) {
  const bool mosaic = row.type == store::ConversationType::group && !row.avatarPath;
  return (row.unreadCount > 0 ? 1 : 0) | (row.mutedUntil ? 2 : 0) | (mosaic ? 4 : 0) | (row.pinnedAt ? 8 : 0) |
         (row.draft ? 16 : 0) | (row.labels ? 32 : 0);
}

VirtualList* makeConversationRowList(const std::vector<store::ConversationRow>& rows, int rowHeight,
                                     std::function<Gtk::Widget*()> create,
                                     std::function<void(Gtk::Widget&, const store::ConversationRow&)> bind) {
  VirtualListRows factory;
  factory.create = [create = std::move(create)](int) { return create(); };
  // Holds the vector by reference: new rows must be assigned into the same object.
  factory.bind = [&rows, bind = std::move(bind)](Gtk::Widget& widget, std::size_t index) { bind(widget, rows[index]); };
  factory.estimateHeight = [rowHeight](std::size_t) { return rowHeight; };
  factory.idOf = [&rows](std::size_t index) { return rows[index].id; };
  factory.lookOf = [&rows](std::size_t index) { return conversationRowLook(rows[index]); };
  auto* list = Gtk::make_managed<VirtualList>(rows.size(), std::move(factory));
  list->setAccessibleName(core::translateText("Danh sách hội thoại"));
  list->set_margin_bottom(8);
  return list;
}

void updateConversationRows(VirtualList& list, const std::vector<store::ConversationRow>& before,
                            const std::vector<store::ConversationRow>& after) {
  // Equal id lists also have equal lengths, which keeps before[i] below in range.
  if (conversationIdsOf(before) != conversationIdsOf(after)) {
    list.reset(after.size());
    return;
  }
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (!(before[i] == after[i])) list.notifyChanged(i, 1);
  }
}

}  // namespace qv::chat
