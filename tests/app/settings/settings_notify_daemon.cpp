/*
 * Runs a session bus as a child process, points this process's environment at it and puts a
 * notification daemon on that bus. The bus has to exist before anything here connects, and a
 * daemon must own the name before notices are sent or read back. Questions and signal requests are
 * blocking calls on the process's shared connection, so each is answered before the next step.
 * Reading calls and emitting signals use the mock's own interface, so they need startDaemon, not
 * startDunst.
 */
#include "tests/app/settings/settings_notify_daemon.h"

#include <gtest/gtest.h>

#include "tests/support/loop/test_loop.h"

namespace qv::settings::test {

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kGuardSeconds = 30;

// Takes the pointer by reference and clears it, and ignores null, so the destructor works when no
// daemon was started or the bus failed to start. The wait makes sure the process is gone before
// its handle is released.
void endProcess(GSubprocess*& process) {
  if (process == nullptr) return;
  g_subprocess_force_exit(process);
  g_subprocess_wait(process, nullptr, nullptr);
  g_object_unref(process);
  process = nullptr;
}

}  // namespace

NotifyBus::NotifyBus() {
  // dconf's own connection to the bus would end the process when this bus goes.
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  GError* error = nullptr;
  // With --nofork the child is the bus itself, so ending the child ends the bus. Descriptor 1 is
  // its standard output, the pipe read below.
  bus_ = g_subprocess_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), &error, "dbus-daemon", "--session", "--nofork",
                          "--print-address=1", nullptr);
  if (bus_ == nullptr) {
    ADD_FAILURE() << "dbus-daemon: " << error->message;
    g_error_free(error);
    return;
  }
  GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(bus_));
  // The pipe stays open: a bus whose output closes may end on its next line.
  g_filter_input_stream_set_close_base_stream(G_FILTER_INPUT_STREAM(out), FALSE);
  // Blocks until the bus has printed its address, which also means it is ready for connections.
  // Null means the output ended without a line.
  char* address = g_data_input_stream_read_line(out, nullptr, nullptr, nullptr);
  g_object_unref(out);
  if (address == nullptr) {
    ADD_FAILURE() << "dbus-daemon printed no address";
    return;
  }
  // Has to come before the first g_bus_get_sync, which takes the address from this variable.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", address, TRUE);
  g_free(address);
  // The process's shared connection ends the process when its bus goes; this bus goes first.
  if (GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    g_dbus_connection_set_exit_on_close(shared, FALSE);
    g_object_unref(shared);
  }
}

// Whatever uses the bus goes first: the connection reference, then the daemon, then the bus
// itself.
NotifyBus::~NotifyBus() {
  if (connection_ != nullptr) g_object_unref(connection_);
  endProcess(daemon_);
  endProcess(bus_);
}

GDBusConnection* NotifyBus::connection() {
  // The notifier sends on the process's shared connection; asking on that same connection puts
  // every question behind the notices already sent, so a count read back never misses one.
  if (connection_ == nullptr) connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // The one reference is held until the destructor, so callers must not release the result.
  return connection_;
}

void NotifyBus::startDaemon() {
  GError* error = nullptr;
  daemon_ = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE, &error, "/usr/bin/python3", "-m", "dbusmock",
                             "--template", "notification_daemon", nullptr);
  // A fatal assertion returns from this method only; the calling test goes on unless it checks for
  // the failure.
  ASSERT_NE(daemon_, nullptr) << (error ? error->message : "");
  ASSERT_TRUE(waitForOwner()) << "the mock notification daemon did not start";
}

bool NotifyBus::startDunst() {
  daemon_ = g_subprocess_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), nullptr,
      "dunst", nullptr);
  // The null check must come first, because waitForOwner asks daemon_ for its identifier.
  return daemon_ != nullptr && waitForOwner();
}

