/*
 * Darkens the parent of a modal dialog in one of two ways: with a window laid over the parent, or
 * with drawing hooked into the signals of the parent and the dialog. Both dim through the same
 * routine, so the tone depends on the opacity passed in. The hooked form stores nothing: a redraw
 * of the parent asks whether the dialog is mapped and where it lies, and the dialog's map, unmap
 * and configure signals ask for that redraw. A last routine places a dialog beside the control
 * that opened it, working in parent coordinates and adding the parent's screen origin at the end.
 */
#include "app/ui_kit/ui_kit_dialog_veil.h"

#include <gdkmm/general.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_modal_stack.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_ring_shadow.h"

namespace qv::ui {

void paintBarrier(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& backdrop, double opacity) {
  cr->save();
  // SOURCE replaces what the surface held, alpha included, so repeated draws do not add up. The
  // black then needs OVER, or it would replace the picture instead of tinting it.
  cr->set_operator(Cairo::OPERATOR_SOURCE);
  if (backdrop) {
    Gdk::Cairo::set_source_pixbuf(cr, backdrop, 0, 0);
  } else {
    setSource(cr, status::clear);
  }
  cr->paint();
  cr->set_operator(Cairo::OPERATOR_OVER);
  paintDim(cr, opacity);
  cr->restore();
}

void paintDim(const Cairo::RefPtr<Cairo::Context>& cr, double opacity) {
  setSource(cr, status::black.withOpacity(opacity));
  cr->paint();
}

Glib::RefPtr<Gdk::Pixbuf> barrierBackdrop(Gtk::Window& window) {
  auto gdkWindow = window.get_window();
  // Without a GDK window there are no pixels to read, and with a compositor no picture is needed.
  // Both give an empty pointer, which paintBarrier() takes as its cue to clear instead.
  if (!gdkWindow || window.get_screen()->is_composited()) return {};
  return Gdk::Pixbuf::create(gdkWindow, 0, 0, gdkWindow->get_width(), gdkWindow->get_height());
}

namespace {

// How far the shadow reaches beyond the dialog, and how far down it falls.
constexpr int kShadowReach = 14;
constexpr int kShadowDrop = 4;

int cornerRadius(Gtk::Widget& widget) {
  int radius = 0;
  auto context = widget.get_style_context();
  gtk_style_context_get(context->gobj(), static_cast<GtkStateFlags>(context->get_state()), "border-radius", &radius, nullptr);
  return radius;
}

// The dialog's place in parent's coordinates, or none while either has no window.
std::optional<Gdk::Rectangle> placeIn(Gtk::Window& dialog, Gtk::Window& parent) {
  if (!dialog.get_window() || !parent.get_window()) return std::nullopt;
  int dialogX = 0, dialogY = 0, parentX = 0, parentY = 0;
  dialog.get_window()->get_origin(dialogX, dialogY);
  parent.get_window()->get_origin(parentX, parentY);
  // Both origins are screen positions, so their difference is the place in the parent: a dialog at
  // 500,300 over a parent at 200,100 lies at 300,200.
  return Gdk::Rectangle(dialogX - parentX, dialogY - parentY, dialog.get_width(), dialog.get_height());
}

void paintShadow(const Cairo::RefPtr<Cairo::Context>& cr, const Gdk::Rectangle& place, double radius) {
  // All of the dialog but its rounded corners covers the shadow whole.
  const int inset = static_cast<int>(std::ceil(std::max(0.0, radius)));
  RingShadow shadow;
  shadow.place = place;
  shadow.reach = kShadowReach;
  shadow.drop = kShadowDrop;
  shadow.radius = radius;
  // A 400 by 300 dialog with radius 12 covers 376 by 276, starting 12 px in. A dialog smaller than
  // twice the inset gets zero, not a negative size.
  shadow.covered = Gdk::Rectangle(place.get_x() + inset, place.get_y() + inset,
                                  std::max(0, place.get_width() - 2 * inset), std::max(0, place.get_height() - 2 * inset));
  // Rings growing outwards, each a little fainter: a blur without a blur.
  paintRingShadow(cr, shadow, [](int ring) {
    // Dividing by one more than the reach keeps the strength above zero at ring 14: ring 0 gets
    // 0.16 / 3, about 0.053, and ring 14 about 0.0036.
    const double strength = 0.16 * (1.0 - static_cast<double>(ring) / (kShadowReach + 1));
    return status::black.withOpacity(strength / 3);
  });
}

}  // namespace

void standOnParent(Gtk::Window& dialog, Gtk::Window& parent) {
  if (dynamic_cast<DialogVeil*>(&parent) != nullptr) return;
  // After the parent's own drawing, so the barrier lies over all its content.
  parent.signal_draw().connect(
      sigc::track_obj(
          [&dialog, &parent](const Cairo::RefPtr<Cairo::Context>& cr) {
            // The hook lasts as long as the dialog object, so a hidden dialog must leave the
            // parent undimmed.
            if (!dialog.get_mapped()) return false;
            cr->save();
            paintDim(cr, DialogVeil::kEditorOpacity);
            if (const std::optional<Gdk::Rectangle> place = placeIn(dialog, parent)) {
              paintShadow(cr, *place, cornerRadius(dialog));
            }
            cr->restore();
            return false;
          },
          dialog),
      true);
  // The screens under the dialog hear of it (a drawer closes, a pane's own scrim steps aside).
  dialog.signal_map().connect(sigc::track_obj(
      [&parent] {
        parent.queue_draw();
        reportDialogOver(parent, true);
      },
      parent));
  dialog.signal_unmap().connect(sigc::track_obj(
      [&parent] {
        parent.queue_draw();
        reportDialogOver(parent, false);
      },
      parent));
  // A dialog that moves or grows (one that fits its content) takes its shadow along.
  dialog.signal_configure_event().connect(
      sigc::track_obj([&parent](GdkEventConfigure*) { parent.queue_draw(); return false; }, parent), false);
  dialog.signal_draw().connect(
      [&dialog](const Cairo::RefPtr<Cairo::Context>& cr) {
        const double radius = cornerRadius(dialog);
        setSource(cr, AppPalette::of(dialog).border);
        cr->set_line_width(1);
        // Set half a pixel in, the 1 px line fills whole pixels instead of smearing over two; the
        // radius shrinks by the same half.
        roundedRect(cr, 0.5, 0.5, dialog.get_width() - 1, dialog.get_height() - 1, std::max(0.0, radius - 0.5));
        cr->stroke();
        return false;
      },
      true);
}

namespace {

// The control the event being handled now went to (a click's button), else parent's focus.
Gtk::Widget* openingControl(Gtk::Window& parent) {
  if (GdkEvent* event = gtk_get_current_event()) {
    GtkWidget* target = gtk_get_event_widget(event);
    // GTK hands out a copy of the event that must be freed here, so the type is read first.
    const GdkEventType type = event->type;
    gdk_event_free(event);
    // A press on bare window ground has the window itself as target. That case and key events fall
    // through to the focus widget.
    if (target != nullptr && !GTK_IS_WINDOW(target) && (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE)) {
      return Glib::wrap(target);
    }
  }
  return parent.get_focus();
}

}  // namespace

void placeUnderOpeningControl(Gtk::Window& dialog, Gtk::Window& parent) {
  Gtk::Widget* control = openingControl(parent);
  int x = 0, y = 0, originX = 0, originY = 0;
  if (control == nullptr || control->get_toplevel() != &parent || !parent.get_window() ||
      !control->translate_coordinates(parent, 0, 0, x, y)) {
    return;
  }
  parent.get_window()->get_origin(originX, originY);
  int minimumWidth = 0, width = 0, minimumHeight = 0, height = 0;
  // Measured from the natural size and the size request, so no allocation is needed; an unset
  // request is -1 and loses to the natural size.
  dialog.get_preferred_width(minimumWidth, width);
  dialog.get_preferred_height(minimumHeight, height);
  int requestWidth = -1, requestHeight = -1;
  dialog.get_size_request(requestWidth, requestHeight);
  width = std::max(width, requestWidth);
  height = std::max(height, requestHeight);
  constexpr int kGap = 6, kInset = 8;
  const int parentWidth = parent.get_allocated_width(), parentHeight = parent.get_allocated_height();
  // A dialog that cannot keep the inset on both sides stays where it was. The clamp below relies
  // on this, as its lower bound must not exceed its upper one.
  if (width + 2 * kInset > parentWidth || height + 2 * kInset > parentHeight) return;
  const int below = y + control->get_allocated_height() + kGap, above = y - kGap - height;
  int top = below;
  // In a parent 600 high, a control at y 500 and 30 high gives below = 536. A dialog 200 high
  // would end at 736, past 592, so it goes to 500 - 6 - 200 = 294. If that were under 8 it would
  // rest on the bottom inset.
  if (below + height > parentHeight - kInset) top = above >= kInset ? above : parentHeight - kInset - height;
  const int left = std::clamp(x, kInset, parentWidth - kInset - width);
  // Turns off centring on the parent, which would compete with the explicit move.
  dialog.set_position(Gtk::WIN_POS_NONE);
  dialog.move(originX + left, originY + top);
}

DialogVeil::DialogVeil(Gtk::Window& parent, double opacity) : opacity_(opacity) {
  set_name("dialog-veil");
  set_decorated(false);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  set_app_paintable(true);
  set_skip_taskbar_hint(true);
  set_accept_focus(false);
  set_transient_for(parent);
  auto screen = get_screen();
  if (screen->is_composited()) {
    // The visual has to be set before the window is realised, so before the show() at the end.
    if (auto visual = screen->get_rgba_visual()) gtk_widget_set_visual(GTK_WIDGET(gobj()), visual->gobj());
  }
  // Taken before show(), so the veil cannot appear in its own picture.
  backdrop_ = barrierBackdrop(parent);
  if (auto gdkWindow = parent.get_window()) {
    int x = 0, y = 0;
    gdkWindow->get_origin(x, y);
    move(x, y);
  }
  const int width = std::max(1, parent.get_allocated_width()), height = std::max(1, parent.get_allocated_height());
  set_default_size(width, height);
  set_size_request(width, height);
  // Presses on the barrier reach nothing behind it.
  add_events(Gdk::BUTTON_PRESS_MASK);
  signal_button_press_event().connect([](GdkEventButton*) { return true; });
  show();
}

bool DialogVeil::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  paintBarrier(cr, backdrop_, opacity_);
  return Gtk::Window::on_draw(cr);
}

}  // namespace qv::ui
