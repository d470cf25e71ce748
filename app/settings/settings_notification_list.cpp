/*
 * Loads the notification list page by page and applies marks and deletions at once, undoing them
 * when the server call fails. The list lives in notificationListProvider, which live inserts also
 * write, so later steps read its current value, edit that and publish it. request_ describes the
 * page in flight, letting onPage reconcile its answer with what changed meanwhile. version_ rises
 * with each refresh, which voids the answers to older requests.
 */
#include "app/settings/settings_notification_list.h"

#include <algorithm>
#include <utility>

#include "app/server/server_api_client.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_notification_prefs_store.h"
#include "app/store/store_database.h"

namespace qv::settings {

namespace {

std::vector<NotificationItem> itemsOf(const Json& answer) {
  std::vector<NotificationItem> items;
  for (const Json& entry : answerList(answer, "notifications")) {
    if (entry.is_object()) items.push_back(NotificationItem{entry});
  }
  return items;
}

// Puts each listed item with the id of one of previous back to that earlier copy.
void restoreItems(std::vector<NotificationItem>& items, const std::vector<NotificationItem>& previous) {
  // Works by id and in place: an item that has left the list is not brought back, and items not
  // named in previous keep their state.
  for (NotificationItem& item : items) {
    for (const NotificationItem& before : previous) {
      if (item.id() == before.id()) item = before;
    }
  }
}

}  // namespace

NotificationListNotifier::NotificationListNotifier(Scope& scope, std::shared_ptr<const server::ApiClient> api,
                                                   std::optional<std::string> tab)
    : scope_(&scope), api_(std::move(api)), tab_(std::move(tab)) {}

NotificationListNotifier::~NotificationListNotifier() { dispose(); }

void NotificationListNotifier::start() {
  // Not inside the holder's computation: the list holder is written from the main loop.
  startCall_.schedule([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self || self->disposed_) return;
    self->publish(NotificationList{});
    self->fetchNotificationPage(true);
  });
}

void NotificationListNotifier::dispose() {
  // Set before the rest so that a pending callback which still gets hold of the notifier changes
  // nothing.
  disposed_ = true;
  startCall_.cancel();
  request_.reset();
}

NotificationList NotificationListNotifier::current() const { return scope_->read(notificationListProvider); }

void NotificationListNotifier::publish(NotificationList list) {
  if (!disposed_ && !scope_->disposed()) scope_->set(notificationListProvider, std::move(list));
}

// A refresh starts over from an empty list at page 1, even while another request runs. Otherwise
// it asks for the page after the last one loaded, and returns when a request is running or no
// further page exists.
void NotificationListNotifier::fetchNotificationPage(bool refresh) {
  if (disposed_) return;
  NotificationList base;
  if (refresh) {
    base.loading = false;
    ++version_;
  } else {
    base = current();
    if (base.loading || !base.hasMore) return;
  }
  base.loading = true;
  base.error.reset();
  // Published before the call is sent, so a second request for the same page stops at the loading
  // check above.
  publish(base);

  Json params{{"page", base.page + 1}, {"per_page", kNotificationPageSize}};
  // The "unread" tab becomes a flag and any other selected tab is sent as a group name; without a
  // tab neither parameter is sent.
  if (tab_ == "unread") {
    params["unread_only"] = true;
  } else if (tab_) {
    params["group"] = *tab_;
  }
  // The list's own page number moves only when the answer arrives. After page 2 this asks for 3,
  // and if that fails the list still says 2, so the next try asks for 3 again.
  PageRequest request{version_, base.page + 1, {}, {}};
  for (const NotificationItem& item : base.items) request.idsAtStart.insert(item.id());
  request_ = std::move(request);
  api_->call(kNotificationModule, "list", std::move(params),
             [weak = weak_from_this(), version = version_](server::Outcome outcome) {
               auto self = weak.lock();
               if (!self) return;
               if (outcome.ok()) {
                 self->onPage(version, outcome.value);
               } else {
                 self->onPageFailed(version, server::failureDisplayText(*outcome.failure));
               }
             });
}

