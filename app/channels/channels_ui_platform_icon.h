// A channel platform's icon at a size: its picture, or its badge text on a square of its colour.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

#include <string>

#include "app/channels/channels_platform_table.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::channels {

ui::AppColor platformColour(PlatformColour colour);

class PlatformIcon : public Gtk::DrawingArea {
 public:
  // size: the width and height in px.
  PlatformIcon(const std::string& key, double size);

  const ChannelPlatformStyle& style() const { return style_; }
  double size() const { return size_; }
  // The corner radius of the picture's clip or of the badge's square.
  double cornerRadius() const;
  // The badge text's size in px (0 for a picture).
  double badgeTextSize();
  bool showsPicture() const { return static_cast<bool>(picture_); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void loadPicture();

  ChannelPlatformStyle style_;
  double size_;
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  bool pictureFailed_ = false;
};

}  // namespace qv::channels
