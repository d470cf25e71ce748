/*
 * Turns the unread rows of the listed conversations into one mark-as-read write behind a
 * confirmation. The button watches a count derived from the list, while a click reads the list
 * again and builds id and sequence pairs from it. Those pairs travel into the dialog's callback,
 * which looks its scope up anew before it hands them to the session's actions, since the screen
 * may have changed while the question was open.
 */
#include "app/chat/conversations/conversations_mark_all_read.h"

#include <gtkmm/button.h>

#include <algorithm>
#include <iterator>

#include "app/chat/conversations/conversations_header_row.h"
#include "app/chat/conversations/conversations_lasting_context.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/session/session_conversation_actions.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/errors/platform_errors.h"

namespace qv::chat {

using ui::translateText;

namespace {

// Counts conversations, not messages: rows with unreadCount 5, 0 and 2 give 2. A list that has no
// value yet gives 0, which keeps the button hidden.
int unreadCountOf(const std::optional<std::vector<store::ConversationRow>>& rows) {
  if (!rows) return 0;
  return static_cast<int>(std::count_if(rows->begin(), rows->end(), [](const auto& row) { return row.unreadCount > 0; }));
}

}  // namespace

std::vector<store::ConversationRow> unreadListedConversations(Scope& scope) {
  std::vector<store::ConversationRow> unread;
  if (const auto rows = scope.read(conversationListProvider)) {
    std::copy_if(rows->begin(), rows->end(), std::back_inserter(unread), [](const auto& row) { return row.unreadCount > 0; });
  }
  return unread;
}

const Holder<int> listedUnreadCountProvider{"listedUnreadCountProvider", [](Ref& ref) {
  return unreadCountOf(ref.watch(conversationListProvider));
}};

// False only in the plain state: the "all" tab, no sidebar label and four empty filter sets. A
// single departure from it is enough for true.
bool conversationListFiltered(Scope& scope) {
  return scope.read(conversationFilterProvider) != core::ConversationFilter::all ||
         scope.read(selectedLabelProvider).has_value() || !scope.read(kindFilterProvider).empty() ||
         !scope.read(threadTypeFilterProvider).empty() || !scope.read(channelFilterProvider).empty() ||
         !scope.read(labelFilterProvider).empty();
}

// The inserted phrase brings its own leading space, so the unfiltered sentence, where it is empty,
// gets no double space.
std::string markAllReadQuestion(std::size_t count, bool filtered) {
  return translateText("{length} hội thoại chưa đọc{p} sẽ được đánh dấu đã đọc.",
                       {{"length", std::to_string(count)},
                        {"p", filtered ? translateText(" trong danh sách đang lọc") : std::string()}});
}

void markAllReadWithConfirm(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  // The dialog's count and the rows written come from this one snapshot.
  std::vector<std::pair<std::string, std::int64_t>> concerned;
  // maxSeq is taken along with the id, so the write carries the position known when the question
  // was asked, not a later one.
  for (const store::ConversationRow& row : unreadListedConversations(*scope)) concerned.emplace_back(row.id, row.maxSeq);
  if (concerned.empty()) return;
  ui::showConfirmDialog(
      context, translateText("Đánh dấu đã đọc tất cả?"), markAllReadQuestion(concerned.size(), conversationListFiltered(*scope)),
      [lasting = LastingContext(context), concerned](bool confirmed) {
        // A declined question and a scope that has gone meanwhile both end as null here, and
        // nothing is written.
        Scope* scope = confirmed ? lasting.scope() : nullptr;
        if (!scope) return;
        session::ConversationActions(*scope->read(session::chatDatabaseProvider)).markAllRead(concerned, [](std::string error) {
          if (!error.empty()) reportPlatformError(error);
        });
      },
      translateText("Đã đọc tất cả"), false);
}

Gtk::Widget* MarkAllReadButton::build() {
  // With no unread conversation the view builds no widget at all; the watch builds it again when
  // the count changes.
  if (watch(listedUnreadCountProvider) < 1) return nullptr;
  const std::string tip = translateText("Đánh dấu đã đọc tất cả");
  auto* button = ui::makeIconButton(ui::glyph::check, 18, tip);
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_valign(Gtk::ALIGN_CENTER);
  fitHeaderButton(*button);
  button->set_tooltip_text(tip);
  button->signal_clicked().connect([this] { markAllReadWithConfirm(*this); });
  return button;
}

}  // namespace qv::chat
