// A layout chosen by the allocated width: below every threshold the narrowest subtree, from each
// threshold up (to the next) its own one.
//
//   auto* layout = Gtk::make_managed<qv::WidthSwitch>([](qv::WidthSwitch&) { return onePane(); });
//   layout->from(731, [](qv::WidthSwitch& s) { return withList(s.keep<Gtk::Entry>("composer")); });
//
// The swap happens on idle (before the next frame), never inside size-allocate; while the choice
// stays the same the subtree is kept. Widgets asked for with keep() move between the subtrees.
#pragma once

#include <gtkmm/bin.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv {

class WidthSwitch : public Gtk::Bin {
 public:
  // Makes a subtree: a new managed widget, or nullptr for none.
  using Builder = std::function<Gtk::Widget*(WidthSwitch&)>;

  explicit WidthSwitch(Builder narrowest);
  ~WidthSwitch() override;

  // Shows builder's subtree from minWidth px up to the next larger threshold.
  WidthSwitch& from(int minWidth, Builder builder);
  // The least width asked of the parent (the narrowest layout's need); 0 unless set. The chosen
  // subtree's own minimum does not count, or the parent could never make room for a narrower one.
  void setMinimumWidth(int width);

  // The case for a width: 0 for the narrowest, then 1, 2 ... by rising threshold.
  int caseFor(int width) const;
  // The case shown, or -1 before the first allocation.
  int shownCase() const { return shown_; }

  // The widget under key, kept while the cases that follow ask for it too. Only inside a builder.
  template <class W, class Factory>
  W& keep(const std::string& key, Factory&& factory) {
    return keyed_.typed<W>(key, std::forward<Factory>(factory));
  }
  template <class W>
  W& keep(const std::string& key) {
    return keep<W>(key, [] { return Gtk::make_managed<W>(); });
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  struct Case {
    int minWidth;
    Builder builder;
  };
  void showCaseForWidth();

  std::vector<Case> cases_;  // by rising minWidth; the narrowest first
  int shown_ = -1;
  int minimumWidth_ = 0;
  IdleCall swap_;
  KeyedChildren keyed_;
};

}  // namespace qv
