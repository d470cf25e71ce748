#include "quorvel/engine_textures.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Pixel buffers of dropped frames, kept for the next frames of the same size: a video pushes
// megabytes thirty times a second, and a fresh buffer each time costs the kernel a page fault per
// 4 KiB written.
class SpareBuffers {
 public:
  uint8_t* take(size_t size) {
    {
      std::lock_guard lock(mutex_);
      for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        if (it->size == size) {
          uint8_t* pixels = it->pixels;
          spare_.erase(it);
          return pixels;
        }
      }
    }
    return static_cast<uint8_t*>(g_malloc(size));
  }
  void give(uint8_t* pixels, size_t size) {
    if (pixels == nullptr) return;
    uint8_t* freed = pixels;
    {
      std::lock_guard lock(mutex_);
      if (keeping_) {
        freed = nullptr;
        // The oldest goes: a video that changed size leaves buffers nobody takes.
        if (spare_.size() == kKept) {
          freed = spare_.front().pixels;
          spare_.erase(spare_.begin());
        }
        spare_.push_back({pixels, size});
      }
    }
    g_free(freed);
  }
  // Without textures nothing would take them: the memory goes back.
  void keep(bool keeping) {
    std::vector<Spare> freed;
    {
      std::lock_guard lock(mutex_);
      keeping_ = keeping;
      if (!keeping) freed.swap(spare_);
    }
    for (const Spare& spare : freed) g_free(spare.pixels);
  }

 private:
  // Enough for a remote camera and a shared screen, each with a frame drawn and one arriving.
  static constexpr size_t kKept = 4;
  struct Spare {
    uint8_t* pixels;
    size_t size;
  };
  std::mutex mutex_;
  std::vector<Spare> spare_;
  bool keeping_ = false;
};
SpareBuffers spareBuffers;

struct Frame {
  QvTextureFrame view;
  std::atomic<int> refs{1};
  uint8_t* pixels = nullptr;
  size_t size = 0;
  ~Frame() { spareBuffers.give(pixels, size); }
};

struct Texture {
  Frame* newest = nullptr;
  uint64_t serial = 0;
  bool notifyPending = false;
};

struct Listener {
  int64_t texture;
  QvTextureListener callback;
  gpointer user_data;
};

std::mutex mutex;
std::map<int64_t, Texture> textures;  // under mutex
std::atomic<int64_t> nextId{1};
// Interface thread only.
std::map<guint, Listener> listeners;
guint nextListener = 1;

void unrefFrame(Frame* frame) {
  if (frame != nullptr && frame->refs.fetch_sub(1) == 1) delete frame;
}

gboolean notifyOnMain(gpointer data) {
  auto* boxed = static_cast<int64_t*>(data);
  const int64_t id = *boxed;
  delete boxed;
  {
    std::lock_guard lock(mutex);
    auto it = textures.find(id);
    if (it != textures.end()) it->second.notifyPending = false;
  }
  // A listener may remove itself or others: walk a copy of the ids.
  std::set<guint> ids;
  for (const auto& [key, listener] : listeners) {
    if (listener.texture == id) ids.insert(key);
  }
  for (guint key : ids) {
    auto it = listeners.find(key);
    if (it != listeners.end()) it->second.callback(id, it->second.user_data);
  }
  return G_SOURCE_REMOVE;
}

// An idle source, never g_main_context_invoke: that would run the listeners at once on a pushing
// thread that happens to acquire the main context while the interface thread is between turns.
void scheduleNotify(int64_t id) { g_idle_add_full(G_PRIORITY_DEFAULT, notifyOnMain, new int64_t(id), nullptr); }

}  // namespace

int64_t qv_texture_registry_register(void) {
  int64_t id = nextId.fetch_add(1);
  std::lock_guard lock(mutex);
  textures[id];
  spareBuffers.keep(true);
  return id;
}

void qv_texture_registry_unregister(int64_t texture_id) {
  Frame* dropped = nullptr;
  {
    std::lock_guard lock(mutex);
    auto it = textures.find(texture_id);
    if (it == textures.end()) return;
    dropped = it->second.newest;
    textures.erase(it);
    if (textures.empty()) spareBuffers.keep(false);
  }
  unrefFrame(dropped);
  scheduleNotify(texture_id);
}

void qv_texture_registry_push_bgra(int64_t texture_id, int32_t width, int32_t height, int32_t stride,
                                   const uint8_t* pixels) {
  if (width <= 0 || height <= 0 || stride < width * 4 || pixels == nullptr) return;
  auto* frame = new Frame;
  const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
  frame->pixels = spareBuffers.take(size);
  frame->size = size;
  std::memcpy(frame->pixels, pixels, size);
  frame->view = {width, height, stride, 0, frame->pixels};
  Frame* dropped = nullptr;
  bool notify = false;
  {
    std::lock_guard lock(mutex);
    auto it = textures.find(texture_id);
    if (it == textures.end()) {
      dropped = frame;
    } else {
      frame->view.serial = ++it->second.serial;
      dropped = it->second.newest;
      it->second.newest = frame;
      notify = !it->second.notifyPending;
      it->second.notifyPending = true;
    }
  }
  unrefFrame(dropped);
  if (notify) scheduleNotify(texture_id);
}

const QvTextureFrame* qv_texture_registry_acquire(int64_t texture_id) {
  std::lock_guard lock(mutex);
  auto it = textures.find(texture_id);
  if (it == textures.end() || it->second.newest == nullptr) return nullptr;
  it->second.newest->refs.fetch_add(1);
  return &it->second.newest->view;
}

void qv_texture_frame_unref(const QvTextureFrame* frame) {
  if (frame == nullptr) return;
  // The view is the first member, so the frame starts where it does.
  unrefFrame(reinterpret_cast<Frame*>(const_cast<QvTextureFrame*>(frame)));
}

guint qv_texture_registry_add_listener(int64_t texture_id, QvTextureListener listener, gpointer user_data) {
  guint id = nextListener++;
  listeners[id] = {texture_id, listener, user_data};
  return id;
}

void qv_texture_registry_remove_listener(guint listener_id) { listeners.erase(listener_id); }
