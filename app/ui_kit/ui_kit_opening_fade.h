// A dialog's content coming in once it is first shown: from transparent and slightly smaller to
// whole over the duration (timers on qv::clock(), owned by the dialog's widget, so a dialog closed
// meanwhile takes the run with it). When the run ends the content is drawn exactly as without it.
#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>

#include "app/ui_kit/ui_kit_animation.h"

namespace qv::ui {

// The editor dialogs open in 100 ms.
inline constexpr std::int64_t kDialogOpeningMs = 100;

class OpeningFade {
 public:
  OpeningFade(Gtk::Widget& owner, std::int64_t durationMs);
  ~OpeningFade();
  OpeningFade(const OpeningFade&) = delete;
  OpeningFade& operator=(const OpeningFade&) = delete;

  // 0 before the owner is first shown, then up to 1, where it stays.
  double progress() const { return ease_.value(); }
  bool running() const { return ease_.running(); }
  // Paints what draw paints (the owner's drawing of width by height) at the fade's present stage.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height, const std::function<void()>& draw) const;

 private:
  Animation ease_;
  sigc::connection mapped_;
};

}  // namespace qv::ui
