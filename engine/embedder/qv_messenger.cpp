/*
 * Carries method calls, their answers and events over named channels by way of GLib's default main
 * context. Invoking wraps the request in a call object and queues it; a later turn finds the
 * channel's handler, and the answer is queued in its turn before it reaches the caller's callback.
 * An event takes one turn and goes to the listeners its channel has by then. Handlers and
 * listeners live in maps without a lock, so they must be used on the thread that runs that
 * context. Queued items copy their strings, so a caller may free its own on return.
 */
#include "quorvel/engine.h"
#include "qv_messenger_private.h"

#include <map>
#include <vector>
#include <string>

namespace {

struct Handler {
  QvMethodCallHandler handler = nullptr;
  gpointer user_data = nullptr;
  GDestroyNotify destroy = nullptr;
};

struct Listener {
  std::string channel;
  QvEventListener listener = nullptr;
  gpointer user_data = nullptr;
  GDestroyNotify destroy = nullptr;
};

// The destroy notify runs only for a non-null user_data; one installed with NULL data is never
// called.
void release(Handler& h) {
  if (h.destroy && h.user_data) h.destroy(h.user_data);
}

void release(Listener& l) {
  if (l.destroy && l.user_data) l.destroy(l.user_data);
}

// One answer on its way to a caller; delivered from an idle callback so replies are never
// synchronous with the call.
struct PendingResponse {
  QvMethodResponseCallback callback;
  // No destroy notify comes with it, so the caller must keep it valid until the callback has run.
  gpointer user_data;
  QvMethodResponseKind kind;
  std::string result;
  std::string code;
  std::string message;
  std::string details;
};

gboolean deliver_response(gpointer data) {
  auto* pending = static_cast<PendingResponse*>(data);
  if (pending->callback) {
    // The response points into the strings of pending, which go with the delete below, so a
    // callback that wants to keep one must copy it.
    QvMethodResponse response{pending->kind, pending->result.c_str(), pending->code.c_str(),
                              pending->message.c_str(), pending->details.c_str()};
    pending->callback(&response, pending->user_data);
  }
  delete pending;
  return G_SOURCE_REMOVE;
}

// Calls, events and answers are queued at the same priority, so GLib runs them in the order they
// were queued, ahead of sources at the lower default idle priority.
void schedule_response(PendingResponse* pending) {
  g_idle_add_full(G_PRIORITY_DEFAULT, deliver_response, pending, nullptr);
}

}  // namespace

struct _QvMessenger {
  GObject parent_instance;
  // The maps are pointers because GObject zero-fills an instance and runs no C++ constructors:
  // init creates them, and null afterwards means disposed.
  std::map<std::string, Handler>* handlers;
  std::map<guint, Listener>* listeners;
  guint next_listener_id;
};

G_DEFINE_TYPE(QvMessenger, qv_messenger, G_TYPE_OBJECT)

struct _QvMethodCall {
  GObject parent_instance;
  QvMessenger* messenger;  // strong: dispatch needs it after invoke returns
  gchar* channel;
  gchar* method;
  gchar* args;
  QvMethodResponseCallback callback;
  gpointer user_data;
  // Set by the first answer; finalize reads it to learn whether the caller is still owed one.
  gboolean responded;
};

G_DEFINE_TYPE(QvMethodCall, qv_method_call, G_TYPE_OBJECT)

// ---------------------------------------------------------------------------------------------
// Messenger

static void qv_messenger_dispose(GObject* object) {
  QvMessenger* self = QV_MESSENGER(object);
  // GObject may run dispose more than once, so each map pointer is cleared and a second run
  // releases nothing twice.
  if (self->handlers) {
    for (auto& [name, handler] : *self->handlers) release(handler);
    delete self->handlers;
    self->handlers = nullptr;
  }
  if (self->listeners) {
    for (auto& [id, listener] : *self->listeners) release(listener);
    delete self->listeners;
    self->listeners = nullptr;
  }
  G_OBJECT_CLASS(qv_messenger_parent_class)->dispose(object);
}

static void qv_messenger_class_init(QvMessengerClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = qv_messenger_dispose;
}

static void qv_messenger_init(QvMessenger* self) {
  self->handlers = new std::map<std::string, Handler>();
  self->listeners = new std::map<guint, Listener>();
  self->next_listener_id = 1;
}

