// A small stand-in of the chat wallpaper dialog until the conversations bring theirs: the five
// choices as preview tiles, the motion switch and the veil slider, each change written straight
// to the root's wallpaper holder (which stores it).
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scale.h>

#include <array>
#include <utility>

#include "app/session/session_holders.h"
#include "app/shell/shell_dialogs.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "app/ui_kit/ui_kit_wallpaper_view.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {
namespace {

using core::ChatBackground;
using core::ChatWallpaper;
using ui::translateText;

// This order is also the order of the tiles and the index into frames_.
constexpr std::array<ChatWallpaper, 5> kChoices{ChatWallpaper::none, ChatWallpaper::suong, ChatWallpaper::lua,
                                                ChatWallpaper::sen, ChatWallpaper::dem};
constexpr int kTileWidth = 112;
constexpr int kTileHeight = 72;
// The strongest veil the setting allows.
constexpr double kMaxDim = 0.8;


// Changes go one way round: a control calls edit(), which writes the holder, and the holder's
// listener calls sync(), which draws the controls from the holder's value. The controls therefore
// keep no state of their own that could drift from what is stored.
class WallpaperPicker : public ui::SelfClosingWindow {
 public:
  WallpaperPicker(Gtk::Window* parent, std::shared_ptr<session::WallpaperNotifier> wallpaper)
      : wallpaper_(std::move(wallpaper)) {
    ui::prepareModalWindow(*this, parent);
    const std::string title = translateText("Hình nền chat");
    set_title(title);
    setAccessible(*this, title, AccessibleRole::dialog);
    // Brightness is taken once, from the parent or from this window when there is none; the tile
    // previews and frame colours built below keep it while the window is open.
    dark_ = ui::isDarkAt(parent ? static_cast<Gtk::Widget&>(*parent) : static_cast<Gtk::Widget&>(*this));
    const ui::AppPalette& palette = ui::AppPalette::forBrightness(dark_ ? ui::Brightness::dark : ui::Brightness::light);
    palette_ = &palette;

    auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
    root->set_border_width(20);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    header->pack_start(*ui::makeText(title, 16, 600), true, true);
    auto* close = Gtk::make_managed<Gtk::Button>(translateText("Đóng"));
    close->set_valign(Gtk::ALIGN_CENTER);
    close->signal_clicked().connect([this] { dismiss(); });
    header->pack_end(*close, false, false);
    root->pack_start(*header, false, false);

    auto* tiles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    for (std::size_t i = 0; i < kChoices.size(); ++i) tiles->pack_start(*makeTile(i), false, false);
    root->pack_start(*tiles, false, false);

    const ChatBackground& now = wallpaper_->value();
    // The callback changes only the motion field; the other settings pass through edit() as they
    // are.
    motion_ = Gtk::make_managed<ui::CompactSwitch>(
        now.animate, [this](bool on) { edit([on](ChatBackground& next) { next.animate = on; }); }, std::nullopt,
        translateText("Hiệu ứng chuyển động"));
    auto* motionRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    motionRow->pack_start(*ui::makeText(translateText("Hiệu ứng chuyển động"), 13), false, false);
    motion_->set_valign(Gtk::ALIGN_CENTER);
    motionRow->pack_end(*motion_, false, false);
    root->pack_start(*motionRow, false, false);

    auto* dimRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    dimRow->pack_start(*ui::makeText(translateText("Độ mờ"), 13), false, false);
    dim_ = Gtk::make_managed<Gtk::Scale>(Gtk::ORIENTATION_HORIZONTAL);
    dim_->set_range(0, kMaxDim);
    dim_->set_increments(0.05, 0.1);
    dim_->set_draw_value(false);
    // Set before the handler below is connected, so opening the window writes nothing back.
    dim_->set_value(now.dim);
    setAccessible(*dim_, translateText("Độ mờ"), AccessibleRole::slider);
    dim_->signal_value_changed().connect([this] {
      // set_value() in sync() emits this signal at once; without the check, showing a value would
      // write it to the holder again. It also matters for a stored value above the range: 0.9 is
      // shown as 0.8, and the stored 0.9 stays until the user moves the slider.
      if (syncing_) return;
      const double value = dim_->get_value();
      edit([value](ChatBackground& next) { next.dim = value; });
    });
    dimRow->pack_start(*dim_, true, true);
    root->pack_start(*dimRow, false, false);

    add(*root);
    // The 40 is the root's border of 20 px on both sides: 5 * (112 + 10) + 40 gives 650 px.
    set_default_size(kChoices.size() * (kTileWidth + 10) + 40, -1);
    // Listening and the first sync() come last because sync() uses the frames, the switch and the
    // slider, which must all exist by then.
    listening_ = wallpaper_->listen([this](const ChatBackground&) { sync(); });
    sync();
    show_all();
  }