void NotificationListNotifier::onPage(int version, const Json& answer) {
  // After a refresh the older answer carries a lower version. Without this check it would be
  // appended to the new list and use up the new request's record.
  if (disposed_ || version != version_ || !request_) return;
  PageRequest request = std::move(*request_);
  request_.reset();
  NotificationList list = current();
  // What arrived live while the page was in flight is listed already; the page does not repeat it.
  std::set<std::string> arrived;
  // An id that is listed now but was not when the request began came in meanwhile. With 1 and 2 at
  // the start and 9 inserted since, a page of 9 and 3 adds only 3, and 9 keeps its place on top.
  for (const NotificationItem& item : list.items) {
    if (!request.idsAtStart.count(item.id())) arrived.insert(item.id());
  }
  std::vector<NotificationItem> page = itemsOf(answer);
  page.erase(std::remove_if(page.begin(), page.end(), [&](const NotificationItem& i) { return arrived.count(i.id()); }),
             page.end());
  // The server may have built the page before these changes reached it. Replaying them in order
  // keeps an item deleted in the meantime from coming back with the page.
  for (const Change& change : request.changes) change(page);
  list.items.insert(list.items.end(), page.begin(), page.end());
  list.loading = false;
  // Only an exact true allows another page; an answer without the field ends the paging.
  list.hasMore = answer.is_object() && answer.value("has_more", Json()) == Json(true);
  list.page = request.page;
  list.error.reset();
  scope_->set(notificationUnreadCountProvider, answerCount(answer, "unread_count").value_or(0));
  publish(std::move(list));
}

// Keeps the items, the page number and hasMore, so the same page can be asked for again.
void NotificationListNotifier::onPageFailed(int version, const std::string& text) {
  if (disposed_ || version != version_ || !request_) return;
  request_.reset();
  NotificationList list = current();
  list.loading = false;
  list.error = text;
  publish(std::move(list));
}

// Takes a function and not a finished list, because the change may have to run twice: now on the
// listed items, and later on the page in flight. It must therefore capture what it needs by value.
void NotificationListNotifier::applyChange(const Change& change) {
  NotificationList list = current();
  change(list.items);
  list.error.reset();
  publish(std::move(list));
  if (request_) request_->changes.push_back(change);
}

void NotificationListNotifier::updateItem(const std::string& id,
                                          const std::function<NotificationItem(const NotificationItem&)>& transform) {
  applyChange([id, transform](std::vector<NotificationItem>& items) {
    for (NotificationItem& item : items) {
      if (item.id() == id) item = transform(item);
    }
  });
}

void NotificationListNotifier::insertLive(const NotificationItem& item) { settings::insertLive(*scope_, item); }

void NotificationListNotifier::markRead(const NotificationItem& item) {
  // Nothing is sent for an item already read.
  if (item.isRead()) return;
  const std::string id = item.id();
  updateItem(id, [](const NotificationItem& i) { return i.withRead(true); });
  // The undo captures the item as it was before the mark, so a failure brings back that whole
  // copy.
  sendAction("mark_read", Json{{"ids", Json::array({id})}}, [item](std::vector<NotificationItem>& items) {
    restoreItems(items, {item});
  });
}

void NotificationListNotifier::markUnread(const NotificationItem& item) {
  const std::string id = item.id();
  updateItem(id, [](const NotificationItem& i) { return i.withRead(false); });
  sendAction("mark_unread", Json{{"id", id}}, [item](std::vector<NotificationItem>& items) {
    restoreItems(items, {item});
  });
}

void NotificationListNotifier::remove(const NotificationItem& item) {
  const std::string id = item.id();
  const std::vector<NotificationItem> before = current().items;
  const auto at = std::find_if(before.begin(), before.end(), [&](const NotificationItem& i) { return i.id() == id; });
  // Taken before the removal, since the undo needs the old position. For an item that is not
  // listed it equals the list's length.
  const std::size_t index = static_cast<std::size_t>(at - before.begin());
  applyChange([id](std::vector<NotificationItem>& items) {
    items.erase(std::remove_if(items.begin(), items.end(), [&](const NotificationItem& i) { return i.id() == id; }),
                items.end());
  });
  sendAction("delete", Json{{"id", id}}, [item, index](std::vector<NotificationItem>& items) {
    const std::string id = item.id();
    // The item may have been listed again while the call ran; the undo then adds no second copy.
    if (std::any_of(items.begin(), items.end(), [&](const NotificationItem& i) { return i.id() == id; })) return;
    // The list may have become shorter since: with index 5 and 3 items left, min gives 3 and the
    // item goes to the end.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(index, items.size())), item);
  });
}

