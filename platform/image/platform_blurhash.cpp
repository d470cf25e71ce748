#include "platform/image/platform_blurhash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qv::image {
namespace {

constexpr std::string_view kDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#$%*+,-.:;=?@[]^_{|}~";

std::optional<int> decode83(std::string_view text) {
  int value = 0;
  for (char c : text) {
    const std::size_t digit = kDigits.find(c);
    if (digit == std::string_view::npos) return std::nullopt;
    value = value * 83 + static_cast<int>(digit);
  }
  return value;
}

double toLinear(int srgb) {
  const double v = srgb / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t toSrgb(double linear) {
  const double v = std::clamp(linear, 0.0, 1.0);
  const double srgb = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(srgb * 255));
}

double signedSquare(double v) { return std::copysign(v * v, v); }

using Colour = std::array<double, 3>;

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBlurhash(std::string_view hash, int width, int height, double punch) {
  if (width <= 0 || height <= 0 || hash.size() < 6) return std::nullopt;
  const std::optional<int> sizeFlag = decode83(hash.substr(0, 1));
  const std::optional<int> quantisedMaximum = decode83(hash.substr(1, 1));
  if (!sizeFlag || !quantisedMaximum) return std::nullopt;
  const int columns = *sizeFlag % 9 + 1;
  const int rows = *sizeFlag / 9 + 1;
  if (hash.size() != static_cast<std::size_t>(4 + 2 * columns * rows)) return std::nullopt;
  const double maximum = (*quantisedMaximum + 1) / 166.0 * punch;

  std::vector<Colour> colours(static_cast<std::size_t>(columns * rows));
  const std::optional<int> dc = decode83(hash.substr(2, 4));
  if (!dc) return std::nullopt;
  colours[0] = {toLinear(*dc >> 16), toLinear((*dc >> 8) & 255), toLinear(*dc & 255)};
  for (std::size_t i = 1; i < colours.size(); ++i) {
    const std::optional<int> ac = decode83(hash.substr(4 + i * 2, 2));
    if (!ac) return std::nullopt;
    colours[i] = {signedSquare((*ac / (19 * 19) - 9) / 9.0) * maximum,
                  signedSquare((*ac / 19 % 19 - 9) / 9.0) * maximum, signedSquare((*ac % 19 - 9) / 9.0) * maximum};
  }

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Colour sum{0, 0, 0};
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
          const double basis = std::cos(std::numbers::pi * x * i / width) * std::cos(std::numbers::pi * y * j / height);
          const Colour& c = colours[static_cast<std::size_t>(i + j * columns)];
          for (int k = 0; k < 3; ++k) sum[k] += c[k] * basis;
        }
      }
      for (int k = 0; k < 3; ++k) pixels[at++] = toSrgb(sum[k]);
    }
  }
  return pixels;
}

}  // namespace qv::image
