// What every pane of the connect dialog shares: whether the dialog still shows it (a pane it left
// drops late answers and stops its timers), the window's width class, and the small pieces the
// panes draw alike.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <string>

#include "app/ai/platform/pieces/pieces_channel_list.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// Windows this wide or wider take the dialog's wide layout.
inline constexpr int kConnectWideFrom = 760;
// How long a pane takes to fade into another.
inline constexpr int kConnectPaneFadeMs = 150;

// True while the window is narrower than kConnectWideFrom.
using NarrowWindow = std::shared_ptr<ValueNotifier<bool>>;

class ConnectPaneView : public View {
 public:
  explicit ConnectPaneView(NarrowWindow narrow) : narrow_(std::move(narrow)) {}
  // The dialog no longer shows the pane (another entry, or the dialog closed): its timers stop
  // and later answers change nothing. Once only.
  void leave();
  bool shown() const { return shown_; }

 protected:
  virtual void left() {}
  // Rebuilds on a change of the window's width class.
  bool watchNarrow() { return watch(*narrow_); }
  // The pane's scrolling frame, kept across rebuilds, holding column inside the margins of the
  // browser and form panes.
  Gtk::ScrolledWindow& scrolling(Gtk::Widget& column, bool narrow);
  // Runs a state change and rebuilds, only while the pane is shown.
  template <class Fn>
  void change(Fn fn) {
    if (!shown_) return;
    fn();
    markDirty();
  }

  NarrowWindow narrow_;

 private:
  bool shown_ = true;
};

// The platform's logo as the connect header draws it.
ai::PlatformLogo connectLogo();
// The connect header of platform under title.
Gtk::Widget* buildConnectHeader(const Json& platform, const std::string& title);
// A compact action button with glyph before label, or a small progress ring in its place while
// busy.
Gtk::Button* buildBusyActionButton(const std::string& label, std::function<void()> run, bool filled, char32_t glyph,
                                   bool busy);
// The green check mark of a finished connection (size px) over text (textSize px), centred.
Gtk::Widget* buildConnectDone(const std::string& text, int size, double textSize);

}  // namespace qv::channels
