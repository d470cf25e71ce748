// The screen shown while an account is open and unlocked: the section of the moment, laid out
// by the window's width (a bottom bar below 600 px, the rail otherwise), with the stale-data
// banner and the call layers over every section, inside the shell's keyboard shortcuts.
// Reads the account scope of the root (sessionProvider and the shell's holders).
#pragma once

#include <string>

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::shell {

namespace main_shell {
inline constexpr int kPhoneBelow = 600;      // narrower bodies get the bottom bar
inline constexpr int kSectionFadeMs = 160;   // the cross-fade between section screens
inline constexpr int kBannerInset = 16;      // the stale-data banner's distance from the edges
}  // namespace main_shell

// The section whose screen is shown: storage counts as chats, whose layout shows it.
extern const Holder<core::NavSection> shownScreenProvider;
// Whether the call centre has loaded (the narrow projection of callCenterProvider the shell keeps).
extern const Holder<bool> callCenterLoadedProvider;

class MainShell : public View {
 public:
  MainShell();
  ~MainShell() override;

 protected:
  Gtk::Widget* build() override;

 private:
  // Clicked desktop notifications, routed while the shell exists.
  Subscription taps_;
};

// The section screens, cross-fading over 160 ms, keyed by shownScreenProvider.
class SectionSwitcher : public View {
 public:
  SectionSwitcher();
  // The key of the screen shown ("chats", "tasks" ...), empty before the first build.
  const std::string& shownKey() const { return shown_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::string shown_;
};

}  // namespace qv::shell
