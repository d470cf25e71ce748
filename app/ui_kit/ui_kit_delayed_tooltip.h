// A tooltip that shows once the pointer has rested a given time on its widget (GTK's own wait is
// fixed): any movement starts the wait again, leaving or pressing hides it. It is placed below
// the pointer and kept inside the widget's window. The text is also the accessible description.
#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/toolkit/toolkit_timer.h"

namespace qv::ui {

class DelayedTooltip {
 public:
  DelayedTooltip(Gtk::Widget& owner, std::string text, std::int64_t delayMs);
  ~DelayedTooltip();
  DelayedTooltip(const DelayedTooltip&) = delete;
  DelayedTooltip& operator=(const DelayedTooltip&) = delete;

  const std::string& text() const { return text_; }
  std::int64_t delayMs() const { return delayMs_; }
  // The tooltip window while it shows, else none.
  Gtk::Window* shown() const;
  // As the pointer resting on the owner does (tests and keyboard focus).
  void restart();
  void hide();

 private:
  void show();

  Gtk::Widget& owner_;
  std::string text_;
  std::int64_t delayMs_;
  Timer wait_;
  std::unique_ptr<Gtk::Window> popup_;
};

// Gives widget (one with an input window: an EventBox, a button) the tooltip; a second call
// replaces the first.
DelayedTooltip& setDelayedTooltip(Gtk::Widget& widget, const std::string& text, std::int64_t delayMs);
// The tooltip setDelayedTooltip gave widget, else none.
DelayedTooltip* delayedTooltipOf(Gtk::Widget& widget);

}  // namespace qv::ui
