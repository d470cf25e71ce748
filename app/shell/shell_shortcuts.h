// The shell's key bindings: sections, quick search, settings, stepping through conversations,
// pinned conversations, closing the info panel, keep on top. They live with the shell's page.
#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_idle.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Widget;
}

namespace qv {
class Scope;
}

namespace qv::shell {

// Wraps page (a new managed widget) in the shortcut layer, which takes the keyboard focus as soon
// as it is shown; returns the layer (managed).
Gtk::Widget* wrapInShellShortcuts(Gtk::Widget* page);

// The modifiers a binding names; any other held modifier (Num Lock, Caps Lock) is ignored.
enum ShortcutModifier : unsigned {
  kControl = 1u << 0,
  kShift = 1u << 1,
  kAlt = 1u << 2,
  kMeta = 1u << 3,
};

struct ShortcutAction {
  enum class Kind { quickSearch, settings, step, section, closeInfoPanel, keepOnTop, pinned };
  Kind kind = Kind::quickSearch;
  int value = 0;  // step: -1 or +1; pinned: the index 0 .. 8
  core::NavSection section = core::NavSection::chats;
  bool operator==(const ShortcutAction&) const = default;
};

// The binding of a key (its unshifted keyval: GDK_KEY_k, GDK_KEY_1, GDK_KEY_comma, GDK_KEY_Up ...)
// held with exactly these modifiers, or none.
std::optional<ShortcutAction> matchShortcut(guint unshiftedKeyval, unsigned modifiers);

// The binding modifiers held in a key event's state.
unsigned shortcutModifiers(GdkModifierType state);
// The key's keyval without Shift or any other level: the level-0 symbol of its hardware key in
// the event's layout (digits also from level 1, where a layout puts them there), letters lower
// case; the event's own keyval when the keymap does not know the key.
guint unshiftedKeyval(const GdkEventKey& event);

// Opens the conversation step places away from the open one in the conversation list as shown;
// with none open (or one the list does not show) the first. Nothing for an empty list.
void stepConversation(Scope& scope, int step);
// Opens the index-th pinned conversation (most recently pinned first), if there is one.
void selectConversationAt(Scope& scope, int index);
// Runs a binding's action; context is where dialogs open from.
void runShortcut(Scope& scope, Gtk::Widget& context, const ShortcutAction& action);

// The layer itself: a view around the page that hears the keys the page leaves alone. It holds
// the focus while no control of the page does; Tab and Shift+Tab only visit the page's controls.
class ShellShortcuts : public View {
 public:
  explicit ShellShortcuts(Gtk::Widget* page);

 protected:
  Gtk::Widget* build() override;
  void on_map() override;
  void on_unmap() override;
  bool on_focus(Gtk::DirectionType direction) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void onWindowFocus(Gtk::Widget* focus);

  Gtk::Widget* page_;
  sigc::connection windowFocus_;
  IdleCall refocus_;
  Subscription pinned_;  // keeps the pinned conversations current while the layer lives
};

}  // namespace qv::shell
