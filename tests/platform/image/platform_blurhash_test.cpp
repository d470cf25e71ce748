#include "platform/image/platform_blurhash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qv::image {
namespace {

TEST(Blurhash, OneComponentIsOneColourEverywhere) {
  // "00" (one component, no contrast) and the colour as four base-83 digits.
  const auto pixels = decodeBlurhash("00TI:j", 5, 3);
  ASSERT_TRUE(pixels.has_value());
  ASSERT_EQ(pixels->size(), 5u * 3 * 3);
  for (std::size_t i = 0; i < pixels->size(); i += 3) {
    EXPECT_EQ((*pixels)[i], 255);
    EXPECT_EQ((*pixels)[i + 1], 0);
    EXPECT_EQ((*pixels)[i + 2], 0);
  }
}

TEST(Blurhash, AComplexHashAveragesToItsBaseColour) {
  // Four by three components whose base colour is 151, 150, 149.
  const auto pixels = decodeBlurhash("LEHV6nWB2yk8pyo0adR*.7kCMdnj", 32, 32);
  ASSERT_TRUE(pixels.has_value());
  long sums[3] = {0, 0, 0};
  for (std::size_t i = 0; i < pixels->size(); ++i) sums[i % 3] += (*pixels)[i];
  const long expected[3] = {151, 150, 149};
  for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(sums[k] / (32 * 32) - expected[k]), 16) << k;
  // The components make it a picture, not a plain fill.
  EXPECT_NE((*pixels)[0], (*pixels)[(31 * 32 + 31) * 3]);
}

TEST(Blurhash, TextsThatAreNoBlurhashDecodeToNothing) {
  const std::pair<std::string, int> cases[] = {
      {"", 4},                              // empty
      {"00TI:", 4},                         // too short
      {"00TI:j1", 4},                       // longer than its one component
      {"LEHV6nWB2yk8pyo0adR*.7kCMdn", 4},   // one character missing
      {"00TI\"j", 4},                       // a character outside base 83
      {"00TI:j", 0},                        // no pixels asked
  };
  for (const auto& [hash, size] : cases) EXPECT_FALSE(decodeBlurhash(hash, size, size).has_value()) << hash;
}

}  // namespace
}  // namespace qv::image
