// The screen shown while an account is open and unlocked: the section of the moment, laid out
// by the window's width (a bottom bar below 600 px, the rail otherwise), with the stale-data
// banner and the call layers over every section, inside the shell's keyboard shortcuts.
// Reads the account scope of the root (sessionProvider and the shell's holders).
#pragma once

#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

class MainShell : public View {
 public:
  MainShell();
  ~MainShell() override;

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::shell
