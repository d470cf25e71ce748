/*
 * Stores each blurred mask as one self-checking file and gives it back only if every check passes,
 * so callers can treat any doubt as a plain miss. Writing builds the whole file in memory,
 * replaces the old one in a single step and then prunes the folder. The current folder is a shared
 * pointer that jobs copy, so it can be switched while they still work in the old one.
 */
#include "app/ui_kit/ui_kit_mist_store.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/core/core_private_files.h"

namespace qv::ui {
namespace {

// A file: the magic, width and height (32 bits each, little-endian as written here), the
// FNV-1a hash of the pixels, then the rows of pixels without padding.
constexpr char kMagic[8] = {'Q', 'V', 'M', 'I', 'S', 'T', 0, 1};
// 8 + 4 + 4 + 8 = 24 bytes: width sits at offset 8, height at 12 and the hash at 16, the offsets
// that read uses. A change to the layout has to be made in both places.
constexpr std::size_t kHeaderBytes = sizeof(kMagic) + 4 + 4 + 8;
constexpr const char* kSuffix = ".mist";

std::shared_ptr<MistMaskFolder>& shared() {
  static std::shared_ptr<MistMaskFolder> kept;
  return kept;
}

// The multiplication is meant to wrap modulo 2^64, which unsigned arithmetic guarantees.
std::uint64_t pixelHash(const unsigned char* data, std::size_t size) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  return hash;
}

template <class T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies the bytes out because a position inside a string need not be aligned for T. The caller
// checks the length first; nothing is checked here.
template <class T>
T take(const std::string& in, std::size_t at) {
  T value{};
  std::memcpy(&value, in.data() + at, sizeof value);
  return value;
}

// The file just written is left out of the candidates, so it survives even if its time stamp is
// not the newest, and is counted by the + 1. With 9 other files and a limit of 8, 9 + 1 - 8 = 2
// are removed.
void pruneOldest(const std::filesystem::path& folder, const std::filesystem::path& keep) {
  std::error_code error;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != kSuffix || entry.path() == keep) continue;
    files.emplace_back(entry.last_write_time(error), entry.path());
  }
  // Also keeps the unsigned subtraction below from wrapping round when there are few files.
  if (files.size() + 1 <= kKeptMistMasks) return;
  std::sort(files.begin(), files.end());
  const std::size_t extra = files.size() + 1 - kKeptMistMasks;
  for (std::size_t i = 0; i < extra; ++i) std::filesystem::remove(files[i].second, error);
}

}  // namespace

void keepMistMasksIn(std::filesystem::path path) {
  // A new folder is made again at its first write, also when it is the path of the one before.
  shared() = path.empty() ? nullptr : std::make_shared<MistMaskFolder>(std::move(path));
}

std::shared_ptr<MistMaskFolder> keptMistMaskFolder() { return shared(); }

Cairo::RefPtr<Cairo::ImageSurface> MistMaskFolder::read(const std::string& name, int width, int height) const {
  if (width <= 0 || height <= 0) return {};
  std::ifstream file(path_ / (name + kSuffix), std::ios::binary);
  if (!file) return {};
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The exact length is tested first, so the later reads stay inside the string. A 100x50 mask
  // needs 24 + 5000 bytes.
  if (bytes.size() != kHeaderBytes + pixels || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return {};
  if (take<std::int32_t>(bytes, 8) != width || take<std::int32_t>(bytes, 12) != height) return {};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + kHeaderBytes);
  if (take<std::uint64_t>(bytes, 16) != pixelHash(data, pixels)) return {};
  auto mask = Cairo::ImageSurface::create(Cairo::FORMAT_A8, width, height);
  mask->flush();
  // Cairo pads A8 rows to its stride while the file has none, so rows are copied singly: at width
  // 101 the source advances by 101 bytes and the surface by 104.
  for (int y = 0; y < height; ++y) {
    std::memcpy(mask->get_data() + static_cast<std::size_t>(y) * mask->get_stride(),
                data + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
  }
  // Cairo has to be told of pixels written behind its back.
  mask->mark_dirty();
  return mask;
}

// The exception is caught inside the call, so a failed attempt also counts as done and later
// writes give up at once. Threads that arrive meanwhile wait in call_once, which makes reading
// made_ afterwards free of races.
bool MistMaskFolder::made() {
  std::call_once(making_, [this] {
    try {
      core::makePrivateFolder(path_);
      made_ = true;
    } catch (const std::filesystem::filesystem_error&) {
    }
  });
  return made_;
}

void MistMaskFolder::write(const std::string& name, const Cairo::RefPtr<Cairo::ImageSurface>& mask) {
  if (!mask || mask->get_format() != Cairo::FORMAT_A8) return;
  mask->flush();
  const int width = mask->get_width(), height = mask->get_height();
  std::string pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    pixels.append(reinterpret_cast<const char*>(mask->get_data()) + static_cast<std::size_t>(y) * mask->get_stride(),
                  static_cast<std::size_t>(width));
  }
  std::string bytes(kMagic, sizeof kMagic);
  put<std::int32_t>(bytes, width);
  put<std::int32_t>(bytes, height);
  put<std::uint64_t>(bytes, pixelHash(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size()));
  bytes += pixels;
  if (!made()) return;
  const std::filesystem::path path = path_ / (name + kSuffix);
  // Written to a temporary file and renamed over the old one: a reader never sees half a file.
  // Only a file written over is synced first; a lost new one is only blurred again.
  if (!g_file_set_contents_full(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                   G_FILE_SET_CONTENTS_ONLY_EXISTING),
                                0600, nullptr)) {
    return;
  }
  // Only pruning is serialised; the slower file writes of several jobs may overlap.
  const std::lock_guard<std::mutex> lock(pruning_);
  pruneOldest(path_, path);
}

}  // namespace qv::ui
