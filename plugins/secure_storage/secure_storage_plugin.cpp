#include "secure_storage/secure_storage_plugin.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "common/plugin_channel.h"
#include "secure_storage/secret_backend.h"
#include "secure_storage/secure_storage_schema.h"

// Values never appear in logs, messages or error details: only keys and keyring errors do.

namespace {

using qv::Json;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/secure_storage";

using qv::plugins::secure_storage::schema;

// Attributes that find the one item of a key. Owned by the caller.
GHashTable* attributesFor(const std::string& key) {
  GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
  g_hash_table_insert(attributes, const_cast<gchar*>("key"), g_strdup(key.c_str()));
  return attributes;
}

// QUORVEL_KEYRING_SPACE names a set of entries kept apart from the desktop's own (the demo's):
// its keys are stored as "<space>:<key>", which the desktop's never are. Read when the plug-in
// starts; a name that is not 1 to 40 letters, digits, "-" or "_" is ignored.
std::string keyringSpace() {
  const char* value = g_getenv("QUORVEL_KEYRING_SPACE");
  if (value == nullptr || *value == '\0') return "";
  const std::string space(value);
  const bool fits = space.size() <= 40 && std::all_of(space.begin(), space.end(), [](char c) {
    return g_ascii_isalnum(c) || c == '-' || c == '_';
  });
  if (!fits) {
    g_warning("QUORVEL_KEYRING_SPACE is not a usable name; the desktop's own entries are used");
    return "";
  }
  return space;
}

std::string keyArg(const Json& args) {
  std::string key = qv::plugins::stringArg(args, "key");
  if (key.empty()) throw qv::plugins::BadArguments("\"key\" must not be empty");
  static const std::string space = keyringSpace();
  return space.empty() ? key : space + ":" + key;
}

// A call in flight: its answer, and whether only presence is asked.
struct Pending {
  Reply reply;
  bool presenceOnly = false;
};

void answerKeyringError(const Reply& reply, GError* error) {
  reply.error("keyring_unavailable", std::string("the keyring is not available: ") + error->message);
  g_error_free(error);
}

void lookup_done_cb(GObject*, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  GError* error = nullptr;
  gchar* value = secret_password_lookup_finish(result, &error);
  if (error != nullptr) {
    answerKeyringError(pending->reply, error);
  } else if (pending->presenceOnly) {
    pending->reply.success(value != nullptr);
  } else if (value == nullptr) {
    pending->reply.success(nullptr);
  } else if (!g_utf8_validate(value, -1, nullptr)) {
    pending->reply.error("bad_value", "the stored value is not UTF-8 text");
  } else {
    pending->reply.success(std::string(value));
  }
  secret_password_free(value);  // wipes the memory
  delete pending;
}

void store_done_cb(GObject*, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  GError* error = nullptr;
  if (!secret_password_store_finish(result, &error)) {
    if (error == nullptr) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "not stored");
    answerKeyringError(pending->reply, error);
  } else {
    pending->reply.success();
  }
  delete pending;
}

void clear_done_cb(GObject*, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  GError* error = nullptr;
  // FALSE without an error only means there was nothing to delete.
  secret_password_clear_finish(result, &error);
  if (error != nullptr) {
    answerKeyringError(pending->reply, error);
  } else {
    pending->reply.success();
  }
  delete pending;
}

// Opens libsecret's shared backend, with its transfer session, on a thread of its own: the key
// exchange and the round trips to the keyring run while the interface thread starts GTK. Told to
// the main thread when done, made or not.
class EarlyConnection {
 public:
  static EarlyConnection& instance() {
    static EarlyConnection* connection = new EarlyConnection();
    return *connection;
  }

  void start() {
    if (started_) return;
    started_ = true;
    // libsecret reaches the session bus through a GIO worker thread. One made now, before the
    // application library's load holds the dynamic linker's lock (a new thread's set-up waits
    // for it), is idle and reused then.
    GTask* warm = g_task_new(nullptr, nullptr, nullptr, nullptr);
    g_task_run_in_thread(warm, [](GTask*, gpointer, gpointer, GCancellable*) {});
    g_object_unref(warm);
    g_thread_unref(g_thread_new("keyring", connect_worker, this));
  }
  // Whether it was started; then runs call on the main thread once it is done (at once when it
  // is done already).
  bool whenDone(std::function<void()> call) {
    if (!started_) return false;
    if (done_) {
      call();
    } else {
      then_ = std::move(call);
    }
    return true;
  }

