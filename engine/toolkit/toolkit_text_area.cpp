#include "engine/toolkit/toolkit_text_area.h"

namespace qv {

KeyStroke keyStrokeOf(const GdkEventKey& event, bool repeat) {
  KeyStroke press;
  press.key.timestampUs = static_cast<std::int64_t>(event.time) * 1000;
  press.key.kind = repeat ? KeyKind::repeat : KeyKind::down;
  press.key.physical = event.hardware_keycode;
  press.key.logical = event.keyval;
  press.keyval = event.keyval;
  const guint state = event.state;
  press.control = (state & GDK_CONTROL_MASK) != 0;
  press.shift = (state & GDK_SHIFT_MASK) != 0;
  press.alt = (state & GDK_MOD1_MASK) != 0;
  press.meta = (state & (GDK_META_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_MOD4_MASK)) != 0;
  return press;
}

TextArea::TextArea() {
  // gtkmm does not wrap the text view's "preedit-changed".
  g_signal_connect(gobj(), "preedit-changed", G_CALLBACK(+[](GtkTextView*, const char* pending, gpointer self) {
                     static_cast<TextArea*>(self)->preedit_ = pending != nullptr ? pending : "";
                   }),
                   this);
  signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>& cr) {
        paintOver(cr);
        return false;
      },
      true);
}

bool TextArea::on_key_press_event(GdkEventKey* event) {
  // X11's auto-repeat sends presses without releases: a press of a held key is a repeat.
  const bool repeat = !held_.insert(event->hardware_keycode).second;
  if (onKeyPress && !composing() && onKeyPress(keyStrokeOf(*event, repeat))) return true;
  return Gtk::TextView::on_key_press_event(event);
}

bool TextArea::on_key_release_event(GdkEventKey* event) {
  held_.erase(event->hardware_keycode);
  return Gtk::TextView::on_key_release_event(event);
}

void TextArea::on_size_allocate(Gtk::Allocation& allocation) {
  knownWidth_ = allocation.get_width();
  widthComing_.emit(allocation.get_width());
  Gtk::TextView::on_size_allocate(allocation);
}

namespace {
// GTK's text view answers every drag over its text itself, refusing what it cannot insert, so a
// drop of files would never reach a drop target around it.
bool takesDrag(Gtk::Widget& widget, const Glib::RefPtr<Gdk::DragContext>& context) {
  return gtk_drag_dest_find_target(widget.gobj(), context->gobj(), nullptr) != GDK_NONE;
}
}  // namespace

bool TextArea::on_drag_motion(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, guint time) {
  return takesDrag(*this, context) && Gtk::TextView::on_drag_motion(context, x, y, time);
}

bool TextArea::on_drag_drop(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, guint time) {
  return takesDrag(*this, context) && Gtk::TextView::on_drag_drop(context, x, y, time);
}

bool TextArea::on_focus_out_event(GdkEventFocus* event) {
  // Releases that land in another window never reach us.
  held_.clear();
  return Gtk::TextView::on_focus_out_event(event);
}

void TextArea::paintOver(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!onPaint) return;
  cr->save();
  onPaint(cr);
  cr->restore();
}

}  // namespace qv
