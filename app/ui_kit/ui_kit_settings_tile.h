// The row of the settings pages: icon, title, explanation, optional extra content and a control,
// laid out by its width (the control below the texts under 440 px), lit up once when the settings
// search leads to it. Also the hover state of the chat wallpaper picker's preview tile.
#pragma once

#include <gtkmm/box.h>

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::ui {

// The key the settings search leads to, made known to every tile under ancestor (a settings
// window); an empty key leads nowhere. key must outlive the tiles under ancestor.
void setSettingsSearchKeyScope(Gtk::Widget& ancestor, ValueNotifier<std::string>& key);

struct SettingsTileFields {
  std::string title;
  std::optional<std::string> subtitle;
  Gtk::Widget* extra = nullptr;
  Gtk::Widget* trailing = nullptr;
  std::optional<char32_t> icon;
  Gtk::Widget* leading = nullptr;  // drawn in place of the icon when given
  std::optional<std::string> searchKey;  // the title when absent
};

class SettingsTile : public Gtk::Box {
 public:
  // A control below the texts under this width.
  static constexpr int kWideMinWidth = 440;
  explicit SettingsTile(SettingsTileFields fields);
  bool highlighted() const { return highlighted_; }
  bool revealed() const { return revealed_; }
  // Whether the control stands at the end of the row (false: below the texts).
  bool wideLayout() const;

 protected:
  void on_map() override;

 private:
  void compare(const std::string& key);
  void reveal();
  void scrollIntoView();
  void glideStep();
  std::optional<double> revealScroll();

  SettingsTileFields fields_;
  FillBox* fill_ = nullptr;
  Gtk::Widget* layout_ = nullptr;
  bool highlighted_ = false;
  bool revealed_ = false;
  bool listening_ = false;
  Subscription keyChanges_;
  Timer afterFrame_;
  Timer lightsOut_;
  Animation scroll_;
  double scrollFrom_ = 0;
};

// The preview tile of the wallpaper picker: hovered while the pointer is over it; the remove
// button (when the tile has one) is shown only then, and the picker draws the hover border by
// hovered().
class WallpaperTile : public HoverRegion {
 public:
  WallpaperTile(const std::string& name, Gtk::Widget& preview, std::function<void()> onChoose,
                Gtk::Widget* removeButton = nullptr);

 private:
  Gtk::Widget* removeButton_;
};

}  // namespace qv::ui
