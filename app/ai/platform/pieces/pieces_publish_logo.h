// The small square logo of a publishing target: the platform's brand colour with its letter, or
// the web site glyph.
#pragma once

#include <string>

#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::ai {

struct PublishTargetStyle {
  ui::AppColor colour;
  std::string letter;
};
// facebook, zalo, instagram, threads and wordpress by their brands; any other key "⌂" on sky blue.
PublishTargetStyle publishTargetStyle(const std::string& platform);

class PublishTargetLogo : public ui::PaintedBox {
 public:
  PublishTargetLogo(const std::string& platform, int size);
};

}  // namespace qv::ai
