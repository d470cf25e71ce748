// The barrier a modal dialog stands on: a window over the whole of its parent painted black at
// an opacity (over a picture of the parent taken when it opened when there is no compositor, so
// it looks the same either way). Presses on it do nothing; the dialog goes on top of it.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/window.h>

namespace qv::ui {

// Paints the barrier over what cr holds: backdrop (when given) at the origin, then black at
// opacity.
void paintBarrier(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& backdrop, double opacity);

// A picture of window's content when the screen has no compositor (a barrier window cannot be
// translucent then), else nothing.
Glib::RefPtr<Gdk::Pixbuf> barrierBackdrop(Gtk::Window& window);

class DialogVeil : public Gtk::Window {
 public:
  // The editor dialogs' barrier: black at 0x42.
  static constexpr double kEditorOpacity = 0x42 / 255.0;

  DialogVeil(Gtk::Window& parent, double opacity);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double opacity_;
  Glib::RefPtr<Gdk::Pixbuf> backdrop_;
};

}  // namespace qv::ui
