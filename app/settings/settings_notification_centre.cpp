/*
 * Turns server notices and chat messages into list entries, counter changes and desktop notices.
 * Once started, the centre hears window focus changes, forwarded socket events and its own poll
 * timer. Server notices from the socket and from the poll meet in addItem, where seen_ lets each
 * id through once. Chat messages take a separate path that touches neither the list nor the unread
 * counter. Server and database callbacks hold the centre weakly and check disposed_, because an
 * answer can arrive after the account was closed.
 */
#include "app/settings/settings_notification_centre.h"

#include <cmath>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_store.h"
#include "app/core/core_translate.h"
#include "app/core/core_window_manager.h"
#include "app/server/server_api_client.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_notification_prefs_store.h"
#include "app/store/store_database.h"
#include "platform/clock/platform_clock.h"

namespace qv::settings {

NotificationCentre::NotificationCentre(Scope& scope, session::AccountSession& session,
                                       std::shared_ptr<const server::ApiClient> api, DesktopNotifier& notifier)
    : scope_(&scope), session_(&session), api_(std::move(api)), notifier_(&notifier) {}

NotificationCentre::~NotificationCentre() { dispose(); }

// Needs a shared_ptr that already owns the centre: before that weak_from_this() is empty and every
// callback set up here would do nothing. The provider therefore calls it after make_shared.
void NotificationCentre::start() {
  std::weak_ptr<NotificationCentre> weak = weak_from_this();
  windowEvents_ = std::make_unique<ChannelListener>(core::window::kChannel, [weak](const Json& event) {
    auto self = weak.lock();
    if (!self || !event.is_object()) return;
    const std::string name = event.value("event", std::string());
    if (name == "focus") self->onWindowFocus();
    if (name == "blur") self->onWindowBlur();
  });
  // Asks for the state at start, since the listener above learns of it only from a later focus or
  // blur event. Until a boolean comes back, focused_ keeps its initial true.
  invokeMethod(core::window::kChannel, "isFocused", Json::object(), [weak](const ChannelResult& result) {
    auto self = weak.lock();
    if (self && result.ok() && result.value.is_boolean()) self->focused_ = result.value.get<bool>();
  });
  eventListener_ = session_->worker().listenEvents([weak](const server::WorkerEvent& event) {
    if (auto self = weak.lock()) self->onSocketEvent(event);
  });
  pollTimer_.startPeriodic(kNotificationPollMs, [weak] {
    if (auto self = weak.lock()) self->poll(false);
  });
  poll(true);
  notifier_->ensureInitialised();
}

// Reached from the holder's disposal and again from the destructor; the flag makes the second call
// do nothing. It is set first so that pending callbacks stop at their own check.
void NotificationCentre::dispose() {
  if (disposed_) return;
  disposed_ = true;
  windowEvents_.reset();
  // A negative id means that start() registered no listener, and a worker that has stopped is not
  // asked to remove one.
  if (eventListener_ >= 0 && !session_->worker().stopped()) session_->worker().unlistenEvents(eventListener_);
  eventListener_ = -1;
  pollTimer_.cancel();
}

void NotificationCentre::onSocketEvent(const server::WorkerEvent& event) {
  if (disposed_ || event.kind != server::WorkerEventKind::socketRelay) return;
  const std::string name = event.data.value("name", std::string());
  const Json payload = event.data.value("payload", Json());
  if (!payload.is_object()) return;
  if (name == "new_notification") {
    NotificationItem item{payload};
    // Without an id every such item would share "null" and only the first would ever be taken.
    if (payload.value("id", Json()).is_null()) item.map["id"] = localId("local");
    addItem(std::move(item), true);
  } else if (name == "system_notification") {
    // Builds the same keys a server notification has, so the item's readers work on it unchanged.
    // "message" wins over "content", and a notice without a title is announced under its type
    // name, "Hệ thống".
    const Json message = payload.value("message", Json());
    NotificationItem item{Json{{"id", localId("sys")},
                               {"title", payload.value("title", Json())},
                               {"content", message.is_null() ? payload.value("content", Json()) : message},
                               {"link", payload.value("link", Json())},
                               {"type", {{"code", "system"}, {"name", "Hệ thống"}}},
                               {"created_at", payload.value("timestamp", Json())}}};
    addItem(std::move(item), true);
  } else if (name == "new_message") {
    notifyChatMessage(payload);
  }
}

// The clock separates ids of different milliseconds and the counter those of the same one:
// local-5000-1, then local-5000-2.
std::string NotificationCentre::localId(const char* prefix) {
  return std::string(prefix) + "-" + std::to_string(nowMillis()) + "-" + std::to_string(++localIds_);
}

void NotificationCentre::addItem(NotificationItem item, bool live) {
  if (disposed_ || scope_->disposed()) return;
  // Fails for an id taken earlier by socket or poll, or marked by the first poll, so a notice
  // announced live is not announced again when a poll lists it.
  if (!seen_.insert(item.id()).second) return;
  // Listing and counting come before the preferences are read: a type that is switched off loses
  // only its desktop notice.
  insertLive(*scope_, item);
  // Polled items do not raise the counter, because poll() has just set it to the server's total
  // and they would be counted twice.
  if (live) {
    bumpCounter(notificationUnreadCountProvider);
    if (item.typeCode().rfind("task", 0) == 0) bumpCounter(taskRefreshProvider);
  }
  const NotificationPrefs prefs = currentNotificationPrefs(*scope_);
  if (!prefs.allowsType(item.typeCode())) return;
  std::string title = item.title();
  if (title.empty()) title = item.typeName();
  if (title.empty()) title = core::translateText("Thông báo");
  notifier_->show(title, item.content(), Json{{"kind", "system"}, {"id", item.id()}}, prefs.soundEnabled);
}

void NotificationCentre::bumpCounter(const StateHolder<int>& counter) {
  scope_->set(counter, scope_->read(counter) + 1);
}

// Asks for the count first and for the list only when it is needed, so a quiet poll costs one
// request. Each way out calls done once.
void NotificationCentre::poll(bool first, std::function<void()> done) {
  if (!done) done = [] {};
  if (disposed_) {
    done();
    return;
  }
  std::weak_ptr<NotificationCentre> weak = weak_from_this();
  api_->call(kNotificationModule, "count", Json::object(), [weak, first, done](server::Outcome counted) {
    auto self = weak.lock();
    if (!self || self->disposed_ || self->scope_->disposed() || !counted.ok() || !counted.value.is_object()) {
      done();
      return;
    }
    const int count = answerCount(counted.value, "unread_count").value_or(0);
    // Compares with the shown counter, which live notices have already raised. If the last poll
    // gave 3 and one live notice made it 4, a server count of 4 is no rise but 5 is. This has to
    // be read before the next line overwrites the counter.
    const bool rose = self->lastCount_ >= 0 && count > self->scope_->read(notificationUnreadCountProvider);
    self->scope_->set(notificationUnreadCountProvider, count);
    // lastCount_ stays -1 until a list answer has been marked as seen. If the first poll fails,
    // the next timer poll marks as well, instead of announcing old notices as new.
    const bool marking = first || self->lastCount_ < 0;
    if (!marking && !rose) {
      self->lastCount_ = count;
      done();
      return;
    }
    self->api_->call(kNotificationModule, "list", Json{{"per_page", marking ? 30 : 10}},
                     [weak, marking, count, done](server::Outcome listed) {
                       auto self = weak.lock();
                       if (!self || self->disposed_ || !listed.ok() || !listed.value.is_object()) {
                         done();
                         return;
                       }
                       for (const Json& entry : answerList(listed.value, "notifications")) {
                         if (!entry.is_object()) continue;
                         // Without an id a notice cannot be told from the next poll's: it is left out.
                         if (entry.value("id", Json()).is_null()) continue;
                         if (marking) {
                           // Records the id only: nothing is listed or announced for what was
                           // there before the centre started.
                           self->seen_.insert(mapRecordId(entry));
                         } else if (entry.value("is_read", Json()) != Json(true)) {
                           self->addItem(NotificationItem{entry}, false);
                         }
                       }
                       self->lastCount_ = count;
                       done();
                     });
  });
}

void NotificationCentre::notifyChatMessage(const Json& payload, std::function<void()> done) {
  if (!done) done = [] {};
  if (disposed_ || scope_->disposed() || !currentNotificationPrefs(*scope_).allowsChat()) {
    done();
    return;
  }
  // The message may lie under "message" or be the payload itself.
  const Json inner = payload.value("message", Json());
  const Json raw = inner.is_object() ? inner : payload;
  store::IncomingMessage message;
  try {
    message = chat::normalizeMessage(raw, session_->account().baseUrl, session_->userId());
  } catch (const std::exception&) {
    done();
    return;
  }
  if (message.senderId == session_->userId() || message.deleted) {
    done();
    return;
  }
  // All three must hold for silence. With the window blurred or another section shown, a message
  // is announced even though its conversation is still the open one.
  if (scope_->read(chat::openConversationIdProvider) == message.conversationId &&
      scope_->read(chat::currentSectionProvider) == core::NavSection::chats && focused_) {
    done();
    return;
  }
  notifyMessage(message, std::move(done));
}

// Reads the conversation for its mute time, type and title. Without a row the notice still goes
// out, treated as an unmuted direct chat.
void NotificationCentre::notifyMessage(const store::IncomingMessage& message, std::function<void()> done) {
  std::weak_ptr<NotificationCentre> weak = weak_from_this();
  findConversation(*api_, message.conversationId, [weak, message, done](std::optional<store::ConversationRow> row) {
    auto self = weak.lock();
    if (!self || self->disposed_ || self->scope_->disposed()) {
      done();
      return;
    }
    if (row && row->mutedUntil && nowMillis() < *row->mutedUntil) {
      done();
      return;
    }
    const std::string sender = message.sender && message.sender->name ? *message.sender->name : "";
    store::OptText firstFile;
    if (!message.attachments.empty()) firstFile = message.attachments.front().name;
    const std::string preview = chat::messagePreviewText(message.kind, message.body, false, firstFile);
    const bool group = row && row->type == store::ConversationType::group;
    const std::string rowTitle = row && row->title ? *row->title : "";
    // A group notice carries the group in the title and the sender in the body. For sender "An",
    // preview "Hi" and row title "Team", a group gives "Team" and "An: Hi", a direct chat "An" and
    // "Hi".
    std::string title;
    if (group) {
      title = rowTitle.empty() ? core::translateText("Nhóm") : rowTitle;
    } else {
      title = !sender.empty() ? sender : !rowTitle.empty() ? rowTitle : core::translateText("Tin nhắn mới");
    }
    const std::string body = group && !sender.empty() ? sender + ": " + preview : preview;
    const NotificationPrefs prefs = currentNotificationPrefs(*self->scope_);
    // done goes along with the notice instead of being called here, unlike on the paths that skip
    // it.
    self->notifier_->show(title, body, Json{{"kind", "chat"}, {"id", message.conversationId}}, prefs.soundEnabled,
                          done);
  });
}

void findConversation(const server::ApiClient& api, const std::string& conversationId,
                      std::function<void(std::optional<store::ConversationRow>)> done) {
  api.database().conversationsDao().findById(conversationId, [done](auto outcome) {
    done(outcome.ok() ? outcome.value() : std::nullopt);
  });
}

const Holder<std::shared_ptr<NotificationCentre>> notificationCentreProvider{
    "notificationCentreProvider", [](Ref& ref) {
      session::AccountSession* session = ref.watch(session::sessionProvider);
      auto centre = std::make_shared<NotificationCentre>(ref.scope(), *session, ref.watch(session::apiClientProvider),
                                                         desktopNotifier());
      centre->start();
      // Disposes explicitly, so the listener and the timer end even while an observer still holds
      // the pointer.
      ref.onDispose([centre] { centre->dispose(); });
      return centre;
    }};

}  // namespace qv::settings
