// The floating pill that says a screen of the section shows a stored copy because the server did
// not answer, since when, and whether the client is offline. Takes no space otherwise.
#pragma once

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

class StaleDataBanner : public View {
 public:
  explicit StaleDataBanner(core::NavSection section);

 protected:
  Gtk::Widget* build() override;

 private:
  core::NavSection section_;
};

}  // namespace qv::shell
