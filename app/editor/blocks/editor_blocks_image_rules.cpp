/*
 * Works out how large a picture is drawn and where it is read from. pictureBoxFor() reads the size
 * texts through measureIn(), clamps them, and then fills a missing side from the natural size.
 * pictureSourceOf() resolves a local path before comparing it with the permitted folders, and
 * tries the address as a web one after that. Input that cannot be read gives an empty value or
 * Kind::none, not an error.
 */
#include "app/editor/blocks/editor_blocks_image_rules.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/ui_kit/ui_kit_picture_address.h"

namespace qv::editor {
namespace {
constexpr double kMinimumShare = 0.05;
constexpr int kMinimumSide = 16;
constexpr int kMaximumHeight = 4000;

// The number of a size text such as "12.5", or nothing when it does not read as one.
std::optional<double> numberOf(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string lowered(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // UTF-8 bytes become where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool imageStartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Compares whole path components, so "/data/ab" is not inside "/data/a", while the folder itself
// counts as inside. Just the folder is resolved here; path must already be canonical.
bool insideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
  if (error || base.empty()) return false;
  const auto [end, rest] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
  return end == base.end();
}
// The number of a size written as digits and dots, then after blanks its unit (which a plain
// number may leave out when unitOptional).
std::optional<double> measureIn(const std::string& text, std::string_view unit, bool unitOptional) {
  // For "12.5 px", digits is 4, the number is "12.5" and the rest becomes "px" once its blank is
  // dropped. A leading sign or blank gives 0 and is refused. With no unit the result is npos and
  // substr takes the whole text; an empty text then fails in numberOf().
  const std::size_t digits = text.find_first_not_of("0123456789.");
  if (digits == 0) return std::nullopt;
  const std::string number = text.substr(0, digits);
  std::string_view rest = digits == std::string::npos ? std::string_view() : std::string_view(text).substr(digits);
  while (!rest.empty() && g_ascii_isspace(rest.front())) rest.remove_prefix(1);
  if (rest != unit && !(unitOptional && rest.empty())) return std::nullopt;
  return numberOf(number);
}
}  // namespace

PictureBox pictureBoxFor(const std::optional<std::string>& width, const std::optional<std::string>& height,
                         int available, std::optional<std::pair<int, int>> natural) {
  // At least 1, so the clamps below keep a valid range when no width is available yet.
  const int room = std::max(1, available);
  PictureBox box;
  if (auto share = width ? measureIn(*width, "%", false) : std::nullopt) {
    // In a room of 600, "50%" gives 300, "2%" is raised to 5 % and gives 30, and "150%" is cut to
    // 600.
    box.width = static_cast<int>(std::lround(std::clamp(*share / 100, kMinimumShare, 1.0) * room));
  } else if (auto px = width ? measureIn(*width, "px", true) : std::nullopt) {
    // std::clamp needs its lower bound not above the upper one, so a room narrower than 16 is used
    // as it is.
    box.width = room < kMinimumSide ? room : static_cast<int>(std::lround(std::clamp(*px, 16.0, double(room))));
  }
  if (height) {
    if (auto px = measureIn(*height, "px", true)) {
      box.height = static_cast<int>(std::lround(std::clamp(*px, double(kMinimumSide), double(kMaximumHeight))));
    }
  }
  const bool knownShape = natural && natural->first > 0 && natural->second > 0;
  if (!box.width && !box.height) {
    if (!knownShape) return box;
    // A picture is shrunk to the room but not enlarged: 1200 x 800 in a room of 600 becomes 600 x
    // 400, and 300 x 200 stays as it is.
    box.width = std::min(natural->first, room);
    box.height = static_cast<int>(std::lround(double(*box.width) * natural->second / natural->first));
  } else if (!box.height && knownShape) {
    box.height = std::max(1, static_cast<int>(std::lround(double(*box.width) * natural->second / natural->first)));
  } else if (!box.width && knownShape) {
    // The width follows a given height but stops at the room; the height keeps its given value.
    box.width = std::min(room, std::max(1, static_cast<int>(std::lround(double(*box.height) * natural->first /
                                                                         natural->second))));
  }
  return box;
}

PictureSource pictureSourceOf(const std::string& address, const PictureAccess& access) {
  // A file: address in stored text is never read, wherever it points.
  if (imageStartsWith(lowered(address), "file:")) return {};
  // An address starting with "//" names a host, not a local path, so it goes straight on to the
  // web check.
  if (imageStartsWith(address, "/") && !imageStartsWith(address, "//")) {
    std::error_code error;
    // Resolving ".." and symbolic links first means the folder test sees the file that would
    // really be opened, and that resolved path is what gets returned. A path outside the folders
    // falls through to the web check.
    const std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::path(address), error);
    for (const std::filesystem::path& folder : access.folders) {
      if (!error && insideFolder(real, folder)) return {PictureSource::Kind::file, real.string()};
    }
  }
  if (std::optional<std::string> web = ui::pictureWebAddress(address, access.serverBase)) {
    return {PictureSource::Kind::network, *web};
  }
  return {};
}

std::string shownImageAddress(const RichEditorController& controller, const std::string& src) {
  const auto kept = controller.imageAttributes.find(src);
  if (kept != controller.imageAttributes.end() && kept->second.dataSrc && !kept->second.dataSrc->empty()) {
    return *kept->second.dataSrc;
  }
  return src;
}

std::string formatDimension(double value) {
  if (value == std::floor(value)) return std::to_string(static_cast<long long>(value));
  char text[32];
  // Halves are rounded up before printing: 12.25 becomes 12.3, where "%.1f" alone would usually
  // print 12.2. A value that rounds to a whole number keeps its decimal, so 12.96 gives "13.0".
  std::snprintf(text, sizeof text, "%.1f", std::floor(value * 10 + 0.5) / 10);
  return text;
}

}  // namespace qv::editor
