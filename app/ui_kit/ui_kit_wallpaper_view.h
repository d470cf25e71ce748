// What stands behind a chat's messages: the user's own photo under its veil when the file exists,
// else the landscape backdrop of the chosen preset. Whether the file exists is asked, and the
// photo decoded (once for every view of it), off the interface thread.
//
//   auto* wallpaper = Gtk::make_managed<qv::ui::ChatWallpaperView>(settings, isDarkAt(*pane), false);
//   wallpaper->update(newSettings, dark, false);  // after the wallpaper holder changed
#pragma once

#include <cairomm/surface.h>
#include <gtkmm/bin.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/core_app_state.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

class WallpaperBackdrop;

// The width preview tiles decode their photo at, in logical px (times the scale factor).
inline constexpr int kWallpaperThumbnailWidth = 240;

// The inputs the backdrop gets when there is no photo: the preset, animate unless a thumbnail,
// the dim by the theme (chatSceneDim).
struct BackdropInputs {
  core::ChatWallpaper preset;
  bool animate;
  double dim;
  bool operator==(const BackdropInputs&) const = default;
};
BackdropInputs backdropInputsFor(const core::ChatBackground& settings, bool dark, bool thumbnail);
// The veil over an own photo: the dark veil in a dark theme, else white, at dim (also at 0).
AppColor photoVeil(double dim, bool dark);

class ChatWallpaperView : public Gtk::Bin {
 public:
  enum class Shown {
    checking,  // asking whether the photo's file exists
    photo,     // the photo (once decoded; nothing where it cannot be) under its veil
    scene,     // the backdrop
  };

  ChatWallpaperView(core::ChatBackground settings, bool dark, bool thumbnail);
  ~ChatWallpaperView() override;

  // New inputs, as a rebuild gives them. The photo's file is checked again when it is set (a
  // file deleted since shows the scene); only the scene's inputs changing keeps the backdrop.
  void update(core::ChatBackground settings, bool dark, bool thumbnail);

  Shown shown() const { return shown_; }
  // The backdrop while the scene shows.
  WallpaperBackdrop* backdrop() const { return backdrop_; }
  // The photo's decoded size in px, once decoded.
  std::optional<std::pair<int, int>> photoSize() const;
  // The decoded photo, once decoded: one surface for every view of the photo at one width.
  Cairo::RefPtr<Cairo::ImageSurface> photo() const;
  const core::ChatBackground& settings() const { return settings_; }
  bool dark() const { return dark_; }

 private:
  struct Photo;
  struct Request;
  void check();
  void showScene();
  void showPhoto();
  void decode();
  void setChild(Gtk::Widget* child);
  void cancelRequest();

  core::ChatBackground settings_;
  bool dark_;
  bool thumbnail_;
  Shown shown_ = Shown::checking;
  WallpaperBackdrop* backdrop_ = nullptr;
  std::shared_ptr<Photo> photo_;
  std::shared_ptr<Request> request_;
};

}  // namespace qv::ui
