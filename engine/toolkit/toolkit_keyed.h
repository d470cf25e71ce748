// Widgets kept under a key while a subtree is built anew, so what they hold (typed text, cursor,
// scroll position, an editor's document) survives. Used by View and WidthSwitch.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/toolkit/toolkit_subscription.h"

namespace Gtk {
class Bin;
class Widget;
}
typedef struct _GtkWidget GtkWidget;

namespace qv {

class KeyedChildren {
 public:
  KeyedChildren() = default;
  ~KeyedChildren();
  KeyedChildren(const KeyedChildren&) = delete;
  KeyedChildren& operator=(const KeyedChildren&) = delete;

  // Starts a build: every key counts as not asked for yet.
  void begin();
  bool building() const { return building_; }
  // The widget under key, made by make (a new widget, managed) the first time. A kept widget is
  // taken out of its old parent, ready to be added to the new subtree, unless that parent is
  // stayIn. Once per key and build.
  Gtk::Widget& get(const std::string& key, const std::function<Gtk::Widget*()>& make,
                   const Gtk::Widget* stayIn = nullptr);
  // get(), checked to be a W; a widget of another type under the key is a programming error.
  template <class W, class Factory>
  W& typed(const std::string& key, Factory&& factory, const Gtk::Widget* stayIn = nullptr) {
    Gtk::Widget& widget = get(key, [&]() -> Gtk::Widget* { return factory(); }, stayIn);
    auto* typedWidget = dynamic_cast<W*>(&widget);
    if (!typedWidget) throwWrongType(key);
    return *typedWidget;
  }
  // Ends a build: keys not asked for are dropped (their widgets go with the old subtree).
  void commit();
  // Ends a failed build: every widget is kept for the next attempt.
  void abandon() { building_ = false; }

 private:
  struct Child {
    Gtk::Widget* widget = nullptr;  // we hold one reference
    Subscription destroyed;
    bool used = false;
  };
  void drop(const std::string& key);
  [[noreturn]] static void throwWrongType(const std::string& key);

  bool building_ = false;
  std::unordered_map<std::string, Child> children_;
};

// Puts next in place of the bin's child after a build: the old subtree is destroyed with every
// widget in it except the kept ones already taken out, and next is shown.
void replaceBuiltChild(Gtk::Bin& bin, Gtk::Widget* next);

// Destroys the container's children but keep (none: all of them). Container::remove is not
// enough: a removed managed widget stays alive.
void destroyChildren(Gtk::Container& container, const Gtk::Widget* keep = nullptr);

// Remembers the window's focus widget when it lies inside root, and gives the focus back to it
// after a rebuild moved it (an entry keeps its cursor instead of selecting all).
class FocusMemo {
 public:
  explicit FocusMemo(Gtk::Widget& root);
  ~FocusMemo();
  FocusMemo(const FocusMemo&) = delete;
  FocusMemo& operator=(const FocusMemo&) = delete;
  void restore();

 private:
  Gtk::Widget& root_;
  GtkWidget* focus_ = nullptr;
};

}  // namespace qv
