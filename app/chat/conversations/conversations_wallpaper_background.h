// The chat wallpaper behind the message list and the empty chat pane: the root's current
// wallpaper on the page colour, in the theme's brightness. A change of the wallpaper updates the
// same view, so a running scene is not started again.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class ChatWallpaperView;
}

namespace qv::chat {

class ChatWallpaperBackground : public View {
 public:
  ChatWallpaperBackground();
  // The view painting the wallpaper, once built.
  ui::ChatWallpaperView* wallpaper() const { return wallpaper_; }

 protected:
  Gtk::Widget* build() override;

 private:
  ui::ChatWallpaperView* wallpaper_ = nullptr;
};

}  // namespace qv::chat
