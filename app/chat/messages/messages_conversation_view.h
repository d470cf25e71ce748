// The pane of the open conversation: its header over the message list, the composer under the
// list, and the drop zone over the whole pane: files dropped on it are sent at once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <sigc++/connection.h>

#include "engine/toolkit/toolkit_view.h"

namespace qv {
class FileDropTarget;
}

namespace qv::chat {

class MessageComposer;
class MessageListView;

class ConversationView : public View {
 public:
  // The header's height, which the list leaves free at its top.
  static constexpr int kHeaderHeight = 60;

  // back, when given, offers "Quay lại" (the single-pane layout).
  explicit ConversationView(std::string conversationId, std::function<void()> back = {});
  ~ConversationView() override;
  const std::string& conversationId() const { return id_; }
  MessageListView* messageList() const { return list_; }
  MessageComposer* composer() const { return composer_; }
  // Whether files are being dragged over the pane (the drop hint shows).
  bool dragging() const;

 protected:
  Gtk::Widget* build() override;
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  // The window's keys, seen before the focused widget: scrolling keys for the history.
  bool onWindowKey(GdkEventKey* event);

  std::string id_;
  std::function<void()> back_;
  MessageListView* list_ = nullptr;
  MessageComposer* composer_ = nullptr;
  std::unique_ptr<FileDropTarget> drop_;
  sigc::connection windowKeys_;
};

}  // namespace qv::chat
