// The pane of the open conversation: its header over the message list, the composer under the
// list; the drop zone will go over the whole pane.
#pragma once

#include <functional>
#include <string>

#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

class MessageComposer;
class MessageListView;

class ConversationView : public View {
 public:
  // The header's height, which the list leaves free at its top.
  static constexpr int kHeaderHeight = 60;

  // back, when given, offers "Quay lại" (the single-pane layout).
  explicit ConversationView(std::string conversationId, std::function<void()> back = {});
  const std::string& conversationId() const { return id_; }
  MessageListView* messageList() const { return list_; }
  MessageComposer* composer() const { return composer_; }

 protected:
  Gtk::Widget* build() override;

 private:
  std::string id_;
  std::function<void()> back_;
  MessageListView* list_ = nullptr;
  MessageComposer* composer_ = nullptr;
};

}  // namespace qv::chat
