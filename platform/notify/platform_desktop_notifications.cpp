#include "platform/notify/platform_desktop_notifications.h"

#include <gio/gio.h>

#include <map>

namespace qv::notify {

namespace {

constexpr const char* kBusName = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

}  // namespace

struct DesktopNotifications::State {
  GDBusConnection* connection = nullptr;
  guint actionSignal = 0;
  guint tokenSignal = 0;
  guint closedSignal = 0;
  // The daemon announces a click's activation token just before the click itself.
  std::map<std::uint32_t, std::string> tokenOf;
  bool connecting = false;
  std::vector<std::function<void(bool)>> waiting;
  std::function<void(std::uint32_t, const std::string&, const std::string&)> actionListener;
  std::function<void(std::uint32_t)> closedListener;

  ~State() {
    if (connection == nullptr) return;
    if (actionSignal != 0) g_dbus_connection_signal_unsubscribe(connection, actionSignal);
    if (tokenSignal != 0) g_dbus_connection_signal_unsubscribe(connection, tokenSignal);
    if (closedSignal != 0) g_dbus_connection_signal_unsubscribe(connection, closedSignal);
    g_object_unref(connection);
  }

  // The signals are matched by path and interface, not by sender: the daemon's well-known name
  // may change owners (a restarted daemon), and ids it did not give us match nothing anyway.
  void subscribe() {
    actionSignal = g_dbus_connection_signal_subscribe(
        connection, nullptr, kInterface, "ActionInvoked", kObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
          auto* self = static_cast<State*>(data);
          if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)")) || !self->actionListener) return;
          guint32 id = 0;
          const gchar* action = nullptr;
          g_variant_get(parameters, "(u&s)", &id, &action);
          std::string token;
          if (auto found = self->tokenOf.find(id); found != self->tokenOf.end()) {
            token = std::move(found->second);
            self->tokenOf.erase(found);
          }
          self->actionListener(id, action, token);
        },
        this, nullptr);
    tokenSignal = g_dbus_connection_signal_subscribe(
        connection, nullptr, kInterface, "ActivationToken", kObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
          auto* self = static_cast<State*>(data);
          if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
          guint32 id = 0;
          const gchar* token = nullptr;
          g_variant_get(parameters, "(u&s)", &id, &token);
          self->tokenOf[id] = token;
        },
        this, nullptr);
    closedSignal = g_dbus_connection_signal_subscribe(
        connection, nullptr, kInterface, "NotificationClosed", kObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
          auto* self = static_cast<State*>(data);
          if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)")) || !self->closedListener) return;
          guint32 id = 0;
          guint32 reason = 0;
          g_variant_get(parameters, "(uu)", &id, &reason);
          self->tokenOf.erase(id);
          self->closedListener(id);
        },
        this, nullptr);
  }

  void finishConnect(bool ok) {
    connecting = false;
    auto waiters = std::move(waiting);
    waiting.clear();
    for (auto& done : waiters) done(ok);
  }
};

DesktopNotifications::DesktopNotifications() : state_(std::make_shared<State>()) {}

DesktopNotifications::~DesktopNotifications() = default;

bool DesktopNotifications::connected() const { return state_->connection != nullptr; }

void DesktopNotifications::connect(std::function<void(bool)> done) {
  if (state_->connection != nullptr) {
    done(true);
    return;
  }
  state_->waiting.push_back(std::move(done));
  if (state_->connecting) return;
  state_->connecting = true;
  auto* weak = new std::weak_ptr<State>(state_);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr,
            [](GObject*, GAsyncResult* result, gpointer data) {
              std::unique_ptr<std::weak_ptr<State>> weak(static_cast<std::weak_ptr<State>*>(data));
              GError* error = nullptr;
              GDBusConnection* connection = g_bus_get_finish(result, &error);
              auto state = weak->lock();
              if (!state) {
                if (connection != nullptr) g_object_unref(connection);
                if (error != nullptr) g_error_free(error);
                return;
              }
              if (connection == nullptr) {
                g_debug("desktop notifications: no session bus: %s", error ? error->message : "?");
                if (error != nullptr) g_error_free(error);
                state->finishConnect(false);
                return;
              }
              state->connection = connection;
              state->subscribe();
              state->finishConnect(true);
            },
            weak);
}

void DesktopNotifications::notify(const DesktopNotice& notice,
                                  std::function<void(std::optional<std::uint32_t>)> done) {
  if (state_->connection == nullptr) {
    done(std::nullopt);
    return;
  }
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  for (const auto& [key, label] : notice.actions) {
    g_variant_builder_add(&actions, "s", key.c_str());
    g_variant_builder_add(&actions, "s", label.c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (notice.suppressSound) g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  GVariant* parameters = g_variant_new("(susssasa{sv}i)", notice.appName.c_str(), notice.replacesId, "",
                                       notice.summary.c_str(), notice.body.c_str(), &actions, &hints,
                                       notice.expireTimeoutMs);
  using Done = std::function<void(std::optional<std::uint32_t>)>;
  auto* callback = new Done(std::move(done));
  g_dbus_connection_call(
      state_->connection, kBusName, kObjectPath, kInterface, "Notify", parameters, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> done(static_cast<Done*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply == nullptr) {
          g_debug("desktop notifications: Notify failed: %s", error ? error->message : "?");
          if (error != nullptr) g_error_free(error);
          (*done)(std::nullopt);
          return;
        }
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        (*done)(id);
      },
      callback);
}

void DesktopNotifications::onActionInvoked(
    std::function<void(std::uint32_t, const std::string&, const std::string&)> listener) {
  state_->actionListener = std::move(listener);
}

void DesktopNotifications::onClosed(std::function<void(std::uint32_t)> listener) {
  state_->closedListener = std::move(listener);
}

}  // namespace qv::notify
