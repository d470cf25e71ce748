#include "room_client/room_client_library.h"

#include <dlfcn.h>
#include <glib.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>

#include "platform/loader/platform_library_imports.h"

namespace qv::room {
namespace {

constexpr char kStubLibrary[] = "libquorvel_napi_stub.so";
constexpr char kRoomLibrary[] = "rtc-node.linux-x64-gnu.node";

std::mutex handlersMutex;
RoomLibrary::ThreadHandler threadHandler;
RoomLibrary::MainHandler mainHandler;
std::shared_ptr<int> handlersGeneration;  // a new one on each setHandlers: events queued earlier are dropped

std::mutex queueMutex;
std::deque<std::pair<std::shared_ptr<int>, std::unique_ptr<lk::FfiEvent>>> queue;
bool drainScheduled = false;
std::atomic<uint64_t> asyncIds{1u << 20};

// The library gives its video encoder a thread per core it counts, up to eight for a 1080p
// picture, and those threads wait for each other's rows by spinning: on a busy machine a shared
// screen burnt several cores at half the frame rate. It is told of two cores at most, which gives
// one encoder thread, a third of a core for a 1080p share at 15 frames a second.
constexpr long kRoomLibraryCores = 2;

long roomLibrarySysconf(int name) {
  const long value = sysconf(name);
  if ((name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF) && value > kRoomLibraryCores) {
    return kRoomLibraryCores;
  }
  return value;
}

std::filesystem::path ownFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname).parent_path();
}

}  // namespace

RoomLibrary& RoomLibrary::get() {
  static RoomLibrary* library = new RoomLibrary();  // never unloaded: its threads outlive any owner
  return *library;
}

RoomLibrary::RoomLibrary() {
  const auto folder = ownFolder();
  // The library is a Node add-on bound at load to Node's napi functions; the stub defines them.
  if (dlopen((folder / kStubLibrary).c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
    throw LibraryError(std::string("the room client stub could not be loaded: ") + dlerror());
  }
  void* library = dlopen((folder / kRoomLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw LibraryError(std::string("the room client library could not be loaded: ") + dlerror());
  if (!platform::redirectLibraryImport(library, "sysconf", reinterpret_cast<void*>(&roomLibrarySysconf))) {
    g_warning("the room client library's core count could not be capped; its encoder may use a thread per core");
  }
  using InitFn = void (*)(void (*)(const uint8_t*, size_t), bool, const char*, const char*);
  auto initialize = reinterpret_cast<InitFn>(dlsym(library, "livekit_ffi_initialize"));
  request_ = reinterpret_cast<RequestFn>(dlsym(library, "livekit_ffi_request"));
  drop_ = reinterpret_cast<DropFn>(dlsym(library, "livekit_ffi_drop_handle"));
  if (initialize == nullptr || request_ == nullptr || drop_ == nullptr) {
    throw LibraryError("the room client library lacks its C interface");
  }
  // Log lines come as events, so they reach the application's log instead of standard error.
  initialize(&RoomLibrary::onEvent, true, "cpp", "0.12.75");
}

lk::FfiResponse RoomLibrary::request(const lk::FfiRequest& request) const {
  std::string bytes;
  request.SerializePartialToString(&bytes);
  const uint8_t* answer = nullptr;
  size_t length = 0;
  const uint64_t handle = request_(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &answer, &length);
  lk::FfiResponse response;
  const bool parsed = answer != nullptr && response.ParsePartialFromArray(answer, static_cast<int>(length));
  if (handle != 0) drop_(handle);
  if (!parsed || response.message_case() == lk::FfiResponse::MESSAGE_NOT_SET) {
    throw LibraryError("the room client library gave no answer to a request");
  }
  return response;
}

void RoomLibrary::dropHandle(uint64_t handle) const {
  if (handle != 0) drop_(handle);
}

uint64_t RoomLibrary::nextAsyncId() { return asyncIds.fetch_add(1); }

void RoomLibrary::setHandlers(ThreadHandler onThread, MainHandler onMain) {
  std::lock_guard lock(handlersMutex);
  threadHandler = std::move(onThread);
  mainHandler = std::move(onMain);
  handlersGeneration = std::make_shared<int>(0);
}

void RoomLibrary::onEvent(const uint8_t* data, size_t length) {
  auto event = std::make_unique<lk::FfiEvent>();
  if (!event->ParsePartialFromArray(data, static_cast<int>(length))) return;
  std::shared_ptr<int> generation;
  {
    std::lock_guard lock(handlersMutex);
    if (threadHandler && threadHandler(*event)) return;
    generation = handlersGeneration;
  }
  bool schedule = false;
  {
    std::lock_guard lock(queueMutex);
    queue.emplace_back(std::move(generation), std::move(event));
    schedule = !drainScheduled;
    drainScheduled = true;
  }
  // An idle source always runs on the interface thread's loop (g_main_context_invoke could run it
  // here, on a library thread that acquires the main context between two of its turns).
  if (schedule) g_idle_add_full(G_PRIORITY_DEFAULT, &RoomLibrary::drainOnMain, nullptr, nullptr);
}

gboolean RoomLibrary::drainOnMain(gpointer) {
  for (;;) {
    std::pair<std::shared_ptr<int>, std::unique_ptr<lk::FfiEvent>> item;
    {
      std::lock_guard lock(queueMutex);
      if (queue.empty()) {
        drainScheduled = false;
        return G_SOURCE_REMOVE;
      }
      item = std::move(queue.front());
      queue.pop_front();
    }
    // The interface thread is the only one that sets handlers, so no lock is held while one runs.
    if (item.first && item.first == handlersGeneration && mainHandler) mainHandler(*item.second);
  }
}

}  // namespace qv::room
