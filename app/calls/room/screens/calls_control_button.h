// The round controls of a call: `CallControlButton` (50 x 50, or 72 x 50 when wide; a slash over
// the icon when off) and `CallPillButton` (42 high: icon and label on a colour, or a turning ring
// while busy; faded while insensitive).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_activatable_area.h"

namespace qv::calls {

struct CallControlStyle {
  bool highlighted = false;  // blue
  bool alert = false;        // white with a red icon
  bool off = false;          // red with a slash
  bool wide = false;
  std::optional<ui::AppColor> color;  // the background in place of the above
};

class CallControlButton : public ActivatableArea {
 public:
  CallControlButton(char32_t icon, const std::string& tooltip, std::function<void()> onTap,
                    CallControlStyle style = {});
  const CallControlStyle& style() const { return style_; }
  char32_t icon() const { return icon_; }
  ui::AppColor background() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  char32_t icon_;
  CallControlStyle style_;
  double ink_ = 0;
};

class CallPillButton : public ActivatableArea {
 public:
  CallPillButton(ui::AppColor color, char32_t icon, const std::string& label, std::function<void()> onTap);

  // While busy a small turning ring stands in the place of the icon and label.
  void setBusy(bool busy);
  bool busy() const { return tick_ != 0; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void drawBusyRing(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy);

  ui::AppColor color_;
  char32_t icon_;
  std::string label_;
  unsigned tick_ = 0;
};

}  // namespace qv::calls
