#include "platform/worker/platform_worker.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <pthread.h>

#include <mutex>
#include <utility>

#include "platform/errors/platform_errors.h"

namespace qv {
namespace {

// Linux thread names hold 15 bytes plus the terminator.
constexpr std::size_t kThreadNameBytes = 15;

gboolean runOnce(gpointer data) {
  runReporting(*static_cast<std::function<void()>*>(data));
  return G_SOURCE_REMOVE;
}

void deleteFunction(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void reportPlatformErrorOnMain(const std::string& error) {
  // The interface thread holds the default context while its loop dispatches.
  if (g_main_context_is_owner(g_main_context_default())) {
    reportPlatformError(error);
    return;
  }
  invokeOnContext(nullptr, [error] { reportPlatformError(error); });
}

void runReporting(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    reportPlatformErrorOnMain(describeCurrentException());
  }
}

void setCurrentThreadName(const std::string& name) {
  pthread_setname_np(pthread_self(), name.substr(0, kThreadNameBytes).c_str());
}

void invokeOnContext(GMainContext* context, std::function<void()> fn) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &runOnce, new std::function<void()>(std::move(fn)),
                        &deleteFunction);
  g_source_attach(source, context);
  g_source_unref(source);
}

WorkerThread::WorkerThread(std::string name)
    : name_(std::move(name)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {}

namespace {

// GLib can deadlock when two threads register the same types for the first time at once (a
// class being set up on one thread needs GTask while another registers GTask). Types every
// worker uses are registered once, by the thread that starts the first worker.
void registerSharedTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_type_ensure(G_TYPE_TASK);
    g_type_ensure(G_TYPE_CANCELLABLE);
    g_type_ensure(G_TYPE_SOCKET_CLIENT);
    g_type_ensure(G_TYPE_SOCKET_CONNECTION);
    g_type_ensure(G_TYPE_TCP_CONNECTION);
    g_type_ensure(G_TYPE_INET_SOCKET_ADDRESS);
    g_type_ensure(G_TYPE_FILE_INPUT_STREAM);
    g_type_ensure(G_TYPE_MEMORY_INPUT_STREAM);
    // Setting up the HTTP classes pulls in most of the above; done here, before any worker.
    g_type_class_unref(g_type_class_ref(SOUP_TYPE_SESSION));
    g_type_class_unref(g_type_class_ref(SOUP_TYPE_MESSAGE));
  });
}

}  // namespace

std::unique_ptr<WorkerThread> WorkerThread::spawn(std::string name, Entry entry) {
  registerSharedTypes();
  std::unique_ptr<WorkerThread> worker(new WorkerThread(std::move(name)));
  WorkerThread* self = worker.get();
  worker->thread_ = std::thread([self, entry = std::move(entry)]() mutable { self->run(std::move(entry)); });
  return worker;
}

WorkerThread::~WorkerThread() {
  stop();
  if (thread_.joinable()) {
    // Only reached when the worker destroys itself; its loop has been asked to quit.
    thread_.detach();
  }
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void WorkerThread::run(Entry entry) {
  // Own references: a worker that destroys itself from a callback detaches, and its loop and
  // context must outlive the object until the loop has quit.
  GMainContext* context = g_main_context_ref(context_);
  GMainLoop* loop = g_main_loop_ref(loop_);
  id_.store(std::this_thread::get_id());
  setCurrentThreadName(name_);
  g_main_context_push_thread_default(context);
  if (entry) runReporting([&] { entry(*this); });
  entry = nullptr;
  g_main_loop_run(loop);
  g_main_context_pop_thread_default(context);
  g_main_loop_unref(loop);
  g_main_context_unref(context);
}

bool WorkerThread::attach(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  invokeOnContext(context_, std::move(fn));
  return true;
}

void WorkerThread::post(std::function<void()> fn) { attach(std::move(fn)); }

void WorkerThread::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      // Queued behind everything posted so far, so that work still runs. A quit request made
      // before the loop starts would be lost; a source waits for the loop instead.
      GMainLoop* loop = loop_;
      invokeOnContext(context_, [loop] { g_main_loop_quit(loop); });
    }
  }
  if (isCurrent()) return;
  if (thread_.joinable()) thread_.join();
}

}  // namespace qv
