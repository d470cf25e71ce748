/*
 * Keeps decoded pictures in a recency list with an index from key to list node, and decodes files
 * or encoded bytes on GTask threads. A load that misses the cache joins the callbacks waiting for
 * its key; the first of them starts a job, whose result returns through onDecoded to finish, which
 * stores the image and answers them all. The list, the index and the byte total describe the same
 * entries, so they must change together. The worker touches only its job, never the cache.
 */
#include "engine/toolkit/toolkit_image_cache.h"

#include <cairomm/surface.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdkmm/pixbuf.h>
#include <gio/gio.h>

#include "engine/toolkit/toolkit_errors.h"
#include "platform/errors/platform_errors.h"

namespace qv {

namespace {

struct DecodeJob {
  std::weak_ptr<int> alive;  // the cache's token: expired when the cache is gone
  ImageCache* cache;
  std::string key;
  std::string path;
  std::string bytes;
  bool fromFile;
};

// Counts decoded pixels, not the file: a 100 by 50 RGBA image with a stride of 400 takes 20000
// bytes.
std::size_t byteSize(const ImageCache::Image& image) {
  return image ? static_cast<std::size_t>(gdk_pixbuf_get_byte_length(image->gobj())) : 0;
}

// Worker thread: decodes, upright by the image's own orientation tag.
void decodeInThread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<const DecodeJob*>(data);
  GError* error = nullptr;
  GdkPixbuf* decoded = nullptr;
  if (job->fromFile) {
    decoded = gdk_pixbuf_new_from_file(job->path.c_str(), &error);
  } else {
    // The stream borrows job->bytes without copying them, so it must be released before the job
    // is.
    GInputStream* stream = g_memory_input_stream_new_from_data(job->bytes.data(),
                                                               static_cast<gssize>(job->bytes.size()), nullptr);
    decoded = gdk_pixbuf_new_from_stream(stream, nullptr, &error);
    g_object_unref(stream);
  }
  if (!decoded) {
    g_task_return_error(task, error);
    return;
  }
  // This returns a reference of its own even when there is nothing to turn, so decoded is released
  // either way.
  GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(decoded);
  g_object_unref(decoded);
  g_task_return_pointer(task, upright, g_object_unref);
}

}  // namespace

ImageCache::ImageCache() = default;

ImageCache::~ImageCache() = default;

ImageCache& ImageCache::instance() {
  static ImageCache cache;
  return cache;
}

void ImageCache::setMaximumSize(std::size_t count) {
  maximumSize_ = count;
  trim();
}

void ImageCache::setMaximumSizeBytes(std::size_t bytes) {
  maximumSizeBytes_ = bytes;
  trim();
}

ImageCache::Entry* ImageCache::find(const std::string& key) {
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  // splice moves the node without invalidating iterators, so index_ stays right.
  entries_.splice(entries_.begin(), entries_, found->second);
  return &*found->second;
}

ImageCache::Image ImageCache::get(const std::string& key) {
  const Entry* entry = find(key);
  return entry ? entry->image : Image();
}

ImageCache::Surface ImageCache::getSurface(const std::string& key) {
  const Entry* entry = find(key);
  return entry ? entry->surface : Surface();
}

void ImageCache::put(const std::string& key, const Image& image) {
  // The old entry goes first so that its bytes leave the total. It stays gone even if the new
  // image is empty or too large to keep.
  evict(key);
  if (image) keep({key, image, {}, byteSize(image)});
}

void ImageCache::putSurface(const std::string& key, const Surface& surface) {
  evict(key);
  // A 1920 by 1080 surface with a stride of 7680 counts 8294400 bytes, so 12 of them fit the
  // default byte limit.
  if (surface) keep({key, {}, surface, static_cast<std::size_t>(surface->get_stride()) * surface->get_height()});
}

