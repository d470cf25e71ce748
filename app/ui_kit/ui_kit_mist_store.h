// Blurred mist masks kept on disk, one file per size and band, so a later start paints its first
// frame of the landscape without blurring again. A file that is missing, of another size or
// version, truncated or damaged is simply not used (the mask is blurred anew and written again);
// files are written whole or not at all, and only the most recently written few are kept.
#pragma once

#include <cairomm/surface.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace qv::ui {

// How many mask files the folder keeps (two bands for a few window sizes).
inline constexpr std::size_t kKeptMistMasks = 8;

// One folder of masks as the jobs that read and write it see it. Its reads and writes are file
// work for a worker thread; the folder is made at the first write, once.
class MistMaskFolder {
 public:
  explicit MistMaskFolder(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }

  // The kept A8 mask of name at width x height, or none.
  Cairo::RefPtr<Cairo::ImageSurface> read(const std::string& name, int width, int height) const;
  // Writes mask under name, then removes the oldest mask files beyond kKeptMistMasks. A failure
  // leaves the folder as it was: the mask is only a cache.
  void write(const std::string& name, const Cairo::RefPtr<Cairo::ImageSurface>& mask);

 private:
  bool made();

  std::filesystem::path path_;
  std::once_flag making_;
  bool made_ = false;
  std::mutex pruning_;  // two writes at once would both prune the same oldest files
};

// The folder masks are kept in; empty (the default) keeps none. Interface thread.
void keepMistMasksIn(std::filesystem::path folder);
// The folder as background jobs share it, or none when masks are not kept. Interface thread.
std::shared_ptr<MistMaskFolder> keptMistMaskFolder();

}  // namespace qv::ui
