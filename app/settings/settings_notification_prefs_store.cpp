/*
 * Keeps the published preferences, their local copy and the server's copy in step through chained
 * asynchronous calls. Loading publishes the local copy, then either resends it or asks for the
 * server's. Saving publishes first, writes locally, then sends. The flag unsent_ and the counter
 * saves_ tie these paths together: each answer compares them with what held when its call began,
 * so a late one cannot undo a newer save.
 */
#include "app/settings/settings_notification_prefs_store.h"

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::settings {

namespace {

std::optional<NotificationPrefs> decodeStored(const Json& stored) {
  // The local copy is JSON text inside a string. Text that does not parse gives a discarded value
  // instead of an exception, and fromJson turns that into none.
  if (!stored.is_string()) return std::nullopt;
  const Json json = Json::parse(stored.get<std::string>(), nullptr, /*allow_exceptions=*/false);
  return NotificationPrefs::fromJson(json);
}

}  // namespace

NotificationPrefsNotifier::NotificationPrefsNotifier(std::shared_ptr<const server::ApiClient> api)
    : api_(std::move(api)) {}

NotificationPrefsNotifier::~NotificationPrefsNotifier() { *alive_ = false; }

void NotificationPrefsNotifier::build() {
  // Callbacks hold only a weak reference, so one that arrives after the notifier is gone finds
  // lock() empty and returns before touching this.
  std::weak_ptr<bool> alive = alive_;
  api_->loadSetting(kNotificationPrefsKey, [this, alive](server::Outcome local) {
    if (!alive.lock()) return;
    std::optional<NotificationPrefs> stored = local.ok() ? decodeStored(local.value) : std::nullopt;
    api_->loadSetting(kNotificationPrefsUnsentKey, [this, alive, stored](server::Outcome mark) {
      if (!alive.lock()) return;
      storedUnsent_ = mark.ok() && mark.value == Json("1");
      // A save made meanwhile is newer than anything stored.
      if (!state_.value()) state_.set(stored.value_or(NotificationPrefs{}));
      // A save made during the two reads has set unsent_ and does its own sending, so the older
      // stored copy must not be sent after it.
      if (storedUnsent_ && stored && !unsent_) {
        unsent_ = true;
        pushUnsent(*stored);
      } else {
        syncFromServer();
      }
    });
  });
}

void NotificationPrefsNotifier::pushUnsent(NotificationPrefs prefs) {
  std::weak_ptr<bool> alive = alive_;
  // The counter is read, not raised: resending is no new save, and a save made meanwhile keeps its
  // unsent_ when this answer comes.
  const int save = saves_;
  api_->call(kNotificationModule, "update_settings", prefs.toJson(), [this, alive, save](server::Outcome outcome) {
    if (!alive.lock()) return;
    // Any other failure is taken as the server's final answer: the mark goes, and the server's
    // copy is fetched as after a success.
    if (!outcome.ok() && server::isRetryableError(*outcome.failure)) return;  // stays unsent
    if (save == saves_) unsent_ = false;
    markStoredUnsent(false);
    syncFromServer();
  });
}

void NotificationPrefsNotifier::syncFromServer() {
  std::weak_ptr<bool> alive = alive_;
  // The server may answer from before a change of ours, so the answer counts only when no change
  // was on its way when it was asked for and none has started since.
  const bool settled = !unsent_;
  const int save = saves_;
  // The counter catches what the flag alone would miss: asked at saves_ 2, a save can start and be
  // confirmed before the answer, leaving unsent_ false again but saves_ at 3.
  auto current = [this, settled, save] { return settled && !unsent_ && save == saves_; };
  api_->call(kNotificationModule, "settings", Json::object(), [this, alive, current](server::Outcome outcome) {
    if (!alive.lock() || !outcome.ok() || !current()) return;
    const Json map = outcome.value.is_object() ? outcome.value.value("settings", Json()) : Json();
    std::optional<NotificationPrefs> prefs = NotificationPrefs::fromJson(map);
    if (!prefs) return;
    api_->saveSetting(kNotificationPrefsKey, prefs->toJsonText(), [this, alive, current, prefs](server::Outcome written) {
      // Tested again because a save may have started during the local write; its published value
      // must stay.
      if (!alive.lock() || !written.ok() || !current()) return;
      state_.set(*prefs);
    });
  });
}

void NotificationPrefsNotifier::save(NotificationPrefs prefs, std::function<void(std::optional<std::string>)> done) {
  if (!done) done = [](std::optional<std::string>) {};
  state_.set(prefs);
  // Flag and counter change before any call goes out, so server copies already asked for are out
  // of date from here on.
  unsent_ = true;
  const int save = ++saves_;
  std::weak_ptr<bool> alive = alive_;
  api_->saveSetting(kNotificationPrefsKey, prefs.toJsonText(), [this, alive, save, prefs, done](server::Outcome written) {
    if (!alive.lock()) return;
    if (!written.ok()) {
      done(server::errorText(*written.failure));
      return;
    }
    api_->call(kNotificationModule, "update_settings", prefs.toJson(), [this, alive, save, done](server::Outcome sent) {
      if (!alive.lock()) return;
      const bool unreachable = !sent.ok() && server::isRetryableError(*sent.failure);
      // With two quick saves, the first answer finds saves_ at 2 against its own 1 and leaves flag
      // and mark to the second; its done still runs.
      if (save == saves_) {
        unsent_ = unreachable;
        markStoredUnsent(unreachable);
      }
      done(std::nullopt);
    });
  });
}

void NotificationPrefsNotifier::markStoredUnsent(bool unsent) {
  // Skips the write when the mark already says so, which spares one on each ordinary confirmed
  // save.
  if (storedUnsent_ == unsent) return;
  storedUnsent_ = unsent;
  api_->saveSetting(kNotificationPrefsUnsentKey, unsent ? "1" : "0");
}

const Holder<std::shared_ptr<NotificationPrefsNotifier>> notificationPrefsProvider{
    "notificationPrefsProvider", [](Ref& ref) {
      auto notifier = std::make_shared<NotificationPrefsNotifier>(ref.watch(session::apiClientProvider));
      notifier->build();
      return notifier;
    }};

NotificationPrefs currentNotificationPrefs(Scope& scope) {
  return scope.read(notificationPrefsProvider)->state().value().value_or(NotificationPrefs{});
}

void saveNotificationPrefs(NotificationPrefsNotifier& notifier, NotificationPrefs prefs,
                           std::function<void(std::optional<std::string>)> done) {
  notifier.save(std::move(prefs), std::move(done));
}

}  // namespace qv::settings
