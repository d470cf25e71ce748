// A popover that goes with the widget it points at.
//
// GTK keeps a reference to every popover in a table on its relative widget, dropped when that
// widget is finalized. A popover held by a C++ member of a widget that GTK destroys is deleted
// from inside that finalization while the table still lists it, and GTK then touches the freed
// popover. Here the popover is managed and destroyed when its widget is destroyed, before
// finalization, which takes it out of the table cleanly; or when its owner goes first.
#pragma once

#include <gtkmm/popover.h>

#include <utility>

#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv {

class AttachedPopover {
 public:
  AttachedPopover() = default;
  AttachedPopover(const AttachedPopover&) = delete;
  AttachedPopover& operator=(const AttachedPopover&) = delete;
  ~AttachedPopover() { drop(); }

  // The popover, made relative to anchor on first use, or again after it went.
  template <class P = Gtk::Popover, class... Args>
  P& ensure(Gtk::Widget& anchor, Args&&... args) {
    if (Gtk::Popover* shown = get()) return static_cast<P&>(*shown);
    auto* made = Gtk::make_managed<P>(anchor, std::forward<Args>(args)...);
    adopt(*made, anchor);
    return *made;
  }

  // The popover while it lives, else nullptr.
  Gtk::Popover* get() const { return life_.alive() ? popover_ : nullptr; }

  // Destroys the popover now; the next ensure makes a new one.
  void drop();

 private:
  void adopt(Gtk::Popover& popover, Gtk::Widget& anchor);

  Gtk::Popover* popover_ = nullptr;
  WidgetGuard life_;
  Subscription anchorGone_;
};

}  // namespace qv
