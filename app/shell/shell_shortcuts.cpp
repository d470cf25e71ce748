#include "app/shell/shell_shortcuts.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <vector>

#include "app/core/core_keep_on_top.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_holders.h"

namespace qv::shell {
namespace {

using Kind = ShortcutAction::Kind;
using core::NavSection;

struct Binding {
  guint keyval;
  unsigned modifiers;
  ShortcutAction action;
};

ShortcutAction act(Kind kind, int value = 0) { return {kind, value, NavSection::chats}; }
ShortcutAction goTo(NavSection section) { return {Kind::section, 0, section}; }

// Every binding; each one with Control also exists with Meta in its place.
const std::vector<Binding>& bindings() {
  static const std::vector<Binding> table = [] {
    std::vector<Binding> made{
        {GDK_KEY_k, kControl, act(Kind::quickSearch)},
        {GDK_KEY_comma, kControl, act(Kind::settings)},
        {GDK_KEY_Up, kAlt, act(Kind::step, -1)},
        {GDK_KEY_Down, kAlt, act(Kind::step, +1)},
        {GDK_KEY_1, kControl | kShift, goTo(NavSection::chats)},
        {GDK_KEY_2, kControl | kShift, goTo(NavSection::callcenter)},
        {GDK_KEY_3, kControl | kShift, goTo(NavSection::notifications)},
        {GDK_KEY_4, kControl | kShift, goTo(NavSection::channels)},
        {GDK_KEY_5, kControl | kShift, goTo(NavSection::tasks)},
        {GDK_KEY_6, kControl | kShift, goTo(NavSection::documents)},
        {GDK_KEY_7, kControl | kShift, goTo(NavSection::sales)},
        {GDK_KEY_8, kControl | kShift, goTo(NavSection::approvals)},
        {GDK_KEY_9, kControl | kShift, goTo(NavSection::marketing)},
        {GDK_KEY_0, kControl | kShift, goTo(NavSection::care)},
        {GDK_KEY_Escape, 0, act(Kind::closeInfoPanel)},
        {GDK_KEY_p, kControl | kShift, act(Kind::keepOnTop)},
    };
    for (int i = 0; i < 9; ++i) made.push_back({GDK_KEY_1 + static_cast<guint>(i), kControl, act(Kind::pinned, i)});
    const std::size_t withControl = made.size();
    for (std::size_t i = 0; i < withControl; ++i) {
      if (made[i].modifiers & kControl) {
        Binding twin = made[i];
        twin.modifiers = (twin.modifiers & ~kControl) | kMeta;
        made.push_back(twin);
      }
    }
    return made;
  }();
  return table;
}

bool isDigit(guint keyval) { return keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9; }

}  // namespace

std::optional<ShortcutAction> matchShortcut(guint unshiftedKeyval, unsigned modifiers) {
  for (const auto& binding : bindings()) {
    if (binding.keyval == unshiftedKeyval && binding.modifiers == modifiers) return binding.action;
  }
  return std::nullopt;
}

unsigned shortcutModifiers(GdkModifierType state) {
  unsigned modifiers = 0;
  if (state & GDK_CONTROL_MASK) modifiers |= kControl;
  if (state & GDK_SHIFT_MASK) modifiers |= kShift;
  if (state & GDK_MOD1_MASK) modifiers |= kAlt;
  if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) {
    modifiers |= kMeta;
  } else if ((state & GDK_META_MASK) && !(state & GDK_MOD1_MASK)) {
    // Meta on a key of its own; where it shares Mod1 with Alt, it reads as Alt.
    modifiers |= kMeta;
  }
  return modifiers;
}

guint unshiftedKeyval(const GdkEventKey& event) {
  GdkDisplay* display = event.window ? gdk_window_get_display(event.window) : gdk_display_get_default();
  GdkKeymap* keymap = display ? gdk_keymap_get_for_display(display) : nullptr;
  if (!keymap) return gdk_keyval_to_lower(event.keyval);
  guint base = 0;
  if (!gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, GdkModifierType(0), event.group, &base,
                                           nullptr, nullptr, nullptr)) {
    return gdk_keyval_to_lower(event.keyval);
  }
  if (!isDigit(base)) {
    // Layouts that put the digits on the shifted level of the digit row.
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keycode(keymap, event.hardware_keycode, &keys, &keyvals, &count)) {
      for (gint i = 0; i < count; ++i) {
        if (keys[i].group == event.group && keys[i].level == 1 && isDigit(keyvals[i])) base = keyvals[i];
      }
      g_free(keys);
      g_free(keyvals);
    }
  }
  return gdk_keyval_to_lower(base);
}

