// The section buttons: the 72 px rail of the tablet and desktop layouts, the bottom bar of the
// phone layout with its "Thêm" sheet, and the one list of items both show.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

class NavRail : public View {
 public:
  NavRail();

 protected:
  Gtk::Widget* build() override;
};

class PhoneNavBar : public View {
 public:
  PhoneNavBar();

 protected:
  Gtk::Widget* build() override;
};

// The "Chức năng khác" sheet with the items that do not fit the bottom bar and the account menu.
void showMoreSectionsSheet(Gtk::Widget& context);

}  // namespace qv::shell
