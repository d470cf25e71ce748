#include "engine/toolkit/toolkit_view.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <tuple>

#include "engine/toolkit/toolkit_errors.h"
#include "engine/toolkit/toolkit_idle.h"
#include "platform/errors/platform_errors.h"

namespace qv {
namespace {

struct Rebuilds {
  std::unordered_set<View*> dirty;
  std::uint64_t nextMark = 1;  // orders views of the same depth by when they became dirty
  IdleCall idle;
  unsigned pass = 0;
  bool running = false;
};

Rebuilds& rebuilds() {
  static Rebuilds state;
  return state;
}

void scheduleRebuilds() {
  auto& state = rebuilds();
  if (!state.idle.pending()) state.idle.schedule([] { View::rebuildDirtyViews(); });
}

void reportWidgetError(const std::string& what) { reportToolkitError({what, "", "widgets", false}); }

}  // namespace

View::View() {
  markDirty();
}

View::~View() {
  rebuilds().dirty.erase(this);
  watches_.clear();
}

void View::setScope(Scope* scope) {
  scope_ = scope;
  if (dirty_) scheduleRebuilds();
}

Scope* View::findScope() const {
  for (const Gtk::Widget* widget = this; widget; widget = widget->get_parent()) {
    if (auto* view = dynamic_cast<const View*>(widget); view && view->scope_) return view->scope_;
  }
  return nullptr;
}

Scope& View::scope() const {
  // Found once per build: each watch would walk up to the window again.
  Scope* scope = buildScope_ ? buildScope_ : findScope();
  if (!scope) throw std::logic_error("view has no scope: give its root view one with setScope");
  return *scope;
}

void View::markDirty() {
  auto& state = rebuilds();
  if (!dirty_) {
    dirty_ = true;
    dirtyMark_ = state.nextMark++;
    state.dirty.insert(this);
  }
  scheduleRebuilds();
}

bool View::widthAtLeast(int px) {
  const int width = get_allocated_width();
  const bool atLeast = width <= 1 || width >= px;
  widthBreaks_.emplace_back(px, atLeast);
  return atLeast;
}

// A crossing is rebuilt in the next pass, outside this allocation.
void View::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Bin::on_size_allocate(allocation);
  for (const auto& [px, atLeast] : widthBreaks_) {
    if ((allocation.get_width() >= px) != atLeast) {
      markDirty();
      return;
    }
  }
}

void View::on_map() {
  Gtk::Bin::on_map();
  if (shownOnce_) return;
  shownOnce_ = true;
  try {
    firstShown();
  } catch (...) {
    reportWidgetError(describeCurrentException());
  }
}

void View::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Bin::on_hierarchy_changed(previousToplevel);
  // A view that waited for a scope may have found one in its new place.
  if (dirty_) scheduleRebuilds();
}

int View::viewDepth() const {
  int depth = 0;
  for (const Gtk::Widget* widget = get_parent(); widget; widget = widget->get_parent()) {
    if (dynamic_cast<const View*>(widget)) ++depth;
  }
  return depth;
}

void View::rebuildDirtyViews() {
  auto& state = rebuilds();
  if (state.running) return;
  state.running = true;
  const bool again = runRebuilds(++state.pass, nullptr);
  state.running = false;
  if (again) scheduleRebuilds();
}

void View::rebuildNow() {
  markDirty();
  auto& state = rebuilds();
  // A pass under way takes it in its next round; the idle markDirty scheduled takes what is left.
  if (state.running) return;
  Scope* scope = findScope();
  if (!scope || scope->disposed()) return;
  state.running = true;
  runRebuilds(++state.pass, this);
  state.running = false;
}

bool View::runRebuilds(unsigned pass, const View* within) {
  auto& state = rebuilds();
  bool again = false;
  for (;;) {
    // Views made or marked by the rebuilds of this round join the next round of the same pass.
    std::vector<std::tuple<int, std::uint64_t, View*>> round;
    for (View* view : state.dirty) {
      // Within a view (whose scope serves the views below it), depths count from there: no walk
      // to the window for each row of a list.
      int depth = 0;
      if (within) {
        const Gtk::Widget* at = view;
        for (; at && at != within; at = at->get_parent()) depth += dynamic_cast<const View*>(at) ? 1 : 0;
        if (!at) continue;
      }
      if (view->lastPass_ == pass) {
        again = true;  // marked again after its rebuild in this pass: next pass
        continue;
      }
      if (!within) {
        // Without a scope (or with a disposed one) a view waits.
        Scope* scope = view->findScope();
        if (!scope || scope->disposed()) continue;
        depth = view->viewDepth();
      }
      round.emplace_back(depth, view->dirtyMark_, view);
    }
    if (round.empty()) break;
    std::sort(round.begin(), round.end());
    for (auto& [depth, mark, view] : round) {
      // An ancestor's rebuild may have destroyed it (then it left the set) or rebuilt it already.
      if (!state.dirty.count(view) || view->lastPass_ == pass) continue;
      state.dirty.erase(view);
      view->rebuild(pass);
    }
  }
  return again;
}

void View::watchHolder(const HolderBase& holder) {
  if (!keyed_.building()) throw std::logic_error("watch is only for build(): " + holder.name());
  if (!watched_.insert(&holder).second) return;
  watches_.push_back(scope().listenAny(holder, [this] { markDirty(); }));
}

void View::watchSubscription(Subscription subscription) {
  if (!keyed_.building()) throw std::logic_error("watch is only for build()");
  watches_.push_back(std::move(subscription));
}

void View::rebuild(unsigned pass) {
  dirty_ = false;
  lastPass_ = pass;
  FocusMemo focus(*this);
  // Watches are collected anew by this build.
  watches_.clear();
  watched_.clear();
  widthBreaks_.clear();
  Gtk::Widget* next = nullptr;
  keyed_.begin();
  buildScope_ = findScope();
  try {
    next = build();
    buildScope_ = nullptr;
  } catch (...) {
    buildScope_ = nullptr;
    keyed_.abandon();
    // The old subtree stays; what the failed build watched still triggers a new attempt.
    reportWidgetError(describeCurrentException());
    return;
  }
  keyed_.commit();
  replaceBuiltChild(*this, next);
  focus.restore();
}

Scope* scopeAround(Gtk::Widget& widget) {
  for (Gtk::Widget* at = &widget; at; at = at->get_parent()) {
    if (auto* view = dynamic_cast<View*>(at)) return view->findScope();
  }
  return nullptr;
}

}  // namespace qv
