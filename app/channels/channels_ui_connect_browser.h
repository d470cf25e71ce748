// The pane of a platform connected by signing in on its own site: it opens the platform's
// connect page in the browser, then checks the channel count every 4 s until new channels show.
#pragma once

#include <optional>
#include <string>

#include "app/channels/channels_ui_connect_pane.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::channels {

inline constexpr std::int64_t kBrowserCheckMs = 4000;

class BrowserConnectView : public ConnectPaneView {
 public:
  BrowserConnectView(Json platform, NarrowWindow narrow);

  bool busy() const { return busy_; }
  bool waiting() const { return waiting_; }
  std::optional<int> baseline() const { return baseline_; }
  bool checking() const { return check_.active(); }
  const std::optional<std::string>& doneText() const { return doneText_; }

  // Counts the channels once per pane, then opens the link and waits.
  void openBrowserConnect();
  // Counts again; silent checks report nothing while no channel was added.
  void checkForNewChannels(bool silent);

 protected:
  Gtk::Widget* build() override;
  void left() override { check_.cancel(); }

 private:
  void openLink();
  Gtk::Widget* buildAction(const std::string& name);

  Json platform_;
  bool busy_ = false;
  bool waiting_ = false;
  std::optional<int> baseline_;
  std::optional<std::string> doneText_;
  Timer check_;
};

}  // namespace qv::channels
