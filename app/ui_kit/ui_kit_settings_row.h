// The tile of the settings pages (SettingsTile): icon, title, explanation, optional extra and a control,
// laid out by its width (the control below the texts under 440 px of inner width, else at most
// 360 px at the right; a switch, narrower than any text column, stays at the right), revealed once
// when the nearest SettingsRevealScope names it.
#pragma once

#include <gtkmm/box.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_timer.h"

namespace Gtk {
class ScrolledWindow;
}

namespace qv::ui {

// Placed by the settings window around the shown page: the name of the row to reveal (none when
// absent). Rows below it find it when they are first shown and hear every later label.
class SettingsRevealScope : public Gtk::Box {
 public:
  SettingsRevealScope(std::optional<std::string> revealLabel, Gtk::Widget& child);
  const std::optional<std::string>& revealLabel() const { return label_.value(); }
  // A different label reaches the rows below that have not answered a reveal yet.
  void setRevealLabel(std::optional<std::string> label);
  ValueNotifier<std::optional<std::string>>& label() { return label_; }

 private:
  ValueNotifier<std::optional<std::string>> label_;
};

struct SettingsTileFields {
  std::string title;                    // translated
  std::optional<std::string> subtitle;  // translated
  Gtk::Widget* extra = nullptr;         // under the subtitle, as a rule a SettingsPathText
  Gtk::Widget* trailing = nullptr;      // the row's control
  std::optional<char32_t> icon;
  std::optional<std::string> searchKey;  // the reveal name; the title when absent
  Gtk::Widget* leading = nullptr;        // drawn in place of the icon when given
};

class SettingsTile : public Gtk::Box {
 public:
  // Inner width from which the control stands at the right.
  static constexpr int kWideMinWidth = 440;
  explicit SettingsTile(SettingsTileFields fields);
  bool highlighted() const { return highlighted_; }
  bool revealed() const { return revealed_; }
  // Whether the control stands at the end of the row (false: below the texts).
  bool wideLayout() const;

 protected:
  void on_map() override;

 private:
  void compare(const std::optional<std::string>& label);
  void reveal();
  void glideStep();

  struct Glide {
    Gtk::ScrolledWindow* scroller;
    double from;
  };
  SettingsTileFields fields_;
  bool switchControl_;
  FillBox* fill_ = nullptr;
  Gtk::Widget* layout_ = nullptr;
  bool highlighted_ = false;
  bool revealed_ = false;
  bool listening_ = false;
  std::vector<Glide> glides_;
  Subscription labelChanges_;
  Timer afterFrame_;
  Timer lightsOut_;
  Animation scroll_;
};

}  // namespace qv::ui
