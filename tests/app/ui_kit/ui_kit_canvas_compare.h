// Comparing two painted canvases pixel by pixel.
#pragma once

#include <cairomm/surface.h>

#include <algorithm>
#include <cstdlib>

namespace qv::test {

// The largest difference of one channel between two canvases of the same size and format.
inline int largestDifference(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b) {
  a->flush();
  b->flush();
  int largest = 0;
  for (int y = 0; y < a->get_height(); ++y) {
    const unsigned char* p = a->get_data() + y * a->get_stride();
    const unsigned char* q = b->get_data() + y * b->get_stride();
    for (int x = 0; x < a->get_width() * 4; ++x) largest = std::max(largest, std::abs(p[x] - q[x]));
  }
  return largest;
}

}  // namespace qv::test
