// The account button of the shell (round in the rail, a wide row in the phone sheet) and the
// menu it opens: who is signed in, attendance, other accounts, theme, keep on top, quick tiles,
// log out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/core_stored_session.h"
#include "engine/toolkit/toolkit_attached_popover.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

// ---- What the menu derives from the accounts
// The server address without scheme.
std::string accountServerText(const core::StoredSession& account);
// The e-mail, or the server text when the e-mail is empty or the display name already.
std::string accountSubtitle(const core::StoredSession& account);
// The e-mail (when not empty) and the server text joined by " · ".
std::string accountSubtitleTooltip(const core::StoredSession& account);
// The saved accounts in their order without the current one (same user id and base URL).
using core::otherAccounts;

// The menu's content, made afresh at each opening. Entries built as menu items run through
// choose(), which closes the menu first.
class AccountMenuPanel : public View {
 public:
  using Choose = std::function<void(std::function<void(Gtk::Widget& context)> action)>;
  explicit AccountMenuPanel(Choose choose);

 protected:
  Gtk::Widget* build() override;

 private:
  Choose choose_;
};

class AccountMenu : public View {
 public:
  explicit AccountMenu(bool compact);
  ~AccountMenu() override;

  // What a tap on the button does: opens the menu, or closes it when open.
  void toggleMenu();
  void closeMenu();
  bool menuOpen() const;
  // The menu's content while it is open, else nullptr.
  AccountMenuPanel* panel() const { return panel_; }
  // The button (rebuilt with the connection flag); nullptr before the first build.
  Gtk::Widget* button() const { return button_; }

 protected:
  Gtk::Widget* build() override;

 private:
  void openMenu();
  void dropPanel();

  bool compact_;
  AttachedPopover popover_;
  AccountMenuPanel* panel_ = nullptr;
  Gtk::Widget* button_ = nullptr;
  bool swallowRelease_ = false;
};

}  // namespace qv::shell
