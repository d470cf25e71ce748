// How a video block shows inside the editor: its poster tile at the block's ratio, width and
// placement, and one line naming the source and the address a reader opens.
#pragma once

#include <gtkmm/box.h>

#include "app/editor/blocks/editor_blocks_video.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::editor {

class VideoBlockPreview : public Gtk::Box {
 public:
  VideoBlockPreview(const VideoBlock& block, const ui::AppColor& textColour);
};

// "YouTube · https://… · Mở cửa sổ nổi": the card's line under the tile.
std::string videoPreviewLine(const VideoBlock& block);

}  // namespace qv::editor
