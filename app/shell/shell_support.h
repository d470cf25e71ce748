// Small pieces the shell's holders and views share: keeping a watched query for as long as a
// holder's value stands, acting on a view's scope only while it is live, and the dividers.
#pragma once

#include <memory>
#include <utility>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_keep.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/db/platform_db_worker.h"

namespace qv::shell {

// Keeps watch until the holder computes again or its scope is disposed.
inline void keepWatch(Ref& ref, db::DbWatch watch) { keepWhileComputed(ref, std::move(watch)); }

// Runs fn with the view's scope while it has a live one (a late click after a sign-out does nothing).
template <class Fn>
void withLiveScope(const View& view, Fn fn) {
  Scope* scope = view.findScope();
  if (scope && !scope->disposed()) fn(*scope);
}

// A 1 px line in the divider colour between two panes of a row.
Gtk::Widget* paneDivider();
// A row height px high with the 1 px divider across its middle, inset px in at both ends.
Gtk::Widget* insetDivider(int height, int inset);

}  // namespace qv::shell
