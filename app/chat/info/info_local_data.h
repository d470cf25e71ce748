// What of a conversation's attachments lies on this machine: one line per kind with its count
// and size, the total, and "Dọn ảnh, tệp", which after asking has the sync worker delete the
// downloaded files (thumbnails, files saved for good and the messages stay).
#pragma once

#include <gtkmm/button.h>

#include <string>

#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

class ConversationLocalDataTab : public View {
 public:
  explicit ConversationLocalDataTab(std::string conversationId);
  // The clean-up button, made in the first build.
  Gtk::Button* cleanUpButton() const { return cleanUp_; }
  // Asks, then on yes sends the clean-up to the worker.
  void confirmCleanUp();

 protected:
  Gtk::Widget* build() override;

 private:
  std::string conversationId_;
  Gtk::Button* cleanUp_ = nullptr;
};

}  // namespace qv::chat
