// The chat of one assistant session: its header with the tool mode, the messages with the answer
// that streams in, and the composer. Made for one session id, never switched to another.
#pragma once

#include <string>

#include "app/ai/assist/chat/chat_messages.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class TextView;
class Button;
class Label;
}

namespace qv {
class VirtualList;
}

namespace qv::ui {
class NoteField;
}

namespace qv::ai {

class AssistantChat : public View {
 public:
  explicit AssistantChat(std::string sessionId);
  ~AssistantChat() override;

  const std::string& sessionId() const { return sessionId_; }
  const AssistantChatMessages& model() const { return model_; }
  // The suggested question given, else the input's trimmed text; nothing while a send runs.
  void sendMessage(const std::optional<std::string>& text = std::nullopt);
  // A worker event of the open account: only "ai_response_chunk" of this session while sending.
  void onWorkerEvent(const Json& relay);
  // The streamed text into the placeholder, when the flush timer fires.
  void flushStreamedText();
  // After the next frame, to the end of the message list.
  void scrollToEndAfterFrame();
  // How many times the streamed text has been drawn into the placeholder.
  int flushes() const { return flushes_; }
  Gtk::TextView* input() const;
  VirtualList* list() const { return list_; }

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  void subscribeToWorkerEvents();
  void finishSend(bool ok, const Json& answer, const std::string& error);
  Gtk::Widget* header();
  Gtk::Widget* body();
  Gtk::Widget* composer();

  std::string sessionId_;
  AssistantChatMessages model_;
  Timer flushTimer_;
  Subscription workerEvents_;
  bool subscribed_ = false;
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
  int flushes_ = 0;
  std::optional<std::string> loadError_;
  ui::NoteField* inputField_ = nullptr;
  VirtualList* list_ = nullptr;
  std::size_t shownCount_ = 0;
};

}  // namespace qv::ai
