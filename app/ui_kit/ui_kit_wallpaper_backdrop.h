// The landscape backdrop of the chat pane and the sign-in and lock screens: the scene of a preset
// under its veil, cross-fading when the preset changes, with the 120 s animation clock while
// animated.
//
//   auto* backdrop = Gtk::make_managed<qv::ui::WallpaperBackdrop>(qv::core::ChatWallpaper::dem, true, 0);
//   backdrop->update(qv::core::ChatWallpaper::sen, true, 0);  // fades to the lotus pond over 900 ms
#pragma once

#include <gtkmm/bin.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/core_enums.h"
#include "app/ui_kit/ui_kit_painter_scene.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/clock/platform_clock.h"

namespace qv {
class CrossFade;
}

namespace qv::ui {

// How long a change of scene fades.
inline constexpr int kWallpaperFadeMs = 900;
// The veil of dark themes, of the night scene and of an own photo in a dark theme.
inline constexpr AppColor kDarkVeil = scene::darkVeil;

// The scene palette of a preset; none for ChatWallpaper::none.
std::optional<WallpaperScene> wallpaperScene(core::ChatWallpaper preset);
// The scene behind the sign-in and lock screens at a time of day.
core::ChatWallpaper sceneForTimeSlot(core::LoginTimeSlot slot);
// The translated name of a scene ("Sương" ...; "Không" for none).
std::string wallpaperLabel(core::ChatWallpaper wallpaper);

// The veil over a scene: white in a light theme unless the scene is the night one, else the dark veil;
// at dim (dim x 0.45 over the night scene); none when dim is 0 or less, or without a scene.
std::optional<AppColor> sceneVeil(core::ChatWallpaper preset, double dim, bool dark);
// The veil strength a chat pane asks of the scene: in a dark theme dim + 0.25 within 0 .. 0.85.
double chatSceneDim(double dim, bool dark);

// How often an animated scene steps. Its fastest part, a bird's wing tip, moves about a pixel
// from one step to the next, most of it far less; each step costs the window a frame.
inline constexpr int kSceneStepsPerSecond = 20;

// The repeating animation clock: 0 to 1 over 120 s and again from 0, with the time taken from
// qv::clock(). It steps on a frame of the owner's frame clock (a tick callback) once a timer of
// 1 / kSceneStepsPerSecond has run out after the step before, so the frames in between cost
// nothing. It ticks only while the owner is mapped and its window is not minimised, so a hidden
// screen costs nothing; the time runs on. Removed with the object.
class WallpaperClock {
 public:
  // onTick runs after each step, to repaint.
  WallpaperClock(Gtk::Widget& owner, std::function<void()> onTick);
  ~WallpaperClock();
  WallpaperClock(const WallpaperClock&) = delete;
  WallpaperClock& operator=(const WallpaperClock&) = delete;

  // The value at the last tick (0 until the first one).
  double value() const { return value_; }
  // Reads the clock now (the tick callback does this on the frames it steps).
  void step();
  // Whether it steps now (on the next frame, or on a frame once its timer has run out).
  bool ticking() const { return ticking_; }

 private:
  void watchWindow();
  void updateTicking();
  void setTicking(bool on);
  void stepOnNextFrame();
  void stopWaiting();

  Gtk::Widget& owner_;
  std::function<void()> onTick_;
  std::int64_t startMicros_;
  double value_ = 0;
  bool ticking_ = false;
  unsigned tickId_ = 0;
  TimerId timer_ = 0;
  sigc::connection mapped_, unmapped_, windowState_;
};

class WallpaperBackdrop : public Gtk::Bin {
 public:
  WallpaperBackdrop(core::ChatWallpaper preset, bool animate, double dim);
  ~WallpaperBackdrop() override;

  // New inputs, as a rebuild gives them: another preset cross-fades to its scene; animate on makes
  // a clock (from 0) when there is none, off drops it; dim takes effect at the next paint.
  void update(core::ChatWallpaper preset, bool animate, double dim);
  // The theme the veil follows: none (the default) for the theme in force at this widget.
  void setDarkTheme(std::optional<bool> dark);
  // Areas (in this widget's pixels) where texts stand on the scene: birds and the sun keep clear.
  void keepClear(std::vector<SceneRect> areas);

  core::ChatWallpaper preset() const { return preset_; }
  bool animate() const { return animate_; }
  double dim() const { return dim_; }
  bool dark() const;
  // The clock's value, or none without a clock.
  std::optional<double> animationValue() const;
  // The clock, or none without animation.
  const WallpaperClock* animationClock() const { return clock_.get(); }
  // The veil drawn now over the scene.
  std::optional<AppColor> veil() const { return sceneVeil(preset_, dim_, dark()); }
  // The cross-fade holding one child per preset shown ("none" for the empty box).
  CrossFade& fade() { return *fade_; }

 private:
  void startClock();
  void showPreset();
  void repaintScenes();

  core::ChatWallpaper preset_;
  bool animate_;
  double dim_;
  std::optional<bool> dark_;
  std::vector<SceneRect> keepClear_;
  CrossFade* fade_ = nullptr;
  std::unique_ptr<WallpaperClock> clock_;
};

}  // namespace qv::ui
