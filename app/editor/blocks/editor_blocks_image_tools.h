// What image and gallery blocks lay over their pictures: the dark pill buttons of their tools and
// the amber badge of a missing alt text.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtkmm/overlay.h>

#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::editor {

// Black at 62 %, 7 px corners, the glyph (13 px) and the label (11.5 px, 600), white unless a
// colour is given.
class RichImagePill : public ui::HoverRegion {
 public:
  RichImagePill(RichIcon icon, const std::string& label, std::function<void()> onTap,
                std::optional<ui::AppColor> colour = std::nullopt);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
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
