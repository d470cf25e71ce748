#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_mist_cache.h"
#include "app/ui_kit/ui_kit_scene_frame.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_timer.h"
#include "platform/clock/platform_clock.h"

namespace qv::ui {
namespace {

using core::ChatWallpaper;
using core::translateText;

constexpr std::int64_t kLoopMicros = static_cast<std::int64_t>(kSceneLoopSeconds * 1'000'000);
// How long a new size must stay before its mist is asked for: a resize drag passes through many
// sizes, each of which would be blurred for nothing.
constexpr std::int64_t kMistSettleMs = 150;

WallpaperScene makeScene(const SceneColours& colours, bool night, double sunX, double sunY) {
  WallpaperScene scene;
  scene.skyColors = colours.skyColors;
  scene.ridgeColors = colours.ridgeColors;
  scene.waterColors = colours.waterColors;
  scene.glowColor = colours.glowColor;
  scene.isNight = night;
  scene.sunX = sunX;
  scene.sunY = sunY;
  return scene;
}

// One preset's scene with its veil, painted over the whole area. It reads the animation, the dim
// and the theme from its backdrop at each paint, so only a new preset makes a new one. Its still
// layers are painted once per size, and the whole frame is kept, so a draw for what lies over the
// scene copies it; a step of the clock repaints only the moving parts that look different from
// what is on screen, where they were and where they are now.
class SceneArea : public Gtk::DrawingArea {
 public:
  SceneArea(const WallpaperBackdrop& owner, ChatWallpaper preset, WallpaperScene scene)
      : owner_(owner), preset_(preset), scene_(std::move(scene)), settling_(*this) {
    mistKept().connect(sigc::mem_fun(*this, &SceneArea::queue_draw));
  }

  // Areas texts stand on: the birds and the sun keep clear of them from the next frame on.
  void keepClear(const std::vector<SceneRect>& areas) {
    if (areas == scene_.keepClear) return;
    scene_.keepClear = areas;
    shown_.clear();
    frame_.changedAll();
    queue_draw();
  }

  // The clock stepped.
  void advance() {
    const int w = get_allocated_width(), h = get_allocated_height();
    if (w <= 0 || h <= 0) return;
    const int scale = get_scale_factor();
    std::vector<ScenePart> parts = WallpaperScenePainter(scene_, owner_.animationValue()).movingParts(w, h, scale);
    if (w != shownW_ || h != shownH_ || scale != shownScale_ || parts.size() != shown_.size()) {
      // A new size draws everything anew anyway.
      shown_ = std::move(parts);
      shownW_ = w;
      shownH_ = h;
      shownScale_ = scale;
      frame_.changedAll();
      queue_draw();
      return;
    }
    damage_.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] == shown_[i]) continue;
      for (const SceneRect& r : {shown_[i].bounds, parts[i].bounds}) damage_.push_back({r.x, r.y, r.width, r.height});
      shown_[i] = parts[i];
    }
    if (damage_.empty()) return;
    frame_.changed(damage_);
    // Made at once: a union rectangle by rectangle costs the square of their number.
    auto region = Cairo::Region::create(damage_);
    gtk_widget_queue_draw_region(GTK_WIDGET(gobj()), region->cobj());
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const int w = get_allocated_width(), h = get_allocated_height();
    const WallpaperScenePainter painter(scene_, owner_.animationValue(), mistBlurAt(w, h));
    // Without a veil the theme is not looked up: it costs a style lookup on every frame.
    const auto veil = owner_.dim() > 0 ? sceneVeil(preset_, owner_.dim(), owner_.dark()) : std::nullopt;
    frame_.paint(cr, painter, w, h, veil, still_);
    return true;
  }

 private:
  // The first size asks for its mist at once; a later one once it has stayed kMistSettleMs.
  MistBlur mistBlurAt(int w, int h) {
    if (paintedW_ < 0) {
      settledW_ = w;
      settledH_ = h;
    } else if (w != paintedW_ || h != paintedH_) {
      settling_.start(kMistSettleMs, [this] {
        settledW_ = paintedW_;
        settledH_ = paintedH_;
        queue_draw();
      });
    }
    paintedW_ = w;
    paintedH_ = h;
    return w == settledW_ && h == settledH_ ? MistBlur::cached : MistBlur::keptOnly;
  }

  const WallpaperBackdrop& owner_;
  ChatWallpaper preset_;
  WallpaperScene scene_;
  WallpaperSceneStill still_;
  WallpaperSceneFrame frame_;
  int paintedW_ = -1, paintedH_ = -1, settledW_ = -1, settledH_ = -1;
  Timer settling_;
  // The moving parts as the screen shows them, at the size they were worked out for.
  std::vector<ScenePart> shown_;
  int shownW_ = -1, shownH_ = -1, shownScale_ = 0;
  std::vector<Cairo::RectangleInt> damage_;  // kept between steps, so a step allocates nothing for it
};

}  // namespace

