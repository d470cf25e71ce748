// Decoded images kept by key (a path, a URL, a cache key), least recently used dropped first
// when either limit is passed. Interface thread only; decoding runs on worker threads.
#pragma once

#include <cairomm/refptr.h>
#include <glibmm/refptr.h>

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Gdk {
class Pixbuf;
}
namespace Cairo {
class ImageSurface;
}
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;

namespace qv {

class ImageCache {
 public:
  using Image = Glib::RefPtr<Gdk::Pixbuf>;
  // A picture kept ready for cairo, for what paints a large one on every frame.
  using Surface = Cairo::RefPtr<Cairo::ImageSurface>;
  // Called on the interface thread with the image, or with none when it could not be decoded.
  using Done = std::function<void(const Image& image)>;

  static constexpr std::size_t kDefaultMaximumSize = 1000;
  static constexpr std::size_t kDefaultMaximumSizeBytes = 100 * 1024 * 1024;

  ImageCache();
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The process-wide cache.
  static ImageCache& instance();

  // Limits on the number of images and on their decoded bytes; passing one evicts at once.
  void setMaximumSize(std::size_t count);
  void setMaximumSizeBytes(std::size_t bytes);
  std::size_t maximumSize() const { return maximumSize_; }
  std::size_t maximumSizeBytes() const { return maximumSizeBytes_; }
  std::size_t size() const { return entries_.size(); }
  std::size_t sizeBytes() const { return bytes_; }

  // The cached image (now the most recently used), or none.
  Image get(const std::string& key);
  bool contains(const std::string& key) const { return index_.count(key) != 0; }
  // Keeps image under key; one larger than the byte limit is not kept.
  void put(const std::string& key, const Image& image);
  // The same for surfaces, under the same limits; get() answers none for a surface's key.
  Surface getSurface(const std::string& key);
  void putSurface(const std::string& key, const Surface& surface);
  void evict(const std::string& key);
  void clear();

  // Decodes the file at path (also the key) off the interface thread, keeps the image and calls
  // done on a later main-loop turn, also when it was cached already (get() answers at once).
  // A file that cannot be decoded is reported quietly ("image resource service") and answers none.
  // Loads of one key at the same time decode once. Dropped when the cache is destroyed first.
  void load(const std::string& path, Done done);
  // The same for encoded image bytes (for example a download) kept under key.
  void loadBytes(const std::string& key, std::string bytes, Done done);

 private:
  struct Entry {
    std::string key;
    Image image;
    Surface surface;
    std::size_t bytes;
  };
  void keep(Entry entry);
  Entry* find(const std::string& key);
  void start(const std::string& key, std::string path, std::string bytes, bool fromFile, Done done);
  void finish(const std::string& key, const Image& image);
  void trim();
  // The decoded result of a job, back on the interface thread (a GAsyncReadyCallback).
  static void onDecoded(GObject* source, GAsyncResult* result, void* job);

  std::size_t maximumSize_ = kDefaultMaximumSize;
  std::size_t maximumSizeBytes_ = kDefaultMaximumSizeBytes;
  std::size_t bytes_ = 0;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::unordered_map<std::string, std::vector<Done>> waiting_;  // loads in flight
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv
