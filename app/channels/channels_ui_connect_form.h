// The pane of a platform connected by typing its credentials (Telegram, WhatsApp) or of a new
// website chat window, whose embed code it shows once the server made it.
#pragma once

#include <gtkmm/entry.h>

#include <map>
#include <optional>
#include <string>

#include "app/channels/channels_connect.h"
#include "app/channels/channels_ui_connect_pane.h"

namespace qv::channels {

class ChannelFormConnectView : public ConnectPaneView {
 public:
  ChannelFormConnectView(Json platform, ChannelFormKind kind, NarrowWindow narrow);

  bool busy() const { return busy_; }
  const std::optional<std::string>& formError() const { return formError_; }
  const std::optional<std::string>& doneText() const { return doneText_; }
  const std::optional<std::string>& embedCode() const { return embedCode_; }

  // Validates the fields, then sends them.
  void submitChannelForm();
  // Puts the embed code on the clipboard and says so.
  void copyEmbedCode();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildForm();
  Gtk::Widget* buildDone();
  std::map<std::string, std::string> texts();

  Json platform_;
  ChannelFormKind kind_;
  std::map<std::string, Gtk::Entry*> entries_;
  bool busy_ = false;
  std::optional<std::string> formError_;
  std::optional<std::string> doneText_;
  std::optional<std::string> embedCode_;
};

}  // namespace qv::channels
