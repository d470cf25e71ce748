/*
 * Builds a row of pills from keys and labels, marking the one whose key equals the given value.
 * That look is fixed while building: a tap only passes the key to onChanged and leaves value_ as
 * it was, so showing another choice takes a new PillToggle.
 */
#include "app/ui_kit/ui_kit_pill_toggle.h"

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

PillToggle::PillToggle(std::string value, const std::vector<std::pair<std::string, std::string>>& options,
                       std::function<void(const std::string& key)> onChanged)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), value_(std::move(value)) {
  set_name("pill-toggle");
  set_valign(Gtk::ALIGN_CENTER);
  auto* frame = Gtk::make_managed<PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 2,
      [](const AppPalette& p) { return BoxDecoration{p.softFill, p.border, 1, 16}; }, Padding{2, 2, 2, 2});
  for (const auto& [key, label] : options) {
    const bool on = key == value_;
    // The key is copied into the closure, since options need not outlive the constructor. A tap on
    // the pill already marked is reported too.
    auto* region = Gtk::make_managed<HoverRegion>(label, AccessibleRole::pushButton, [onChanged, key = key] {
      if (onChanged) onChanged(key);
    });
    region->set_name("pill-" + key);
    auto* pill = Gtk::make_managed<PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 0,
        [on](const AppPalette& p) {
          BoxDecoration look{on ? p.surface : status::clear, status::clear, 0, 14};
          if (on) look.shadow = BoxShadow{status::black.withOpacity(p.isDark ? 0.3 : 0.08), 1, 3};
          return look;
        },
        Padding{12, 4, 12, 4});
    pill->content().pack_start(*makeText(label, 12.5, on ? 500 : 400, on ? "qv-fg-text" : "qv-fg-muted"), false,
                               false);
    region->add(*pill);
    frame->content().pack_start(*region, false, false);
  }
  pack_start(*frame, false, false);
}

}  // namespace qv::ui