QvMessenger* qv_messenger_new(void) {
  return QV_MESSENGER(g_object_new(QV_TYPE_MESSENGER, nullptr));
}

// A channel has at most one handler, so a new one replaces the old. With handler NULL the channel
// is only cleared, and user_data and destroy are ignored.
void qv_messenger_set_method_handler(QvMessenger* messenger, const gchar* channel,
                                     QvMethodCallHandler handler, gpointer user_data,
                                     GDestroyNotify destroy) {
  g_return_if_fail(QV_IS_MESSENGER(messenger) && channel != nullptr);
  if (!messenger->handlers) return;
  auto it = messenger->handlers->find(channel);
  if (it != messenger->handlers->end()) {
    // Leaves the map before its destroy notify runs, so code called from there no longer finds it.
    // The notify also runs before the new handler goes in, so old and new must not share a
    // user_data that it frees.
    Handler old = it->second;
    messenger->handlers->erase(it);
    release(old);
  }
  if (handler) (*messenger->handlers)[channel] = Handler{handler, user_data, destroy};
}

void qv_messenger_dispatch_now(QvMessenger* messenger, QvMethodCall* call) {
  // A copy, since a running handler may replace itself and so erase the map entry. It does not
  // keep user_data alive: replacing runs the destroy notify at once, so such a handler must first
  // secure what it still needs, as lazy_plugin_handle does.
  Handler handler;
  if (messenger->handlers) {
    auto it = messenger->handlers->find(call->channel);
    if (it != messenger->handlers->end()) handler = it->second;
  }
  if (handler.handler) {
    handler.handler(call, handler.user_data);
  } else {
    qv_method_call_respond_not_implemented(call);
  }
}

static gboolean dispatch_call(gpointer data) {
  QvMethodCall* call = QV_METHOD_CALL(data);
  qv_messenger_dispatch_now(call->messenger, call);
  // Gives up the queue's reference. If the handler neither answered nor kept a reference of its
  // own, the call is finalized here and its caller gets "no_response".
  g_object_unref(call);
  return G_SOURCE_REMOVE;
}

void qv_messenger_invoke_method(QvMessenger* messenger, const gchar* channel, const gchar* method,
                                const gchar* args_json, QvMethodResponseCallback callback,
                                gpointer user_data) {
  g_return_if_fail(QV_IS_MESSENGER(messenger) && channel != nullptr && method != nullptr);
  auto* call = QV_METHOD_CALL(g_object_new(QV_TYPE_METHOD_CALL, nullptr));
  call->messenger = QV_MESSENGER(g_object_ref(messenger));
  call->channel = g_strdup(channel);
  call->method = g_strdup(method);
  call->args = g_strdup(args_json ? args_json : "null");
  call->callback = callback;
  call->user_data = user_data;
  // The reference from g_object_new passes to the idle source, and dispatch_call drops it. The
  // callback needs a second source: a handler that answers at once only queues the answer.
  g_idle_add_full(G_PRIORITY_DEFAULT, dispatch_call, call, nullptr);
}

guint qv_messenger_add_event_listener(QvMessenger* messenger, const gchar* channel,
                                      QvEventListener listener, gpointer user_data,
                                      GDestroyNotify destroy) {
  g_return_val_if_fail(QV_IS_MESSENGER(messenger) && channel && listener, 0);
  // Ids start at 1, which leaves 0 to report a failed precondition. The map is sorted by id, so
  // listeners hear an event in the order they were added, as long as the counter has not wrapped.
  guint id = messenger->next_listener_id++;
  (*messenger->listeners)[id] = Listener{channel, listener, user_data, destroy};
  return id;
}

void qv_messenger_remove_event_listener(QvMessenger* messenger, guint listener_id) {
  g_return_if_fail(QV_IS_MESSENGER(messenger));
  if (!messenger->listeners) return;
  auto it = messenger->listeners->find(listener_id);
  if (it == messenger->listeners->end()) return;
  Listener old = it->second;
  messenger->listeners->erase(it);
  release(old);
}