void stepConversation(Scope& scope, int step) {
  const std::vector<std::string> list = conversationIdsOf(scope.read(conversationListProvider));
  if (list.empty()) return;
  const auto open = scope.read(openConversationIdProvider);
  long position = 0;
  if (open) {
    auto found = std::find(list.begin(), list.end(), *open);
    if (found != list.end()) position = (found - list.begin()) + step;
  }
  position = std::clamp<long>(position, 0, static_cast<long>(list.size()) - 1);
  scope.set(openConversationIdProvider, list[static_cast<std::size_t>(position)]);
}

void selectConversationAt(Scope& scope, int index) {
  const std::vector<std::string> pinned = scope.read(pinnedConversationsProvider);
  if (index < 0 || static_cast<std::size_t>(index) >= pinned.size()) return;
  scope.set(openConversationIdProvider, pinned[static_cast<std::size_t>(index)]);
}

void runShortcut(Scope& scope, Gtk::Widget& context, const ShortcutAction& action) {
  switch (action.kind) {
    case Kind::quickSearch:
      openQuickSearch(context);
      break;
    case Kind::settings:
      openSettingsWindow(context, core::SettingsSection::general);
      break;
    case Kind::step:
      stepConversation(scope, action.value);
      break;
    case Kind::section:
      scope.set(currentSectionProvider, action.section);
      break;
    case Kind::closeInfoPanel:
      scope.set(infoPanelOpenProvider, false);
      break;
    case Kind::keepOnTop:
      toggleAlwaysOnTop(scope);
      break;
    case Kind::pinned:
      selectConversationAt(scope, action.value);
      break;
  }
}

// ---- The layer

ShellShortcuts::ShellShortcuts(Gtk::Widget* page) : page_(page) {
  set_can_focus(true);
  if (page_) add(*Gtk::manage(page_));
}

Gtk::Widget* ShellShortcuts::build() {
  // The page is built once and kept; the layer only listens. Listening keeps the pinned list
  // loaded, so Ctrl+1 .. Ctrl+9 work from the first press.
  pinned_ = scope().listen(pinnedConversationsProvider, [](const std::vector<std::string>&) {});
  return page_;
}

void ShellShortcuts::on_map() {
  View::on_map();
  // The bindings work without a first click, unless something inside the page holds the focus.
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  Gtk::Widget* focus = window ? window->get_focus() : nullptr;
  if (!focus || (focus != this && !focus->is_ancestor(*this))) grab_focus();
  // A section switch destroys the focused control with its page, which leaves the window without
  // a focus: keys would then reach no layer and the next shortcut would do nothing.
  if (window && !windowFocus_.connected()) {
    windowFocus_ = window->signal_set_focus().connect(sigc::mem_fun(*this, &ShellShortcuts::onWindowFocus));
  }
}

void ShellShortcuts::on_unmap() {
  windowFocus_.disconnect();
  refocus_.cancel();
  View::on_unmap();
}

void ShellShortcuts::onWindowFocus(Gtk::Widget* focus) {
  if (focus) return;
  refocus_.schedule([this] {
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    if (get_mapped() && window && window->get_focus() == nullptr) grab_focus();
  });
}

bool ShellShortcuts::on_focus(Gtk::DirectionType direction) {
  // A focus move (Tab, Shift+Tab, arrows) goes through the page's controls: GTK's rule for a
  // focusable container would stop on the layer itself, an unnamed area around the whole page.
  // The layer keeps the focus only when no control takes it, so the bindings still hear keys.
  Gtk::Widget* page = get_child();
  if (page && page->child_focus(direction)) return true;
  // Moving on from the last control leaves the layer, so the window wraps round to the first.
  if (get_focus_child() != nullptr || has_focus()) return false;
  grab_focus();
  return true;
}

bool ShellShortcuts::on_key_press_event(GdkEventKey* event) {
  // Only keys that the focused control inside the page left unhandled arrive here.
  Scope* scope = findScope();
  if (scope && !scope->disposed()) {
    if (auto action = matchShortcut(unshiftedKeyval(*event), shortcutModifiers(GdkModifierType(event->state)))) {
      runShortcut(*scope, *this, *action);
      return true;
    }
  }
  return View::on_key_press_event(event);
}

Gtk::Widget* wrapInShellShortcuts(Gtk::Widget* page) { return Gtk::make_managed<ShellShortcuts>(page); }

}  // namespace qv::shell
