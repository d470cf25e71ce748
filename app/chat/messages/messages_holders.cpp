/*
 * Feeds the message list from the database through a chain of holders: the paging limit drives the
 * page of messages, the page yields the ids that may have attachments, and those ids drive the
 * attachment query. Each step watches the one before, so only what depends on a change is computed
 * again. Kept results fill in until a query first answers. Reply targets, jumps and the rows for
 * single bubbles stand beside the chain.
 */
#include "app/chat/messages/messages_holders.h"

#include "app/chat/sync/chat_state_paging.h"
#include "app/chat/sync/chat_state_watch.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_holder_keep.h"

namespace qv::chat {

using store::MessageKind;
using store::MessageRow;

const HolderFamily<int> messagePageLimitProvider{"messagePageLimitProvider", [](Ref& ref, const std::string& id) {
  std::shared_ptr<MessagePaging> paging = ref.watch(messageListProvider(id));
  auto emit = ref.emitter<int>();
  keepWhileComputed(ref, paging->notifier().listen([emit](const MessagePagingState& s) { emit(s.limit); }));
  // The current limit is the first value; later ones come through the listener above, which passes
  // on the limit alone out of the paging state.
  return paging->state().limit;
}};

const HolderFamily<std::optional<std::vector<MessageRow>>> messagesProvider{
    "messagesProvider", [](Ref& ref, const std::string& id) {
      using Rows = std::optional<std::vector<MessageRow>>;
      const int limit = ref.watch(messagePageLimitProvider(id));
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      std::shared_ptr<MessageListCaches> caches = ref.watch(messageListCachesProvider);
      Rows initial = std::nullopt;
      if (const auto* kept = caches->messages(id)) initial = *kept;
      // The outer lambda borrows locals and has to run before this computation returns. The result
      // callback runs later and therefore copies emit, caches and id.
      return followWatch<Rows>(ref, std::move(initial), [&](auto emit) {
        return database->messagesDao().watchPage(id, limit, [emit, caches, id](db::DbOutcome<std::vector<MessageRow>> rows) {
          // Kept before the emit, which moves the rows away. A failed result is passed on but
          // leaves the cache as it was.
          if (rows.ok()) caches->put(id, rows.value());
          emit(std::move(rows));
        });
      });
    }};

// One string is easy to compare: an edited text leaves it the same. A text message a followed by
// pictures b and c gives "b|c". Client ids must not contain "|", since messageAttachmentsProvider
// splits there.
const HolderFamily<std::string> messageAttachmentIdsProvider{
    "messageAttachmentIdsProvider", [](Ref& ref, const std::string& id) {
      std::string joined;
      const auto rows = ref.watch(messagesProvider(id));
      if (!rows) return joined;
      for (const MessageRow& m : *rows) {
        if (m.kind == MessageKind::text || m.kind == MessageKind::system) continue;
        if (!joined.empty()) joined += "|";
        joined += m.clientId;
      }
      return joined;
    }};

// A message without attachments gets no entry, so a lookup has to expect a missing key.
AttachmentsByMessage groupAttachmentsByMessage(const std::vector<store::AttachmentRow>& rows) {
  AttachmentsByMessage grouped;
  for (const auto& row : rows) grouped[row.messageId].push_back(row);
  return grouped;
}

const HolderFamily<AttachmentsByMessage> messageAttachmentsProvider{
    "messageAttachmentsProvider", [](Ref& ref, const std::string& id) {
      const std::string joined = ref.watch(messageAttachmentIdsProvider(id));
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      std::shared_ptr<MessageListCaches> caches = ref.watch(messageListCachesProvider);
      std::vector<std::string> ids;
      // For "b|c" the first pass takes "b" and moves start to 2; the second finds no bar, stops at
      // size 3, takes "c" and sets start to 4, which ends the loop. An empty string is skipped, or
      // it would yield one empty id.
      for (std::size_t start = 0; !joined.empty() && start <= joined.size();) {
        const std::size_t end = std::min(joined.find('|', start), joined.size());
        ids.push_back(joined.substr(start, end - start));
        start = end + 1;
      }
      AttachmentsByMessage initial;
      if (const auto* kept = caches->attachments(id)) initial = *kept;
      return followWatch<AttachmentsByMessage>(ref, std::move(initial), [&](auto emit) {
        return database->attachmentsDao().watchForMessages(
            ids, [emit, caches, id](db::DbOutcome<std::vector<store::AttachmentRow>> rows) {
              // A failed query is dropped here, so the attachments already shown stay.
              if (!rows.ok()) return;
              AttachmentsByMessage grouped = groupAttachmentsByMessage(rows.value());
              caches->storeAttachments(id, grouped);
              emit(db::DbOutcome<AttachmentsByMessage>(std::move(grouped)));
            });
      });
    }};

const HolderFamily<std::shared_ptr<JumpRequestNotifier>> jumpRequestProvider{
    "jumpRequestProvider",
    [](Ref&, const std::string&) { return std::make_shared<JumpRequestNotifier>(std::nullopt); }};

// The holder hands out the notifier itself: setting a new target changes the notifier's value, and
// readers of the same conversation share it.
const HolderFamily<std::shared_ptr<ReplyTargetNotifier>> replyTargetProvider{
    "replyTargetProvider",
    [](Ref&, const std::string&) { return std::make_shared<ReplyTargetNotifier>(std::nullopt); }};

// Keyed by a single message, so there can be many of these; unlike the conversation holders above
// it is declared with WhenUnheard::stop.
const HolderFamily<std::optional<MessageRow>> repliedMessageProvider{
    "repliedMessageProvider", [](Ref& ref, const std::string& serverId) {
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch<std::optional<MessageRow>>(
          ref, std::nullopt, [&](auto onRow) { return database->messagesDao().watchByServerId(serverId, onRow); });
    },
    WhenUnheard::stop};

const HolderFamily<store::OptText> outboxErrorProvider{
    "outboxErrorProvider", [](Ref& ref, const std::string& clientId) {
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch<store::OptText>(
          ref, std::nullopt, [&](auto onError) { return database->outboxDao().watchLastError(clientId, onError); });
    },
    WhenUnheard::stop};

}  // namespace qv::chat
