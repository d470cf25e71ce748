// Blurred mist masks kept on disk, one file per size and band, so a later start paints its first
// frame of the landscape without blurring again. A file that is missing, of another size or
// version, truncated or damaged is simply not used (the mask is blurred anew and written again);
// files are written whole or not at all, and only the most recently written few are kept.
#pragma once

#include <cairomm/surface.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace qv::ui {

// How many mask files the folder keeps (two bands for a few window sizes).
inline constexpr std::size_t kKeptMistMasks = 8;

// The folder masks are kept in; empty (the default) keeps none.
void keepMistMasksIn(std::filesystem::path folder);
const std::filesystem::path& mistMaskFolder();

// The kept A8 mask of name at width x height, or none.
Cairo::RefPtr<Cairo::ImageSurface> readMistMask(const std::string& name, int width, int height);
// Writes mask under name, then removes the oldest mask files beyond kKeptMistMasks. A failure
// leaves the folder as it was: the mask is only a cache.
void writeMistMask(const std::string& name, const Cairo::RefPtr<Cairo::ImageSurface>& mask);

}  // namespace qv::ui
