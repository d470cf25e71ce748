// A multi-line text view for documents the app mirrors into its buffer: key presses reported with
// their physical key and whether they repeat, an input method's pre-edit text kept apart, a layer
// the owner paints over the text (marks, bars), widgets at child anchors, and drags of files
// passed on to what lies around it.
#pragma once

#include <gtkmm/textview.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/toolkit/toolkit_keyboard.h"

namespace qv {

struct KeyStroke {
  KeyData key;
  guint keyval = 0;
  bool control = false;
  bool shift = false;
  bool alt = false;
  // The Meta, Super or Hyper key.
  bool meta = false;
};

// The held-key state a press is judged against; pressed and released keys update it.
KeyStroke keyStrokeOf(const GdkEventKey& event, bool repeat);

class TextArea : public Gtk::TextView {
 public:
  TextArea();

  // Asked before the view's own handling of a key press; true when the key was used.
  std::function<bool(const KeyStroke&)> onKeyPress;
  // Paints over the text; the context is in the view's window coordinates.
  std::function<void(const Cairo::RefPtr<Cairo::Context>&)> onPaint;

  // What an input method is composing and has not committed yet.
  const std::string& preedit() const { return preedit_; }
  bool composing() const { return !preedit_.empty(); }

  // The width the view is about to take, told before it lays out its lines and sizes the widgets
  // at its anchors, so a widget that follows the width is sized once, in the same pass.
  sigc::signal<void(int)>& signalWidthComing() { return widthComing_; }
  // The width of its latest allocation; none before the first.
  std::optional<int> knownWidth() const { return knownWidth_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_key_press_event(GdkEventKey* event) override;
  bool on_key_release_event(GdkEventKey* event) override;
  bool on_focus_out_event(GdkEventFocus* event) override;
  // A drag that offers nothing the text takes (files from the desktop) is left to the widgets
  // and the window around, where the drop plug-in and a FileDropTarget take it.
  bool on_drag_motion(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, guint time) override;
  bool on_drag_drop(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, guint time) override;

 private:
  void paintOver(const Cairo::RefPtr<Cairo::Context>& cr);
  std::set<std::uint16_t> held_;
  std::string preedit_;
  sigc::signal<void(int)> widthComing_;
  std::optional<int> knownWidth_;
};

}  // namespace qv
