// What image and gallery blocks lay over their pictures: the dark pill buttons of their tools and
// the amber badge of a missing alt text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <gtkmm/overlay.h>

#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::editor {

// Black at 62 %, 7 px corners, the glyph (13 px) and the label (11.5 px, 600), white unless a
// colour is given. Hovering darkens it and a press spreads a ripple from the pointer, each over
// 200 ms (timers on qv::clock()); at rest it is drawn without either.
class RichImagePill : public ui::HoverRegion {
 public:
  static constexpr std::int64_t kEaseMs = 200;

  RichImagePill(RichIcon icon, const std::string& label, std::function<void()> onTap,
                std::optional<ui::AppColor> colour = std::nullopt);
  // The opacity of the black fill drawn now.
  double shownFillOpacity() const;
  bool rippling() const { return ripple_.running(); }
  bool easing() const { return hover_.running(); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  // 0 at rest, 1 hovered.
  ui::Animation hover_;
  // 0 to 1 from the press; drawn only while it runs.
  ui::Animation ripple_;
  double pressX_ = 0, pressY_ = 0;
};

// The light red of the pills that delete.
inline constexpr ui::AppColor kDeletePillColour = ui::status::deleteOverPicture;

// Pictures under a 1.6 px accent frame with 6 px corners, drawn while framed() holds.
class FramedOverlay : public Gtk::Overlay {
 public:
  FramedOverlay(ui::AppColor accent, std::function<bool()> framed);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  ui::AppColor accent_;
  std::function<bool()> framed_;
};

// "Thiếu ALT" in white on amber; it takes no pointer events.
Gtk::Widget* missingAltBadge();

// Over a block's pictures, both hidden: the missing-alt badge at the bottom-left corner, and the
// pills editLabel and "Xoá" at the top-right one. remove runs once the pressed pill is done, as
// the block goes with it.
struct PictureTools {
  Gtk::Widget* badge = nullptr;
  Gtk::Widget* pills = nullptr;
};
PictureTools addPictureTools(Gtk::Overlay& stage, const std::string& editLabel, std::function<void()> edit,
                             std::function<void()> remove);

}  // namespace qv::editor
