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

// Black at opacity over all that cr covers.
void paintDim(const Cairo::RefPtr<Cairo::Context>& cr, double opacity);

// A picture of window's content when the screen has no compositor (a barrier window cannot be
// translucent then), else nothing.
Glib::RefPtr<Gdk::Pixbuf> barrierBackdrop(Gtk::Window& window);

// While dialog is mapped, parent paints the barrier over itself and a soft shadow around the
// dialog's place, and the dialog a 1 px edge: the card look of a modal dialog, drawn by the two
// windows themselves so it needs neither a compositor nor a window of its own. Nothing over a
// DialogVeil, which is the barrier already.
void standOnParent(Gtk::Window& dialog, Gtk::Window& parent);

// A small dialog opened by a control (a picker under its field or toolbar button) goes just
// below the control that was pressed or has the focus now, or above it where there is no room
// below, kept within parent; without such a control in parent it stays centred. Call once its
// content is in place.
void placeUnderOpeningControl(Gtk::Window& dialog, Gtk::Window& parent);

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
