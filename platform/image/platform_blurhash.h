// Decoding of blurhash texts: a few colour components in base 83 that stand for a blurred picture
// until the picture itself is there.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qv::image {

// The picture of hash as RGB bytes, width x height pixels row by row (3 bytes a pixel); none when
// the text is not a blurhash (a character outside base 83, a length that does not match its
// component count) or a size is not above 0. punch scales the contrast, 1 keeps it.
std::optional<std::vector<std::uint8_t>> decodeBlurhash(std::string_view hash, int width, int height,
                                                        double punch = 1.0);

}  // namespace qv::image