 private:
  // libsecret answers on the caller's context, and the backend's proxy hears the keyring's
  // signals on it: the thread keeps iterating its own for as long as the process runs. The
  // backend made is held as long too, so the password calls find it shared.
  static gpointer connect_worker(gpointer data) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    secret_backend_get(
        SECRET_BACKEND_OPEN_SESSION, nullptr,
        [](GObject*, GAsyncResult* result, gpointer self) {
          static_cast<EarlyConnection*>(self)->backend_ = secret_backend_get_finish(result, nullptr);
          g_main_context_invoke(nullptr, done_on_main, self);
        },
        data);
    for (;;) g_main_context_iteration(context, TRUE);
    return nullptr;
  }
  static gboolean done_on_main(gpointer data) {
    auto* self = static_cast<EarlyConnection*>(data);
    self->done_ = true;
    if (self->then_) std::exchange(self->then_, nullptr)();
    return G_SOURCE_REMOVE;
  }

  bool started_ = false;
  bool done_ = false;  // main thread
  std::function<void()> then_;
  SecretBackend* backend_ = nullptr;  // none when the keyring could not be reached
};

// The keyring connection every call of this process goes through: the one libsecret's password
// calls keep and reuse. Made once, with its transfer session, as soon as the plug-in is
// registered, unless the early connection made it; calls that come meanwhile wait for it, since
// each call made before it is ready would open a connection and a session of its own. A keyring
// that is not there is each call's to report.
class KeyringConnection {
 public:
  static KeyringConnection& instance() {
    static KeyringConnection* connection = new KeyringConnection();  // lives as long as libsecret's
    return *connection;
  }

  void start() {
    if (state_ != State::idle) return;
    state_ = State::connecting;
    // Made, or failed, on the early connection's thread already: not asked for a second time.
    if (EarlyConnection::instance().whenDone([] { instance().ready(); })) return;
    secret_backend_get(
        SECRET_BACKEND_OPEN_SESSION, nullptr,
        [](GObject*, GAsyncResult* result, gpointer) {
          // libsecret keeps the shared backend; this reference only proves it was made.
          if (SecretBackend* backend = secret_backend_get_finish(result, nullptr)) g_object_unref(backend);
          instance().ready();
        },
        nullptr);
  }

  void whenReady(std::function<void()> call) {
    if (state_ == State::connecting) {
      waiting_.push_back(std::move(call));
      return;
    }
    call();
  }

 private:
  enum class State { idle, connecting, ready };

  void ready() {
    state_ = State::ready;
    for (auto& call : std::exchange(waiting_, {})) call();
  }

  State state_ = State::idle;
  std::vector<std::function<void()>> waiting_;
};

// A key-value store in the desktop keyring, one item per key in the default collection. Every
// call goes through libsecret's asynchronous API; an answer still owed keeps the messenger, and
// so this plug-in, alive until the keyring has replied.
class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, kChannel) {
    channel_.on("read", [](const Json& args, const Reply& reply) { lookup(args, reply, false); });
    channel_.on("containsKey",
                [](const Json& args, const Reply& reply) { lookup(args, reply, true); });
    channel_.on("write", [](const Json& args, const Reply& reply) {
      std::string key = keyArg(args);
      std::string value = qv::plugins::stringArg(args, "value");
      KeyringConnection::instance().whenReady([key, value = std::move(value), reply] {
        std::string label = "Quorvel: " + key;
        GHashTable* attributes = attributesFor(key);
        secret_password_storev(schema(), attributes, SECRET_COLLECTION_DEFAULT, label.c_str(),
                               value.c_str(), nullptr, store_done_cb, new Pending{reply});
        g_hash_table_unref(attributes);
      });
    });
    channel_.on("delete", [](const Json& args, const Reply& reply) {
      KeyringConnection::instance().whenReady([key = keyArg(args), reply] {
        GHashTable* attributes = attributesFor(key);
        secret_password_clearv(schema(), attributes, nullptr, clear_done_cb, new Pending{reply});
        g_hash_table_unref(attributes);
      });
    });
  }

 private:
  static void lookup(const Json& args, const Reply& reply, bool presenceOnly) {
    KeyringConnection::instance().whenReady([key = keyArg(args), reply, presenceOnly] {
      GHashTable* attributes = attributesFor(key);
      secret_password_lookupv(schema(), attributes, nullptr, lookup_done_cb,
                              new Pending{reply, presenceOnly});
      g_hash_table_unref(attributes);
    });
  }

  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_secure_storage_plugin_prepare(void) { EarlyConnection::instance().start(); }

void qv_secure_storage_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
  KeyringConnection::instance().start();
}