bool NotifyBus::waitForOwner() {
  // Polled without the main loop: nothing on it wakes when the name gets its owner.
  const auto ownerKnown = [&] {
    // The bus itself answers this, so the question works before any daemon is there. A failed call
    // leaves reply null and counts as no owner.
    GVariant* reply = g_dbus_connection_call_sync(connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kName),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean has = FALSE;
    if (reply != nullptr) {
      g_variant_get(reply, "(b)", &has);
      g_variant_unref(reply);
    }
    return has != FALSE;
  };
  // The identifier goes once the process has ended.
  for (int tries = 0; tries < kGuardSeconds * 50 && g_subprocess_get_identifier(daemon_) != nullptr; ++tries) {
    // At 20 ms a try, 30 * 50 tries make about 30 seconds, plus the time the calls take.
    if (ownerKnown()) return true;
    g_usleep(20'000);
  }
  // Asked once more, for a name taken during the last sleep.
  return ownerKnown();
}

std::vector<NotifyCall> NotifyBus::notifyCalls() {
  std::vector<NotifyCall> calls;
  GVariant* reply = g_dbus_connection_call_sync(connection(), kName, kPath, "org.freedesktop.DBus.Mock",
                                                "GetMethodCalls", g_variant_new("(s)", "Notify"),
                                                G_VARIANT_TYPE("(a(tav))"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  // A failed call gives an empty list, the same result as a daemon that has seen no notice.
  if (reply == nullptr) return calls;
  GVariant* list = g_variant_get_child_value(reply, 0);
  for (gsize i = 0; i < g_variant_n_children(list); ++i) {
    GVariant* entry = g_variant_get_child_value(list, i);
    // Each entry is a time and the argument list; the time at index 0 is not used.
    GVariant* args = g_variant_get_child_value(entry, 1);
    // Arguments arrive boxed in variants. The box is released here, but the returned value carries
    // its own reference, which the caller must release.
    auto arg = [&](gsize n) {
      GVariant* boxed = g_variant_get_child_value(args, n);
      GVariant* value = g_variant_get_variant(boxed);
      g_variant_unref(boxed);
      return value;
    };
    NotifyCall call;
    auto text = [&](gsize n) {
      GVariant* v = arg(n);
      std::string s = g_variant_get_string(v, nullptr);
      g_variant_unref(v);
      return s;
    };
    call.appName = text(0);
    GVariant* replaces = arg(1);
    call.replacesId = g_variant_get_uint32(replaces);
    g_variant_unref(replaces);
    // Index 2 is the icon, which NotifyCall does not hold.
    call.summary = text(3);
    call.body = text(4);
    GVariant* actions = arg(5);
    // The protocol sends actions as one flat list of key, label, key, label, and it is kept that
    // way.
    for (gsize a = 0; a < g_variant_n_children(actions); ++a) {
      GVariant* item = g_variant_get_child_value(actions, a);
      call.actions.emplace_back(g_variant_get_string(item, nullptr));
      g_variant_unref(item);
    }
    g_variant_unref(actions);
    GVariant* hints = arg(6);
    gboolean suppress = FALSE;
    // The lookup fails when the hint is absent or not a boolean, and suppressSound then stays
    // empty, which differs from false.
    if (g_variant_lookup(hints, "suppress-sound", "b", &suppress)) call.suppressSound = suppress != FALSE;
    g_variant_unref(hints);
    GVariant* expiry = arg(7);
    call.expireTimeout = g_variant_get_int32(expiry);
    g_variant_unref(expiry);
    calls.push_back(std::move(call));
    g_variant_unref(args);
    g_variant_unref(entry);
  }
  g_variant_unref(list);
  g_variant_unref(reply);
  return calls;
}

namespace {

// The signature "us" has to match the two values in the builder, the notice id and then the text.
// Passing the builder to g_variant_new ends it, so it needs no clearing.
void emitSignal(GDBusConnection* connection, const char* name, std::uint32_t daemonId, const std::string& text) {
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
  g_variant_builder_add(&args, "v", g_variant_new_uint32(daemonId));
  g_variant_builder_add(&args, "v", g_variant_new_string(text.c_str()));
  GVariant* reply = g_dbus_connection_call_sync(
      connection, kName, kPath, "org.freedesktop.DBus.Mock", "EmitSignal",
      g_variant_new("(sssav)", kName, name, "us", &args), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  ASSERT_NE(reply, nullptr) << "EmitSignal " << name << " failed";
  g_variant_unref(reply);
}

}  // namespace

void NotifyBus::invokeAction(std::uint32_t daemonId, const std::string& action, const std::string& activationToken) {
  // emitSignal waits for the daemon's reply, so the token is out before the click is announced.
  if (!activationToken.empty()) emitSignal(connection(), "ActivationToken", daemonId, activationToken);
  emitSignal(connection(), "ActionInvoked", daemonId, action);
}

std::uint32_t NotifyBus::notifyAsOtherProgram(const std::string& summary) {
  // The zero replaces no earlier notice, the null builders stand for empty actions and hints, and
  // -1 leaves the expiry to the daemon.
  GVariant* reply = g_dbus_connection_call_sync(
      connection(), kName, kPath, kName, "Notify",
      g_variant_new("(susssasa{sv}i)", "other", 0u, "", summary.c_str(), "", nullptr, nullptr, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  // Zero marks the failure, since the protocol gives no notice that id.
  if (reply == nullptr) return 0;
  guint32 id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  return id;
}

}  // namespace qv::settings::test
