// A real input method's composition for text views under test.
#pragma once

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <string>

#include "tests/support/ui/ui_test_support.h"

namespace qv::test {

// Makes the view's input method the toolkit's simple one, then Ctrl+Shift+U and the hex digits
// leave "u" and the digits as pending (pre-edit) text, which Enter commits as that character.
inline bool startHexComposition(Gtk::Widget& textView, const std::string& hexDigits) {
  if (!GTK_IS_TEXT_VIEW(textView.gobj())) return false;
  // The one input method every GTK has, whatever the desktop would choose.
  g_object_set(textView.gobj(), "im-module", "gtk-im-context-simple", nullptr);
  if (!pressKey(textView, GDK_KEY_u, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK))) return false;
  return typeText(textView, hexDigits);
}

}  // namespace qv::test
