/*
 * Raises desktop notices through the notification daemon and turns clicks on them back into
 * payloads. show connects first, draws the next id of ours and hands it to raise, which builds the
 * notice and fills both id maps once the daemon answers. A click finds its payload by the daemon's
 * id, brings the window forward and pushes the payload on the tap stream. Callbacks hold a weak
 * pointer to alive_, so one that runs after destruction touches no member.
 */
#include "app/settings/settings_desktop_notifier.h"

#include "app/core/core_translate.h"
#include "app/core/core_window_manager.h"

namespace qv::settings {

namespace {

constexpr const char* kDefaultAction = "default";

}  // namespace

DesktopNotifier::DesktopNotifier(std::uint32_t lastId) : lastId_(lastId % kNotifierIdRange) {
  std::weak_ptr<bool> alive = alive_;
  bus_.onActionInvoked([this, alive](std::uint32_t daemonId, const std::string& action, const std::string& token) {
    if (!alive.lock() || action != kDefaultAction) return;
    auto found = payloadOfDaemon_.find(daemonId);
    if (found == payloadOfDaemon_.end()) return;  // not one of ours
    onTap(found->second, token);
  });
  bus_.onClosed([this, alive](std::uint32_t daemonId) {
    if (alive.lock()) payloadOfDaemon_.erase(daemonId);
  });
}

DesktopNotifier::~DesktopNotifier() { *alive_ = false; }

void DesktopNotifier::ensureInitialised(std::function<void()> done) {
  bus_.connect([done = std::move(done)](bool) {
    if (done) done();
  });
}

void DesktopNotifier::show(const std::string& title, const std::string& body, const Json& payload, bool sound,
                           std::function<void()> done) {
  if (!done) done = [] {};
  std::weak_ptr<bool> alive = alive_;
  ensureInitialised([this, alive, title, body, payload, sound, done] {
    if (!alive.lock() || !initialised()) {
      done();
      return;
    }
    // After 99999 comes 0, so an old id comes round again and raise then asks to replace its
    // notice.
    lastId_ = (lastId_ + 1) % kNotifierIdRange;
    raise(lastId_, title, body, payload, sound, done);
  });
}

void DesktopNotifier::raise(std::uint32_t id, const std::string& title, const std::string& body, const Json& payload,
                            bool sound, std::function<void()> done) {
  notify::DesktopNotice notice;
  notice.appName = kNotifierAppName;
  auto known = daemonIdOf_.find(id);
  // A replaced id of 0 asks the daemon for a new notice.
  notice.replacesId = known == daemonIdOf_.end() ? 0 : known->second;
  if (locked_) {
    // value() throws on anything but an object, hence the test before it.
    const bool chat = payload.is_object() && payload.value("kind", Json()) == "chat";
    notice.summary = core::translateText(chat ? "Tin nhắn mới" : "Thông báo");
  } else {
    notice.summary = title;
    notice.body = body;
  }
  notice.actions = {{kDefaultAction, core::translateText("Mở Quorvel")}};
  notice.suppressSound = !sound;
  // Replacing invalid UTF-8 keeps dump from throwing on broken text.
  std::string payloadText = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::weak_ptr<bool> alive = alive_;
  bus_.notify(notice, [this, alive, id, payloadText = std::move(payloadText), done](std::optional<std::uint32_t> daemonId) {
    if (alive.lock() && daemonId) {
      // The old payload goes before the new one is stored: when the daemon answers with the same
      // id, the other order would delete the new entry.
      auto previous = daemonIdOf_.find(id);
      if (previous != daemonIdOf_.end()) payloadOfDaemon_.erase(previous->second);
      daemonIdOf_[id] = *daemonId;
      payloadOfDaemon_[*daemonId] = payloadText;
    }
    done();
  });
}

void DesktopNotifier::onTap(const std::optional<std::string>& payloadText, const std::string& activationToken) {
  std::weak_ptr<bool> alive = alive_;
  // The click's token lets a window manager that prevents focus stealing raise the window.
  Json focusArgs = Json::object();
  if (!activationToken.empty()) focusArgs["activationToken"] = activationToken;
  core::window::callInOrder({{"restore"}, {"show"}, {"focus", focusArgs}}, [this, alive, payloadText] {
    if (!alive.lock() || !payloadText) return;
    // With exceptions off, unparsable text gives a discarded value, which is no object and so is
    // not pushed.
    const Json payload = Json::parse(*payloadText, nullptr, /*allow_exceptions=*/false);
    if (payload.is_object()) taps_.push(payload);
  });
}

DesktopNotifier& desktopNotifier() {
  static auto* notifier = new DesktopNotifier();  // never destroyed: it lives as long as the process
  return *notifier;
}

}  // namespace qv::settings