namespace {

struct PendingEvent {
  QvMessenger* messenger;
  std::string channel;
  std::string event;
};

// Listeners are matched at delivery, not at sending: one added after the event was queued but
// before this turn still hears it, and one removed in between does not.
gboolean deliver_event(gpointer data) {
  auto* pending = static_cast<PendingEvent*>(data);
  QvMessenger* messenger = pending->messenger;
  if (messenger->listeners) {
    // Copy the ids first: a listener may add or remove listeners.
    std::vector<guint> ids;
    for (auto& [id, listener] : *messenger->listeners) {
      if (listener.channel == pending->channel) ids.push_back(id);
    }
    for (guint id : ids) {
      if (!messenger->listeners) break;
      // Looked up again because an earlier listener may have removed this one. With ids 1, 2 and 3
      // collected, if 1 removes 2 and adds 4, then 3 runs next and 4 hears only later events.
      auto it = messenger->listeners->find(id);
      if (it == messenger->listeners->end()) continue;
      it->second.listener(pending->channel.c_str(), pending->event.c_str(), it->second.user_data);
    }
  }
  // This may be the last reference, which would dispose the messenger, so it comes after the last
  // use of the map.
  g_object_unref(messenger);
  delete pending;
  return G_SOURCE_REMOVE;
}

}  // namespace

void qv_messenger_send_event(QvMessenger* messenger, const gchar* channel,
                             const gchar* event_json) {
  g_return_if_fail(QV_IS_MESSENGER(messenger) && channel != nullptr);
  auto* pending = new PendingEvent{QV_MESSENGER(g_object_ref(messenger)), channel,
                                   event_json ? event_json : "null"};
  g_idle_add_full(G_PRIORITY_DEFAULT, deliver_event, pending, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Method call

static void respond(QvMethodCall* call, QvMethodResponseKind kind, const gchar* result,
                    const gchar* code, const gchar* message, const gchar* details) {
  // A success followed by an error thus gives one callback, with the success.
  if (call->responded) {
    g_warning("channel %s: method %s answered twice; the later answer is ignored", call->channel,
              call->method);
    return;
  }
  call->responded = TRUE;
  // Nothing in the pending answer points back to the call, which lets finalize answer for a call
  // that is about to be freed. NULL strings become "" because a std::string cannot be built from a
  // null pointer.
  schedule_response(new PendingResponse{call->callback, call->user_data, kind,
                                        result ? result : "", code ? code : "",
                                        message ? message : "", details ? details : ""});
}

static void qv_method_call_finalize(GObject* object) {
  QvMethodCall* call = QV_METHOD_CALL(object);
  // A handler that drops a call unanswered must not leave its caller waiting forever.
  if (!call->responded) {
    respond(call, QV_METHOD_RESPONSE_ERROR, "", "no_response",
            "the handler dropped the call without answering", "null");
  }
  g_clear_object(&call->messenger);
  g_free(call->channel);
  g_free(call->method);
  g_free(call->args);
  G_OBJECT_CLASS(qv_method_call_parent_class)->finalize(object);
}

static void qv_method_call_class_init(QvMethodCallClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = qv_method_call_finalize;
}

static void qv_method_call_init(QvMethodCall*) {}

// The getters return the call's own strings, valid as long as a reference to the call is held.
const gchar* qv_method_call_get_channel(QvMethodCall* call) { return call->channel; }
const gchar* qv_method_call_get_name(QvMethodCall* call) { return call->method; }
const gchar* qv_method_call_get_args(QvMethodCall* call) { return call->args; }

void qv_method_call_respond_success(QvMethodCall* call, const gchar* result_json) {
  g_return_if_fail(QV_IS_METHOD_CALL(call));
  respond(call, QV_METHOD_RESPONSE_SUCCESS, result_json ? result_json : "null", "", "", "null");
}

void qv_method_call_respond_error(QvMethodCall* call, const gchar* code, const gchar* message,
                                  const gchar* details_json) {
  g_return_if_fail(QV_IS_METHOD_CALL(call));
  // The callback sees no null pointers: an error given with NULL for code, message and details
  // arrives as "error", "" and "null".
  respond(call, QV_METHOD_RESPONSE_ERROR, "null", code ? code : "error", message ? message : "",
          details_json ? details_json : "null");
}

void qv_method_call_respond_not_implemented(QvMethodCall* call) {
  g_return_if_fail(QV_IS_METHOD_CALL(call));
  respond(call, QV_METHOD_RESPONSE_NOT_IMPLEMENTED, "null", "not_implemented", "not implemented",
          "null");
}