std::optional<WallpaperScene> wallpaperScene(ChatWallpaper preset) {
  static const WallpaperScene suong = makeScene(scene::suong, false, 0.72, 0.26);
  static const WallpaperScene lua = makeScene(scene::lua, false, 0.3, 0.3);
  static const WallpaperScene sen = makeScene(scene::sen, false, 0.62, 0.42);
  static const WallpaperScene dem = makeScene(scene::dem, true, 0.74, 0.2);
  switch (preset) {
    case ChatWallpaper::none:
      return std::nullopt;
    case ChatWallpaper::suong:
      return suong;
    case ChatWallpaper::lua:
      return lua;
    case ChatWallpaper::sen:
      return sen;
    case ChatWallpaper::dem:
      break;
  }
  return dem;
}

ChatWallpaper sceneForTimeSlot(core::LoginTimeSlot slot) {
  switch (slot) {
    case core::LoginTimeSlot::morning:
      return ChatWallpaper::suong;
    case core::LoginTimeSlot::noon:
    case core::LoginTimeSlot::afternoon:
      return ChatWallpaper::lua;
    case core::LoginTimeSlot::evening:
      return ChatWallpaper::sen;
    case core::LoginTimeSlot::lateNight:
      break;
  }
  return ChatWallpaper::dem;
}

std::optional<AppColor> sceneVeil(ChatWallpaper preset, double dim, bool dark) {
  if (preset == ChatWallpaper::none || dim <= 0) return std::nullopt;
  const bool night = preset == ChatWallpaper::dem;
  const AppColor colour = !dark && !night ? status::white : kDarkVeil;
  return colour.withOpacity(night ? dim * 0.45 : dim);
}

std::string wallpaperLabel(ChatWallpaper wallpaper) {
  switch (wallpaper) {
    case ChatWallpaper::none:
      return translateText("Không");
    case ChatWallpaper::suong:
      return translateText("Sương");
    case ChatWallpaper::lua:
      return translateText("Lụa");
    case ChatWallpaper::sen:
      return translateText("Sen");
    case ChatWallpaper::dem:
      break;
  }
  return translateText("Đêm");
}

double chatSceneDim(double dim, bool dark) { return dark ? std::clamp(dim + 0.25, 0.0, 0.85) : dim; }

WallpaperClock::WallpaperClock(Gtk::Widget& owner, std::function<void()> onTick)
    : owner_(owner), onTick_(std::move(onTick)), startMicros_(qv::clock().monotonicMicros()) {
  mapped_ = owner_.signal_map().connect([this] { watchWindow(); });
  unmapped_ = owner_.signal_unmap().connect([this] { watchWindow(); });
  watchWindow();
}

WallpaperClock::~WallpaperClock() {
  mapped_.disconnect();
  unmapped_.disconnect();
  windowState_.disconnect();
  setTicking(false);
}

void WallpaperClock::watchWindow() {
  windowState_.disconnect();
  auto* window = dynamic_cast<Gtk::Window*>(owner_.get_toplevel());
  if (owner_.get_mapped() && window) {
    windowState_ = window->signal_window_state_event().connect([this](GdkEventWindowState*) {
      updateTicking();
      return false;
    });
  }
  updateTicking();
}

void WallpaperClock::updateTicking() {
  const Gtk::Widget* top = owner_.get_toplevel();
  const auto gdkWindow = top ? top->get_window() : Glib::RefPtr<const Gdk::Window>();
  const bool minimised = gdkWindow && (gdkWindow->get_state() & Gdk::WINDOW_STATE_ICONIFIED);
  setTicking(owner_.get_mapped() && !minimised);
}

void WallpaperClock::setTicking(bool on) {
  if (on == ticking_) return;
  ticking_ = on;
  if (on) {
    // Shown again, it steps on the first frame, to the time it is then.
    stepOnNextFrame();
  } else {
    stopWaiting();
  }
}

