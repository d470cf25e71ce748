// The editor's box: its background and rounded border, 1 px at rest and 1.6 px in the focus or
// accent colour, the change eased over 120 ms.
#pragma once

#include <gtkmm/box.h>

#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::editor {

class RichEditorFrame : public Gtk::Box {
 public:
  explicit RichEditorFrame(const ui::RichEditorTheme& theme);

  // Files dragged over win over the focus.
  void setState(bool active, bool dragOver);
  double borderWidth() const { return width_; }
  const ui::AppColor& borderColour() const { return colour_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool tick(const Glib::RefPtr<Gdk::FrameClock>& clock);

  ui::RichEditorTheme theme_;
  double width_ = 1;
  ui::AppColor colour_;
  double fromWidth_ = 1, toWidth_ = 1;
  ui::AppColor from_, to_;
  gint64 startUs_ = -1;
  guint tick_ = 0;
};

}  // namespace qv::editor
