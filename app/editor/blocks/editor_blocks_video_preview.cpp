/*
 * Builds the card that stands for a video block in the editor: a poster tile above one small text
 * line. The constructor turns the block's stored width, ratio and align into a RatioTile, which
 * answers GTK's size requests and places the poster widget in the space it is given. Requests and
 * allocation share tileSize, so the height asked for a width is the height the poster gets.
 */
#include "app/editor/blocks/editor_blocks_video_preview.h"

#include <gtkmm/bin.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cstdlib>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_rich_video_preview.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::editor {
namespace {

constexpr int kMaxTileHeight = 420;
constexpr int kDefaultWidth = 800;

// Keeps its child at a ratio, no wider than a limit nor higher than 420 px, placed by an align.
class RatioTile : public Gtk::Bin {
 public:
  // Without a maxWidth the tile grows with its space until the height limit stops it. The ratio is
  // width divided by height and must be above zero.
  RatioTile(double ratio, std::optional<int> maxWidth, std::string align)
      : ratio_(ratio), maxWidth_(maxWidth), align_(std::move(align)) {}

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    // A minimum of 1 lets the tile shrink below the block's width in a narrow editor.
    minimum = 1;
    natural = maxWidth_.value_or(kDefaultWidth);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = tileSize(width).second;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = tileSize(maxWidth_.value_or(kDefaultWidth)).second;
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    Gtk::Widget* child = get_child();
    if (child == nullptr || !child->get_visible()) return;
    const auto [w, h] = tileSize(allocation.get_width());
    int x = allocation.get_x();
    // Any align other than left or right, an empty one included, centres the tile.
    if (align_ == "right") {
      x += allocation.get_width() - w;
    } else if (align_ != "left") {
      x += (allocation.get_width() - w) / 2;
    }
    Gtk::Allocation inner(x, allocation.get_y(), w, h);
    int minimum = 0, natural = 0;
    // The result is unused: GTK 3 expects a widget's preferred size to be asked before it is
    // allocated and warns otherwise.
    child->get_preferred_height_for_width(w, minimum, natural);
    child->size_allocate(inner);
  }

 private:
  std::pair<int, int> tileSize(int available) const {
    double w = std::max(1, available);
    if (maxWidth_) w = std::min<double>(w, *maxWidth_);
    double h = w / ratio_;
    // The width follows the capped height so that the ratio holds: 800 wide at 16:9 would be 450
    // high, and becomes 746 by 420.
    if (h > kMaxTileHeight) {
      h = kMaxTileHeight;
      w = h * ratio_;
    }
    return {std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h))};
  }

  double ratio_;
  std::optional<int> maxWidth_;
  std::string align_;
};

}  // namespace

std::string videoPreviewLine(const VideoBlock& block) {
  std::string line = videoSourceLabel(block.kind, block.isShort) + " · " + block.publicUrl();
  if (block.mode == "popup") line += " · " + core::translateText("Mở cửa sổ nổi");
  return line;
}

VideoBlockPreview::VideoBlockPreview(const VideoBlock& block, const ui::AppColor& textColour)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) {
  set_name("video-block");
  std::optional<int> width;
  if (block.width != "full") {
    char* end = nullptr;
    const long parsed = std::strtol(block.width.c_str(), &end, 10);
    // The whole text must be a positive number: "640" gives 640, while "640px" and "0" fall back
    // to 800.
    width = (end != block.width.c_str() && *end == '\0' && parsed > 0) ? static_cast<int>(parsed) : kDefaultWidth;
  }
  auto* tile = Gtk::make_managed<RatioTile>(videoRatioValue(block.ratio), width, block.align);
  tile->add(*Gtk::make_managed<ui::RichVideoPreview>(block.poster, block.caption));
  pack_start(*tile, Gtk::PACK_SHRINK);
  Gtk::Label* line = ui::makeText(videoPreviewLine(block), 11);
  line->set_xalign(0);
  line->set_ellipsize(Pango::ELLIPSIZE_END);
  auto css = Gtk::CssProvider::create();
  css->load_from_data("label { color: " + textColour.css() + "; }");
  line->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  pack_start(*line, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace qv::editor
