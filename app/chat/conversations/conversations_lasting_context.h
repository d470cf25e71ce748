// What outlives a view that its own action removes or rebuilds (a tile leaving the list, a button
// that hides once its work is done): the screen's message-bar host, else the window. Actions run
// with its scope while it is alive.
#pragma once

#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

class LastingContext {
 public:
  explicit LastingContext(Gtk::Widget& context)
      : widget_(ui::MessageBarHost::of(context) ? static_cast<Gtk::Widget*>(ui::MessageBarHost::of(context))
                                                : context.get_toplevel()),
        alive_(*widget_) {}
  Gtk::Widget* widget() const { return alive_.alive() ? widget_ : nullptr; }
  Scope* scope() const {
    Scope* found = widget() ? scopeAround(*widget_) : nullptr;
    return found && !found->disposed() ? found : nullptr;
  }

 private:
  Gtk::Widget* widget_;
  WidgetGuard alive_;
};

}  // namespace qv::chat
