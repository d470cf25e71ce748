// What the appearance and account pages share: a view whose cards stand in a vertical scroller
// with 20 px free below the last, over a host of its notices, built anew when the interface
// language changes; their option
// rows; and the step their account buttons take first, closing the settings window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class SettingsTile;
}

namespace qv::settings {

class SettingsScrollingPage : public View {
 public:
  SettingsScrollingPage();

 protected:
  // The page's cards, top to bottom; called at every build.
  virtual std::vector<Gtk::Widget*> buildCards() = 0;
  Gtk::Widget* build() final;

 private:
  Subscription language_;
};

// An option row of these pages: title and optional subtitle (both translated), the control and
// an optional glyph.
ui::SettingsTile* optionRow(std::string title, std::optional<std::string> subtitle, Gtk::Widget* trailing,
                                 std::optional<char32_t> glyph = std::nullopt);

// Closes the dialog window that holds from (a window shown over another one; never the main
// window), then runs action on a later turn, once the window is gone.
void closeWindowThen(Gtk::Widget& from, std::function<void()> action);

}  // namespace qv::settings
