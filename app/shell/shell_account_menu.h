// The account button of the shell (round in the rail, a wide row in the phone sheet) and the
// menu it opens: who is signed in, attendance, other accounts, theme, keep on top, quick tiles,
// log out.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

class AccountMenu : public View {
 public:
  explicit AccountMenu(bool compact);

 protected:
  Gtk::Widget* build() override;

 private:
  bool compact_;
};

}  // namespace qv::shell
