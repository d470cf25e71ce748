// A widget that builds its subtree from state holders and rebuilds it when they change.
//
//   class Counter : public qv::View {
//     Gtk::Widget* build() override {
//       auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
//       box->add(*Gtk::make_managed<Gtk::Label>(std::to_string(watch(countProvider))));
//       box->add(keyed<Gtk::Entry>("note"));  // the same entry after every rebuild
//       return box;
//     }
//   };
//
// A change of a watched holder marks the view dirty; one idle callback that runs before the next
// frame rebuilds every dirty view once, parents before children. A new view builds in the first
// pass after it has a scope: its own (a root view is given one) or its nearest ancestor view's.
// The built subtree is shown with show_all(); widgets meant to stay hidden set no_show_all.
#pragma once

#include <gtkmm/bin.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv {

class View : public Gtk::Bin {
 public:
  View();
  ~View() override;

  // The scope this view and the views below it (that have none of their own) read from.
  void setScope(Scope* scope);
  // This view's scope or its nearest ancestor view's; nullptr while there is none.
  Scope* findScope() const;

  // Asks for a rebuild in the next pass.
  void markDirty();
  bool dirty() const { return dirty_; }

  // Rebuilds this view, and the views below it that need it, now rather than in the next pass:
  // for a row of a list bound in the frame's layout, so the frame shows its new content. Inside a
  // pass under way the view joins that pass instead; without a scope it waits as markDirty does.
  void rebuildNow();

  // Runs the pending rebuilds now (the idle callback does this; tests may call it directly).
  static void rebuildDirtyViews();

 protected:
  // Makes the subtree: a new managed widget (Gtk::make_managed), a keyed one, or nullptr.
  virtual Gtk::Widget* build() = 0;
  // Called once, the first time the view is mapped (shown on screen), after its first build.
  virtual void firstShown() {}

  // The scope found by findScope(); throws std::logic_error when there is none.
  Scope& scope() const;

  // The value of holder; this view rebuilds when it changes. Only inside build().
  template <class T>
  T watch(const Holder<T>& holder) {
    watchHolder(holder);
    return scope().read(holder);
  }

  // The notifier's value; this view rebuilds when it changes. Only inside build().
  template <class T>
  T watch(ValueNotifier<T>& notifier) {
    watchSubscription(notifier.listen([this](const T&) { markDirty(); }));
    return notifier.value();
  }

  // Whether the view is at least px wide (true before its first allocation); the view rebuilds
  // when its width crosses px. Only inside build(): a layout chosen by the view's own width.
  bool widthAtLeast(int px);

  // The widget kept under key: made by factory in the first build that asks for it, then the same
  // widget in every rebuild that asks again (so typed text, cursor, scroll position and focus
  // survive). A key not asked for in a rebuild is dropped with its widget. Only inside build().
  template <class W, class Factory>
  W& keyed(const std::string& key, Factory&& factory) {
    return keyed_.typed<W>(key, std::forward<Factory>(factory));
  }
  template <class W>
  W& keyed(const std::string& key) {
    return keyed<W>(key, [] { return Gtk::make_managed<W>(); });
  }
  // A keyed widget that build() returns, left where it is: a rebuild that changes only what it
  // shows does not take it out and put it back, which would unrealize and realize its whole
  // subtree. Return it from every build that asks for it.
  template <class W, class Factory>
  W& keyedRoot(const std::string& key, Factory&& factory) {
    return keyed_.typed<W>(key, std::forward<Factory>(factory), this);
  }

  void on_map() override;
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void watchHolder(const HolderBase& holder);
  void watchSubscription(Subscription subscription);
  void rebuild(unsigned pass);
  // Rebuilds, parents first, the dirty views within that view (all of them when it is null),
  // until none is left; returns whether some were marked again after their rebuild.
  static bool runRebuilds(unsigned pass, const View* within);
  int viewDepth() const;

  Scope* scope_ = nullptr;
  Scope* buildScope_ = nullptr;  // findScope() while build() runs
  bool dirty_ = false;
  bool shownOnce_ = false;
  unsigned lastPass_ = 0;
  std::uint64_t dirtyMark_ = 0;
  std::vector<Subscription> watches_;
  std::unordered_set<const HolderBase*> watched_;
  // The widths the last build chose its layout by, each with the side the view was on.
  std::vector<std::pair<int, bool>> widthBreaks_;
  KeyedChildren keyed_;
};

// The scope of the nearest view at or above widget (for dialogs opened from inside a view);
// nullptr when there is none.
Scope* scopeAround(Gtk::Widget& widget);

}  // namespace qv
