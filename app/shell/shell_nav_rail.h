// The section buttons: the 72 px rail of the tablet and desktop layouts, the bottom bar of the
// phone layout with its "Thêm" sheet, and the one list of items both show.
#pragma once

#include <vector>

#include "app/shell/shell_nav_items.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

// The current inputs of buildNavItems. A summary whose holder failed keeps the value it had here
// before (none the first time); the marketing tools access is watched only while the marketing
// access is absent.
extern const Holder<NavInputs> navInputsProvider;

class NavRail : public View {
 public:
  NavRail();
  static constexpr int kWidth = 72;
  static constexpr int kDragStripHeight = 22;

 protected:
  Gtk::Widget* build() override;
};

class PhoneNavBar : public View {
 public:
  PhoneNavBar();
  static constexpr int kHeight = 62;  // above the bottom safe-area inset (none on the desktop)

 protected:
  Gtk::Widget* build() override;
};

// The "Chức năng khác" sheet with the items that do not fit the bottom bar and the account menu.
// context finds the scope (its nearest view's).
void showMoreSectionsSheet(Gtk::Widget& context);

}  // namespace qv::shell
