/*
 * Keeps one wallpaper view alive inside a box and feeds it from the watched wallpaper holder on
 * each build.
 */
#include "app/chat/conversations/conversations_wallpaper_background.h"

#include <gtkmm/box.h>

#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_wallpaper_view.h"

namespace qv::chat {

ChatWallpaperBackground::ChatWallpaperBackground() {
  set_hexpand(true);
  set_vexpand(true);
}

Gtk::Widget* ChatWallpaperBackground::build() {
  const core::ChatBackground settings = watch(*scope().read(session::chatWallpaperProvider));
  const bool dark = ui::isDarkAt(*this);
  auto& page = keyed<Gtk::Box>("page", [&] {
    auto* box = Gtk::make_managed<Gtk::Box>();
    box->get_style_context()->add_class("qv-bg-page");
    wallpaper_ = Gtk::make_managed<ui::ChatWallpaperView>(settings, dark, false);
    box->pack_start(*wallpaper_, true, true);
    return box;
  });
  // The factory above runs while the "page" key has no widget yet, so on later builds this call is
  // what brings new settings or a changed brightness to the kept view.
  wallpaper_->update(settings, dark, false);
  return &page;
}

}  // namespace qv::chat