 protected:
  // There is nothing to apply or undo on closing, since each change was written when it was made.
  void dismiss() override { finishWith([] {}); }

 private:
  // Builds the tile for kChoices[index] and records its frame in frames_, where sync() later draws
  // the border.
  Gtk::Widget* makeTile(std::size_t index) {
    const ChatWallpaper preset = kChoices[index];
    ChatBackground look;
    look.preset = preset;
    // The previews stay still and without a veil whatever the current settings are, so the tiles
    // differ only by their scene.
    look.animate = false;
    look.dim = 0;
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    auto* frame = Gtk::make_managed<Gtk::Box>();
    frame->set_size_request(kTileWidth, kTileHeight);
    auto* preview = Gtk::make_managed<ui::ChatWallpaperView>(look, dark_, true);
    frame->pack_start(*preview, true, true);
    box->pack_start(*frame, false, false);
    box->pack_start(*ui::makeText(ui::wallpaperLabel(preset), 12, 500), false, false);
    button->add(*box);
    setAccessible(*button, ui::wallpaperLabel(preset), AccessibleRole::toggleButton);
    button->signal_clicked().connect([this, preset] {
      edit([preset](ChatBackground& next) {
        next.preset = preset;
        next.image.reset();  // a scene chosen replaces an own photo
      });
    });
    frames_[index] = frame;
    return button;
  }

  // Works on a copy of the current value and sets it whole, so fields the change does not touch
  // survive. With a veil of 0.3 and motion on, switching motion off stores a veil of 0.3 and
  // motion off.
  void edit(const std::function<void(ChatBackground&)>& change) {
    ChatBackground next = wallpaper_->value();
    change(next);
    wallpaper_->set(std::move(next));
  }

  // Shows the holder's value: the chosen tile framed, the switch and the slider in place.
  void sync() {
    const ChatBackground& now = wallpaper_->value();
    syncing_ = true;
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
      // While an own photo is set no tile is chosen, even if the preset still names one of the
      // five: all the frames then get the 1 px border.
      const bool chosen = !now.image && now.preset == kChoices[i];
      const ui::AppColor edge = chosen ? palette_->accent : palette_->border;
      ui::applyCss(*frames_[i], "* { border: " + std::string(chosen ? "2px" : "1px") + " solid " + edge.css() +
                                    "; border-radius: 10px; background-color: " + palette_->page.css() + "; }");
    }
    if (motion_->value() != now.animate) motion_->setValue(now.animate);
    // After the user's own drag the slider already holds this value and is left alone; it moves
    // only for a change from elsewhere.
    if (dim_->get_value() != now.dim) dim_->set_value(now.dim);
    syncing_ = false;
  }

  std::shared_ptr<session::WallpaperNotifier> wallpaper_;
  bool dark_ = false;
  const ui::AppPalette* palette_ = nullptr;
  // Parallel to kChoices. Null until makeTile() has run for each index, which the constructor does
  // before the first sync().
  std::array<Gtk::Box*, kChoices.size()> frames_{};
  ui::CompactSwitch* motion_ = nullptr;
  Gtk::Scale* dim_ = nullptr;
  bool syncing_ = false;
  Subscription listening_;
};

}  // namespace

void showWallpaperPicker(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope) {
    g_warning("[shell] the wallpaper picker needs a view with a scope around its context");
    return;
  }
  auto wallpaper = scope->read(session::chatWallpaperProvider);
  // The cast gives null when the context is not inside a window; the picker then opens without a
  // parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // No pointer is kept here; the window's lifetime is left to SelfClosingWindow.
  new WallpaperPicker(parent, std::move(wallpaper));
}

}  // namespace qv::shell