void NotificationListNotifier::markAllRead() {
  // Keeps copies of the unread items alone, so the undo leaves alone those that were read before.
  std::vector<NotificationItem> unread;
  for (const NotificationItem& item : current().items) {
    if (!item.isRead()) unread.push_back(item);
  }
  applyChange([](std::vector<NotificationItem>& items) {
    for (NotificationItem& item : items) item = item.withRead(true);
  });
  sendAction("mark_all_read", Json::object(), [unread](std::vector<NotificationItem>& items) {
    restoreItems(items, unread);
  });
}

// Callers have already changed the list when this runs. On success the counter takes the server's
// number if there is one. On failure undo runs on the list as it is by then, not on a saved list,
// so notices that arrived in between stay.
void NotificationListNotifier::sendAction(const std::string& action, Json params, Change undo) {
  api_->call(kNotificationModule, action, std::move(params),
             [weak = weak_from_this(), undo = std::move(undo)](server::Outcome outcome) {
               auto self = weak.lock();
               if (!self || self->disposed_ || self->scope_->disposed()) return;
               if (outcome.ok()) {
                 if (auto count = answerCount(outcome.value, "unread_count")) {
                   self->scope_->set(notificationUnreadCountProvider, *count);
                 }
                 return;
               }
               self->applyChange(undo);
               const std::string text = server::errorText(*outcome.failure);
               self->scope_->update(notificationActionFailureProvider, [&](NotificationActionFailure failure) {
                 return NotificationActionFailure{failure.serial + 1, text};
               });
             });
}

// Watches the tab, so choosing another one builds a new notifier and disposes of the old one. A
// notifier's tab_ thus stays the same for its whole life, and answers for the former tab are
// ignored.
const Holder<std::shared_ptr<NotificationListNotifier>> notificationListNotifierProvider{
    "notificationListNotifierProvider", [](Ref& ref) {
      auto notifier = std::make_shared<NotificationListNotifier>(ref.scope(), ref.watch(session::apiClientProvider),
                                                                 ref.watch(notificationTabProvider));
      notifier->start();
      ref.onDispose([notifier] { notifier->dispose(); });
      return notifier;
    }};

const Holder<NotificationTabs> notificationTabsProvider{"notificationTabsProvider", [](Ref& ref) {
  const int count = ref.watch(notificationUnreadCountProvider);
  std::shared_ptr<const server::ApiClient> api = ref.watch(session::apiClientProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  // The former tabs are returned while new ones load, so a changed count does not empty them.
  NotificationTabs shown = ref.previous<NotificationTabs>().value_or(std::nullopt);
  if (!database) return shown;
  auto emit = ref.emitter<NotificationTabs>();
  server::CachedReadOptions options;
  // The count is watched above, so a step from 3 to 4 runs this again with "4" as the scope.
  options.scope = std::to_string(count);
  server::cachedApiFetch<std::vector<Json>>(
      *database, server::holderReader(ref, notificationTabsProvider), "notif.tabs",
      [api](server::OutcomeCallback done) { api->call(kNotificationModule, "tabs", Json::object(), std::move(done)); },
      [](const Json& answer) {
        std::vector<Json> tabs;
        for (const Json& tab : answerList(answer, "tabs")) {
          if (tab.is_object()) tabs.push_back(tab);
        }
        return tabs;
      },
      [emit](server::CachedValue<std::vector<Json>> value) {
        // A failed read emits nothing and leaves the tabs already shown.
        if (value.ok()) emit(std::move(*value.value));
      },
      options);
  return shown;
}};

}  // namespace qv::settings
