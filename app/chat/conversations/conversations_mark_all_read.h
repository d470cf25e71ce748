// Marks every unread conversation of the list as shown read in one step, after a confirmation
// that names how many and whether the list is filtered. The list header and the collapsed strip
// both run it.
#pragma once

#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

// The listed conversations with unread messages; none while the list is loading.
std::vector<store::ConversationRow> unreadListedConversations(Scope& scope);
// How many listed conversations have unread messages; the header's button follows this alone.
extern const Holder<int> listedUnreadCountProvider;
// Whether the list is narrowed by its tab, a sidebar label or a filter set.
bool conversationListFiltered(Scope& scope);

// "{length} hội thoại chưa đọc{p} sẽ được đánh dấu đã đọc."
std::string markAllReadQuestion(std::size_t count, bool filtered);

// Asks, then marks the conversations listed now as read; nothing without unread ones.
void markAllReadWithConfirm(Gtk::Widget& context);

// Shown only while some listed conversation is unread.
class MarkAllReadButton : public View {
 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::chat
