// The mailbox screen's rules of layout and of the account switcher's values.
#pragma once

#include <string>

namespace Gtk {
class Widget;
}

namespace qv::documents {

// From this body width the list and the reader stand side by side.
inline constexpr int kMailSplitFromWidth = 760;
// The list's width in the split view: 0.42 of the body, raised to a whole pixel, within 320 .. 460.
int mailListWidth(int bodyWidth);

// A switcher value: "+drive" / "+gmail" connect an account of that kind; "kind:id" chooses one
// (only the first ":" separates them).
struct AccountChoice {
  bool connect = false;
  std::string kind;
  std::string id;
};
AccountChoice accountChoiceOf(const std::string& value);

// Chooses value on a switcher made by buildAccountSwitcher, as its menu does.
void chooseSwitcherEntry(Gtk::Widget& switcher, const std::string& value);

}  // namespace qv::documents