void ImageCache::keep(Entry entry) {
  // Refused before it enters the list: at the front, an oversized entry would make trim drop all
  // the others before itself.
  if (entry.bytes > maximumSizeBytes_ || maximumSize_ == 0) return;
  bytes_ += entry.bytes;
  entries_.push_front(std::move(entry));
  index_[entries_.front().key] = entries_.begin();
  trim();
}

void ImageCache::evict(const std::string& key) {
  auto found = index_.find(key);
  if (found == index_.end()) return;
  bytes_ -= found->second->bytes;
  // key may dangle after this, because trim passes the key stored in the entry itself; the index
  // is therefore erased by iterator.
  entries_.erase(found->second);
  index_.erase(found);
}

// Loads in flight are not cancelled; they still answer, and store their image afterwards.
void ImageCache::clear() {
  entries_.clear();
  index_.clear();
  bytes_ = 0;
}

void ImageCache::trim() {
  while (!entries_.empty() && (entries_.size() > maximumSize_ || bytes_ > maximumSizeBytes_)) {
    evict(entries_.back().key);
  }
}

void ImageCache::load(const std::string& path, Done done) { start(path, path, {}, true, std::move(done)); }

void ImageCache::loadBytes(const std::string& key, std::string bytes, Done done) {
  start(key, {}, std::move(bytes), false, std::move(done));
}

void ImageCache::start(const std::string& key, std::string path, std::string bytes, bool fromFile, Done done) {
  if (Image cached = get(key)) {
    // Answered on a later turn like every other load, so callers see one order of events.
    auto* pending = new std::pair<Image, Done>(cached, std::move(done));
    // The pair holds its own image reference, so an eviction before that turn does not matter.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* pending = static_cast<std::pair<Image, Done>*>(data);
          if (pending->second) runGuarded([&] { pending->second(pending->first); });
          return G_SOURCE_REMOVE;
        },
        pending, [](gpointer data) { delete static_cast<std::pair<Image, Done>*>(data); });
    return;
  }
  auto& waiting = waiting_[key];
  waiting.push_back(std::move(done));
  // A later loadBytes with the same key has its bytes dropped and gets the first job's result.
  if (waiting.size() > 1) return;  // decoding already
  auto* job = new DecodeJob{alive_, this, key, std::move(path), std::move(bytes), fromFile};
  // The job is read by the worker and freed by onDecoded, which runs after the worker is done.
  GTask* task = g_task_new(nullptr, nullptr, &ImageCache::onDecoded, job);
  g_task_set_task_data(task, job, nullptr);
  g_task_run_in_thread(task, &decodeInThread);
  g_object_unref(task);
}

void ImageCache::onDecoded(GObject*, GAsyncResult* result, void* data) {
  std::unique_ptr<DecodeJob> job(static_cast<DecodeJob*>(data));
  GError* error = nullptr;
  auto* decoded = static_cast<GdkPixbuf*>(g_task_propagate_pointer(G_TASK(result), &error));
  Image image;
  if (decoded) image = Glib::wrap(decoded, false);
  // Checked before job->cache is followed, since that pointer dangles once the cache is gone.
  if (job->alive.expired()) {
    if (error) g_error_free(error);
    return;
  }
  if (error) {
    // Quiet: the caller gets none and shows its placeholder.
    reportToolkitError({"cannot decode image " + job->key + ": " + error->message, "", "image resource service", true});
    g_error_free(error);
  }
  job->cache->finish(job->key, image);
}

void ImageCache::finish(const std::string& key, const Image& image) {
  if (image) put(key, image);
  auto found = waiting_.find(key);
  if (found == waiting_.end()) return;
  // Taken out before the calls, so a callback that loads the same key again starts a new list
  // instead of growing the one being walked.
  auto callbacks = std::move(found->second);
  waiting_.erase(found);
  for (auto& done : callbacks) {
    // The image comes from the argument, so callers get it even when put found it too large to
    // keep.
    if (done) runGuarded([&] { done(image); });
  }
}

}  // namespace qv
