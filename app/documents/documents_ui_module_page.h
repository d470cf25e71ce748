// The documents section of the main shell: a frame around the module's screens (folders,
// library, signing, connections, the open document), with the side menu from 900 px and a bar of
// chips below that.
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::documents {

// The side menu from this width on; the chip bar below it.
inline constexpr int kSideMenuMinPageWidth = 900;
inline constexpr int kSideMenuWidth = 236;

class DocumentsModulePage : public View {
 protected:
  Gtk::Widget* build() override;
};

// The side menu: the screens, the library's count, and the company's top-level folders.
class DocumentsSideMenu : public View {
 protected:
  Gtk::Widget* build() override;
};

// The narrow pages' row of chips, one per screen.
class DocumentsSectionBar : public View {
 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::documents