void WallpaperClock::stepOnNextFrame() {
  if (tickId_ != 0) return;
  // GTK drops the callback itself when the widget is destroyed first; the notify tells us so.
  tickId_ = gtk_widget_add_tick_callback(
      owner_.gobj(),
      [](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
        auto* self = static_cast<WallpaperClock*>(data);
        self->step();
        // Until the next step, no frame is asked for on its account.
        self->timer_ = qv::clock().startTimer(1000 / kSceneStepsPerSecond, [self] {
          self->timer_ = 0;
          self->stepOnNextFrame();
        });
        return G_SOURCE_REMOVE;
      },
      this, [](gpointer data) { static_cast<WallpaperClock*>(data)->tickId_ = 0; });
}

void WallpaperClock::stopWaiting() {
  if (timer_ != 0) qv::clock().cancelTimer(std::exchange(timer_, 0));
  if (tickId_ != 0) gtk_widget_remove_tick_callback(owner_.gobj(), tickId_);
  tickId_ = 0;
}

void WallpaperClock::step() {
  const std::int64_t elapsed = qv::clock().monotonicMicros() - startMicros_;
  value_ = static_cast<double>(((elapsed % kLoopMicros) + kLoopMicros) % kLoopMicros) / static_cast<double>(kLoopMicros);
  if (onTick_) onTick_();
}

WallpaperBackdrop::WallpaperBackdrop(ChatWallpaper preset, bool animate, double dim)
    : preset_(preset), animate_(animate), dim_(dim) {
  fade_ = Gtk::make_managed<CrossFade>(kWallpaperFadeMs);
  fade_->set_hexpand(true);
  fade_->set_vexpand(true);
  add(*fade_);
  showPreset();
  if (animate_) startClock();
}

WallpaperBackdrop::~WallpaperBackdrop() { clock_.reset(); }

void WallpaperBackdrop::update(ChatWallpaper preset, bool animate, double dim) {
  const bool presetChanged = preset != preset_;
  const bool repaint = animate != animate_ || dim != dim_;
  preset_ = preset;
  dim_ = dim;
  if (animate != animate_) {
    // Without animation there is no clock, so turning it on always starts one from 0.
    animate_ = animate;
    if (animate_) {
      startClock();
    } else {
      clock_.reset();
    }
  }
  if (presetChanged) showPreset();
  if (repaint) repaintScenes();
}

void WallpaperBackdrop::setDarkTheme(std::optional<bool> dark) {
  if (dark == dark_) return;
  dark_ = dark;
  repaintScenes();
}

bool WallpaperBackdrop::dark() const { return dark_ ? *dark_ : isDarkAt(*this); }

std::optional<double> WallpaperBackdrop::animationValue() const {
  if (!clock_) return std::nullopt;
  return clock_->value();
}

void WallpaperBackdrop::startClock() {
  clock_ = std::make_unique<WallpaperClock>(*this, [this] {
    for (Gtk::Widget* child : fade_->get_children()) {
      if (auto* scene = dynamic_cast<SceneArea*>(child)) scene->advance();
    }
  });
}

void WallpaperBackdrop::showPreset() {
  const std::string key(core::enumName(preset_));
  const std::string before = fade_->current();
  // Only a change between two scenes fades; the empty box of none comes and goes at once.
  const bool fades = !before.empty() && before != "none" && key != "none";
  fade_->set_transition_type(fades ? Gtk::STACK_TRANSITION_TYPE_CROSSFADE : Gtk::STACK_TRANSITION_TYPE_NONE);
  const ChatWallpaper preset = preset_;
  fade_->show(key, [this, preset]() -> Gtk::Widget* {
    auto scene = wallpaperScene(preset);
    if (!scene) return Gtk::make_managed<Gtk::Box>();
    scene->keepClear = keepClear_;
    return Gtk::make_managed<SceneArea>(*this, preset, *scene);
  });
}

void WallpaperBackdrop::keepClear(std::vector<SceneRect> areas) {
  if (areas == keepClear_) return;
  keepClear_ = std::move(areas);
  for (Gtk::Widget* child : fade_->get_children()) {
    if (auto* scene = dynamic_cast<SceneArea*>(child)) scene->keepClear(keepClear_);
  }
}

void WallpaperBackdrop::repaintScenes() {
  for (Gtk::Widget* child : fade_->get_children()) child->queue_draw();
}

}  // namespace qv::ui
